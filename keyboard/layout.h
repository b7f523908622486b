#pragma once
// The drawn keyboard of the practice window as plain data: every element of the keyboard frame with
// its design rectangle (points at 100 %, relative to the frame's inner top-left corner), caption,
// font, alignment, border, colours and stacking layer. The window builds its widgets from this table
// and nothing else, so the keyboard's look lives in one place.
#include <array>
#include <span>
#include <string_view>

#include "engine/colors.h"

namespace quillow::keyboard {

enum class ElementKind {
  LetterKey,    // lblA..lblZ
  NamedKey,     // Tab, Caps Lock, Shift, Ctrl, Alt, Backspace, Enter, the space bar
  FunctionKey,  // Esc, F1..F12
  BlankKey,     // lblEmpty at the end of the function-key row
  Container,    // the key cap of a two-symbol key
  Symbol,       // one of the two symbols drawn over a container
  Hatch,        // the home-key marks on F and J
  HintBox,      // lblHelp, the finger hint
};

enum class Alignment { Left, Center, Right };

// Stacking layers, back to front. Within a layer, later elements of the table lie above earlier ones.
enum Layer : int {
  kKeyLayer = 0,     // keys and containers
  kSymbolLayer = 1,  // symbol labels, above their containers
  kHatchLayer = 2,   // home-key marks, above F and J
  kHintLayer = 3,    // the hint box, above everything
};

struct LayoutElement {
  std::string_view name;
  ElementKind kind;
  double left, top, width, height;
  std::string_view caption;  // cp1252
  std::string_view font;
  double fontSize;  // points at 100 %
  bool bold;
  Alignment align;
  bool border;          // single-line border
  OleColor borderColor;
  OleColor fore;        // caption colour
  OleColor back;        // background colour, unless transparent
  bool transparent;     // the symbol labels let their container show through
  int layer;
  std::string_view container;  // the key cap a symbol label lies on; empty for everything else
};

// The keyboard frame fraKeys: size in points at 100 % and its background.
inline constexpr double kFrameWidth = 391.00;
inline constexpr double kFrameHeight = 168.00;
inline constexpr OleColor kFrameBack = colors::kBlack;

// The hint box's design colours: light yellow with a border in the application-workspace colour.
inline constexpr OleColor kHintBack = colors::rgb(0xFF, 0xFF, 0xC0);

inline constexpr int kElementCount = 117;

// All elements of the keyboard frame, ordered back to front (by layer, then by position here).
std::span<const LayoutElement, kElementCount> keyboardLayout();

// The element named `name`, or nullptr.
const LayoutElement* findElement(std::string_view name);

}  // namespace quillow::keyboard
