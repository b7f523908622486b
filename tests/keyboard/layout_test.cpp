/*
 * Checks the static keyboard layout table returned by keyboardLayout() and searched by
 * findElement(): element names are unique and every key table entry has an element, sample
 * elements keep their exact design geometry, captions and fonts, and backgrounds, borders and
 * transparency follow each element's kind. It also checks stacking, where a later index in the
 * layout means drawn later. Each symbol comes after its container, the hatch marks come after the
 * keys they sit on, and the hint box comes last. Finally, each tag's two numeric codes must agree
 * with the captions they stand for.
 */
#include "engine/key_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/keytable.h"

namespace quillow::keyboard {
namespace {

TEST(KeyboardLayout, NamesAreUniqueAndCoverEveryKeyTableEntry) {
  std::set<std::string_view> names;
  // insert() returns false in second for a name already present, so a duplicate fails here and the
  // failure message carries the repeated name.
  for (const LayoutElement& e : keyboardLayout()) EXPECT_TRUE(names.insert(e.name).second) << e.name;
  for (const KeyTableEntry& entry : kKeyTableEntries) {
    // Every label in kKeyTableEntries must resolve to a layout element, because the key table
    // refers to elements only by this name.
    EXPECT_NE(findElement(entry.label), nullptr) << entry.label;
  }
  // 116 labels of the frame and the hint box.
  EXPECT_EQ(names.size(), 117u);
}

TEST(KeyboardLayout, DesignValuesOfSampleElements) {
  struct Case {
    const char* name;
    double left, top, width, height;
    const char* caption;
    const char* font;
    double size;
    bool bold;
  };
  // EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so the layout must hold these
  // numbers as written; 85.52 rounded to 85.5 would fail.
  const Case cases[] = {
      {"lblA", 50.00, 85.52, 25.00, 25.00, " A", "Arial", 11.25, true},
      {"lblF", 125.01, 85.49, 25.00, 25.00, " F", "Arial", 11.25, true},
      {"lblCapsLock", 6.01, 85.52, 43.99, 25.00, " Caps Lock", "Arial", 8.25, false},
      {"lblEnter", 324.99, 85.52, 60.01, 25.00, " Enter", "Arial", 8.25, true},
      {"lblSpacebar", 90.00, 135.50, 209.99, 25.00, "SPACEBAR", "Arial", 12.0, false},
      {"lblF12", 315.01, 6.01, 25.00, 25.00, " F12", "Arial", 8.25, false},
      {"lblEmpty", 345.00, 7.00, 39.00, 22.99, "", "Arial", 8.25, false},
      {"lblPipeAndFoward", 342.00, 60.49, 43.00, 25.00, "", "Arial", 8.25, false},
      {"lblLongDash", 284.00, 20.01, 15.99, 24.01, "_", "Arial Black", 18.0, true},
      {"lblGreaterThen", 261.01, 110.01, 12.02, 13.49, " >", "Arial", 12.0, true},
      {"lblFSlash", 346.00, 72.00, 18.00, 13.01, "\\", "Arial", 11.25, true},
      {"lblHatch2", 209.99, 107.01, 6.01, 0.99, "", "Arial", 8.25, false},
      {"lblHelp", 353.99, 11.99, 11.25, 15.00, "", "Tahoma", 8.25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutElement* e = findElement(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->left, c.left);
    EXPECT_DOUBLE_EQ(e->top, c.top);
    EXPECT_DOUBLE_EQ(e->width, c.width);
    EXPECT_DOUBLE_EQ(e->height, c.height);
    EXPECT_EQ(e->caption, c.caption);
    EXPECT_EQ(e->font, c.font);
    EXPECT_DOUBLE_EQ(e->fontSize, c.size);
    EXPECT_EQ(e->bold, c.bold);
  }
  EXPECT_EQ(findElement("lblBack")->align, Alignment::Right);
  EXPECT_EQ(findElement("lblSpacebar")->align, Alignment::Right);
  EXPECT_EQ(findElement("lblHelp")->back, colors::rgb(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(findElement("lblHelp")->borderColor, colors::kAppWorkspace);
  EXPECT_EQ(findElement("lblHatch1")->back, colors::kGrey);
}

TEST(KeyboardLayout, BordersAndBackgroundsByKeyClass) {
  for (const LayoutElement& e : keyboardLayout()) {
    SCOPED_TRACE(std::string(e.name));
    // Modifier keys are recognised by name rather than kind: lblCapsLock and any name starting
    // with lblShift, lblCtrl or lblAlt share the function-key background. Kinds outside both
    // branches, such as Symbol, have no background check.
    const bool modifier = e.name == "lblCapsLock" || e.name.starts_with("lblShift") ||
                          e.name.starts_with("lblCtrl") || e.name.starts_with("lblAlt");
    if (e.kind == ElementKind::FunctionKey || e.kind == ElementKind::BlankKey || modifier) {
      EXPECT_EQ(e.back, colors::kInactiveTitleBar);
    } else if (e.kind == ElementKind::LetterKey || e.kind == ElementKind::Container ||
               e.kind == ElementKind::NamedKey) {
      EXPECT_EQ(e.back, colors::kButtonFace);
    }
    // Everything but symbols and blank keys has a border, and only symbols are transparent, so a
    // symbol shows its key cap's face through it.
    EXPECT_EQ(e.border, e.kind != ElementKind::Symbol && e.kind != ElementKind::BlankKey);
    EXPECT_EQ(e.transparent, e.kind == ElementKind::Symbol);
    // Nothing pokes out of the frame sideways.
    EXPECT_LE(e.left + e.width, kFrameWidth);
  }
}

TEST(KeyboardLayout, StackingPutsSymbolsHatchesAndHintOnTop) {
  const auto layout = keyboardLayout();
  // Linear search for a layout index; a missing name yields -1, which sorts below every real
  // index.
  auto position = [&](std::string_view name) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
      if (layout[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  int symbols = 0;
  for (const LayoutElement& e : layout) {
    if (e.kind != ElementKind::Symbol) continue;
    ++symbols;
    const LayoutElement* cap = findElement(e.container);
    ASSERT_NE(cap, nullptr) << e.name;
    EXPECT_EQ(cap->kind, ElementKind::Container);
    // A symbol must come after the cap that contains it, or the opaque cap would cover it.
    EXPECT_GT(position(e.name), position(e.container)) << e.name;
  }
  EXPECT_EQ(symbols, 42);
  EXPECT_GT(position("lblHatch1"), position("lblF"));
  EXPECT_GT(position("lblHatch2"), position("lblJ"));
  EXPECT_EQ(position("lblHelp"), static_cast<int>(layout.size()) - 1);
}

// A row's tag must produce the character its caption shows, and a symbol's partner is the other
// symbol on the same key cap: a slip in one row would send the drill after the wrong key.
TEST(KeyboardLayout, TagsAgreeWithCaptions) {
  // A tag has the form "code;partner". If there is no ';', find returns npos and npos + 1 wraps to
  // 0, so both halves read the whole tag.
  auto code = [](std::string_view tag, bool partner) {
    const auto semi = tag.find(';');
    return std::stoi(std::string(partner ? tag.substr(semi + 1) : tag.substr(0, semi)));
  };
  // The shown character is the caption's first non-space character, so " Caps Lock" gives 'C' and
  // " A" gives 'A'.
  auto shown = [](const LayoutElement& e) {
    const auto at = e.caption.find_first_not_of(' ');
    return static_cast<unsigned char>(e.caption[at]);
  };
  int checked = 0;
  for (const LayoutElement& e : keyboardLayout()) {
    SCOPED_TRACE(std::string(e.name));
    if (e.kind == ElementKind::LetterKey) {
      // Letter tags hold the lower-case code twice. For caption " A", 'A' is 65, and 65 - 65 + 97
      // = 97, so the tag must be "97;97".
      EXPECT_EQ(code(e.tag, false), shown(e) - 'A' + 'a');
      EXPECT_EQ(code(e.tag, true), shown(e) - 'A' + 'a');
      ++checked;
    } else if (e.kind == ElementKind::Symbol) {
      EXPECT_EQ(code(e.tag, false), shown(e));
      const LayoutElement* other = nullptr;
      for (const LayoutElement& o : keyboardLayout()) {
        // Keeps the last other symbol found on the same cap; with two symbols per cap, that is its
        // partner.
        if (o.kind == ElementKind::Symbol && o.container == e.container && o.name != e.name) other = &o;
      }
      ASSERT_NE(other, nullptr);
      EXPECT_EQ(code(e.tag, true), shown(*other));
      ++checked;
    }
  }
  // Every letter key and every symbol must have been checked.
  EXPECT_EQ(checked, 26 + 42);
}

}  // namespace
}  // namespace quillow::keyboard
