/*
 * Builds a fake keyboard from the shared key table entries. Each distinct label name gets one
 * FakeLabel, which carries its tag and a caption worked out from the name or from the number
 * before the tag's semicolon. byName then hands those labels out as KeyLabel pointers, or null for
 * names it does not know.
 */
#include "fakes.h"

namespace quillow::testing {

FakeKeyboard::FakeKeyboard() {
  // Captions as the keyboard shows them: letters " A", named keys with a leading blank, symbols bare.
  for (const KeyTableEntry& e : kKeyTableEntries) {
    // A name seen before keeps the label built from its first entry.
    if (labels.count(e.label)) continue;
    std::string name = e.label;
    std::string caption;
    const std::string tag = e.tag;
    const auto semi = tag.find(';');
    // A tag without ';' gives code 0, so only the name branches can give it a caption.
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
    labels.emplace(name, std::make_unique<FakeLabel>(tag, caption));
  }
}

KeyLabel* FakeKeyboard::byName(std::string_view name) {
  auto it = labels.find(name);
  return it == labels.end() ? nullptr : it->second.get();
}

}  // namespace quillow::testing
