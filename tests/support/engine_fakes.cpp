#include "tests/support/engine_fakes.h"

namespace quillow::testing {

namespace {

struct Place {
  const char* label;
  double left, top;
};
// Left and top of the typing keys, the symbol labels and the Shift labels as the keyboard lays them out.
constexpr Place kPlaces[] = {
    {"lblA", 50.00, 85.52}, {"lblS", 75.00, 85.52}, {"lblD", 100.01, 85.52}, {"lblF", 125.01, 85.49},
    {"lblJ", 200.01, 85.52}, {"lblK", 225.01, 85.52}, {"lblL", 249.99, 85.52}, {"lblG", 150.01, 85.52},
    {"lblH", 175.01, 85.52}, {"lblEnter", 324.99, 85.52}, {"lblSpacebar", 90.00, 135.50},
    {"lblQ", 42.01, 60.52}, {"lblW", 67.01, 60.52}, {"lblE", 92.01, 60.52}, {"lblR", 117.01, 60.52},
    {"lblT", 142.02, 60.52}, {"lblY", 167.02, 60.52}, {"lblU", 192.02, 60.52}, {"lblI", 217.02, 60.52},
    {"lblO", 242.02, 60.52}, {"lblP", 267.00, 60.52}, {"lblZ", 60.01, 110.52}, {"lblX", 85.01, 110.52},
    {"lblC", 110.01, 110.52}, {"lblV", 135.01, 110.52}, {"lblB", 159.99, 110.52},
    {"lblN", 184.99, 110.52}, {"lblM", 209.99, 110.52}, {"lblTab", 6.01, 60.52},
    {"lblBack", 331.99, 35.01}, {"lblShift1", 6.01, 110.52}, {"lblShift2", 310.00, 110.52},
    {"lblTilda", 7.99, 32.00}, {"lblTik", 7.99, 43.99}, {"lblExclamation", 33.99, 35.01},
    {"lbl1", 33.99, 47.99}, {"lblAt", 58.99, 36.00}, {"lbl2", 60.01, 47.99},
    {"lblPound", 83.99, 36.00}, {"lbl3", 83.99, 47.99}, {"lblDollar", 110.01, 36.00},
    {"lbl4", 110.01, 47.99}, {"lblPercent", 133.99, 36.00}, {"lbl5", 133.99, 47.99},
    {"lblCarrot", 158.00, 35.01}, {"lbl6", 159.99, 47.99}, {"lblAnd", 184.00, 36.00},
    {"lbl7", 184.99, 47.99}, {"lblAsterik", 209.99, 35.01}, {"lbl8", 209.99, 47.99},
    {"lblLParen", 234.00, 36.00}, {"lbl9", 234.00, 47.99}, {"lblRParen", 259.99, 36.00},
    {"lbl0", 259.99, 47.99}, {"lblLongDash", 284.00, 20.01}, {"lblShortDash", 284.00, 38.01},
    {"lblPlus", 310.00, 35.01}, {"lblEqual", 310.00, 46.01}, {"lblLCurly", 294.01, 61.00},
    {"lblLBracket", 295.00, 72.00}, {"lblRCurly", 321.00, 61.00}, {"lblRBracket", 317.99, 72.00},
    {"lblPipe", 346.00, 61.00}, {"lblFSlash", 346.00, 72.00}, {"lblColon", 280.01, 83.00},
    {"lblSemi", 280.01, 94.00}, {"lblQuote", 303.99, 86.00}, {"lblApostrophe", 303.99, 96.01},
    {"lblLessThen", 238.99, 110.01}, {"lblComma", 238.99, 112.00},
    {"lblGreaterThen", 261.01, 110.01}, {"lblPeriod", 265.01, 115.99},
    {"lblQuestion", 288.00, 112.00}, {"lblBSlash", 290.01, 122.00},
};

}  // namespace

FakeKeyboard::FakeKeyboard() {
  // Captions as the keyboard shows them: letters " A", named keys with a leading blank, symbols bare.
  for (const KeyTableEntry& e : kKeyTableEntries) {
    if (labels.count(e.label)) continue;
    std::string name = e.label;
    std::string caption;
    const std::string tag = e.tag;
    const auto semi = tag.find(';');
    const int code = semi == std::string::npos ? 0 : std::stoi(tag.substr(0, semi));
    if (name.size() == 4 && name[3] >= 'A' && name[3] <= 'Z') {
      caption = std::string(" ") + name[3];
    } else if (name == "lblEnter") {
      caption = " Enter";
    } else if (name == "lblSpacebar") {
      caption = "SPACEBAR";
    } else if (name == "lblTab") {
      caption = " Tab";
    } else if (name == "lblBack") {
      caption = " Backspace";
    } else if (name == "lblShift1" || name == "lblShift2") {
      caption = " Shift";
    } else if (code == 62) {
      caption = " >";
    } else if (code == 93) {
      caption = " ]";
    } else if (code >= 33 && code <= 126 && tag != "115;115") {
      caption = std::string(1, static_cast<char>(code));
    }
    double left = 0, top = 0;
    for (const Place& p : kPlaces) {
      if (name == p.label) {
        left = p.left;
        top = p.top;
      }
    }
    labels.emplace(name, std::make_unique<FakeLabel>(tag, caption, left, top));
  }
}

KeyLabel* FakeKeyboard::byName(std::string_view name) {
  auto it = labels.find(name);
  return it == labels.end() ? nullptr : it->second.get();
}

FakeView::FakeView() {
  // As designed: the strip in the inactive title bar colour, white text on black.
  theme = {colors::kInactiveTitleBar, colors::kBlack, colors::kBlack, colors::kWhite, colors::kBlack,
           colors::kWhite};
}

void FakeView::selectListIndex(int index) {
  if (index < 0 || index >= listEntryCount() || index == selected) return;
  selected = index;
  if (onSelectionChanged) onSelectionChanged();
}

void FakeView::closeWindow() {
  ++closed;
  if (onClose) onClose();
}

}  // namespace quillow::testing
