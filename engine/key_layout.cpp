/*
 * Finds a keyboard element by name, scanning the layout table and returning the first match.
 */
#include "engine/key_layout.h"

namespace quillow::keyboard {

const LayoutElement* findElement(std::string_view name) {
  for (const LayoutElement& e : kKeyboardLayout) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace quillow::keyboard
