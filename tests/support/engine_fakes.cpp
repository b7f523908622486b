#include "tests/support/engine_fakes.h"

#include "engine/key_layout.h"

namespace quillow::testing {

FakeKeyboard::FakeKeyboard() {
  // Every element the key table names, with the tag, caption and place the keyboard gives it.
  for (const keyboard::LayoutElement& e : keyboard::keyboardLayout()) {
    if (e.key == 0) continue;
    labels.emplace(std::string(e.name),
                   std::make_unique<FakeLabel>(std::string(e.tag), std::string(e.caption), e.left, e.top, e.width));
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
