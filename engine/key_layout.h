#pragma once
// The drawn keyboard of the practice window as plain data, one row per element of the keyboard frame:
// its design rectangle (points at 100 %, relative to the frame's inner top-left corner), caption,
// font, alignment, border, colours and stacking layer, and for the keys the practice works with,
// their key-table entry, tag, finger, the Shift held for them and where their finger hint stands.
// Everything else about a key is derived from this table: the key table, the finger guide, the
// drill's Shift and key-cap rules, the window's widgets and the tests' keyboard.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/colors.h"
#include "engine/keytable.h"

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

// The hand and finger that strike a typing key.
enum class Finger : std::uint8_t {
  None,
  LeftPinky, LeftRing, LeftMiddle, LeftIndex,
  RightIndex, RightMiddle, RightRing, RightPinky, RightThumb,
};

// The Shift label held for a shifted symbol: the one under the other hand's little finger.
enum class ShiftSide : std::uint8_t { None, Left, Right };

// The finger hint starts just right of its key; near the keyboard's right edge it ends near the key
// instead, so that it stays inside the keyboard.
enum class HintSide : std::uint8_t { Right, Left };

// Most hints stand this far below their key's top; the number row's sit higher.
inline constexpr double kHintDrop = 14;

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

  // The element's part in practice: empty for the elements the key table leaves out.
  KeyIndex key;           // its entry in the key table, 1..96; 0 for none
  std::string_view tag;   // "produced;partner" character codes; "888" for the modifiers
  Finger finger;          // the finger that strikes it; the typing keys 1..72 only
  ShiftSide shift;        // the Shift label a touch typist holds for it
  HintSide hintSide;      // where the finger hint stands beside it
  double hintDrop;        // the hint box's top below the key's top, in points

  // Row builders for the table below: each returns the row with the key's practice facts added.
  constexpr LayoutElement typing(KeyIndex k, std::string_view t, Finger f) const {
    LayoutElement e = *this;
    e.key = k;
    e.tag = t;
    e.finger = f;
    return e;
  }
  constexpr LayoutElement entry(KeyIndex k, std::string_view t) const {
    return typing(k, t, Finger::None);
  }
  constexpr LayoutElement shifted(ShiftSide side) const {
    LayoutElement e = *this;
    e.shift = side;
    return e;
  }
  constexpr LayoutElement hintOnLeft() const {
    LayoutElement e = *this;
    e.hintSide = HintSide::Left;
    return e;
  }
  constexpr LayoutElement hintDropped(double points) const {
    LayoutElement e = *this;
    e.hintDrop = points;
    return e;
  }
};

// The keyboard frame fraKeys: size in points at 100 % and its background.
inline constexpr double kFrameWidth = 391.00;
inline constexpr double kFrameHeight = 168.00;
inline constexpr OleColor kFrameBack = colors::kBlack;

// The hint box's design colours: light yellow with a border in the application-workspace colour.
inline constexpr OleColor kHintBack = colors::rgb(0xFF, 0xFF, 0xC0);

inline constexpr int kElementCount = 117;

// The one key-table entry that names an element already named: 82 repeats 75's key cap.
inline constexpr KeyIndex kRepeatedEntry = 82;
inline constexpr KeyIndex kRepeatedEntryOf = 75;

namespace rows {

using colors::kBlack;
using colors::kButtonFace;
using colors::kButtonText;
using colors::kInactiveTitleBar;

constexpr double kKey = 25.00;  // side of a letter key, a container and a function key

constexpr LayoutElement letter(std::string_view name, std::string_view caption, double left, double top) {
  return {name, ElementKind::LetterKey, left, top, kKey, kKey, caption, "Arial", 11.25, true,
          Alignment::Left, true, kBlack, kButtonText, kButtonFace, false, kKeyLayer, {},
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

// Named keys: Arial 8.25 regular on button face unless told otherwise.
constexpr LayoutElement named(std::string_view name, std::string_view caption, double left, double top,
                              double width, OleColor back = kButtonFace, bool bold = false,
                              Alignment align = Alignment::Left, std::string_view font = "Arial",
                              double size = 8.25) {
  return {name, ElementKind::NamedKey, left, top, width, kKey, caption, font, size, bold,
          align, true, kBlack, kButtonText, back, false, kKeyLayer, {},
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

constexpr LayoutElement function(std::string_view name, std::string_view caption, double left) {
  return {name, ElementKind::FunctionKey, left, 6.01, kKey, kKey, caption, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, kInactiveTitleBar, false, kKeyLayer, {},
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

constexpr LayoutElement container(std::string_view name, double left, double top, double width = kKey) {
  return {name, ElementKind::Container, left, top, width, kKey, {}, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, kButtonFace, false, kKeyLayer, {},
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

constexpr LayoutElement symbol(std::string_view name, std::string_view on, std::string_view caption,
                               double left, double top, double width, double height,
                               std::string_view font, double size) {
  return {name, ElementKind::Symbol, left, top, width, height, caption, font, size, true,
          Alignment::Left, false, kBlack, kButtonText, kButtonFace, true, kSymbolLayer, on,
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

constexpr LayoutElement hatch(std::string_view name, double left) {
  return {name, ElementKind::Hatch, left, 107.01, 6.01, 0.99, {}, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, colors::kGrey, false, kHatchLayer, {},
          0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop};
}

constexpr double kTopRow = 60.52, kTopCaps = 60.49;
constexpr double kHomeRow = 85.52, kHomeCaps = 85.49;
constexpr double kBottomRow = 110.52, kBottomCaps = 110.49;
constexpr double kNumberRow = 35.01;
constexpr double kSpaceRow = 135.50;

constexpr Finger LP = Finger::LeftPinky, LR = Finger::LeftRing, LM = Finger::LeftMiddle,
                 LI = Finger::LeftIndex, RI = Finger::RightIndex, RM = Finger::RightMiddle,
                 RR = Finger::RightRing, RP = Finger::RightPinky, RT = Finger::RightThumb;

inline constexpr std::array<LayoutElement, kElementCount> kTable = {{
    // Function-key row.
    function("lblEsc", " Esc", 6.01),
    function("lblF1", " F1", 36.00),
    function("lblF2", " F2", 61.00),
    function("lblF3", " F3", 86.00),
    function("lblF4", " F4", 111.00),
    function("lblF5", " F5", 137.99),
    function("lblF6", " F6", 162.99),
    function("lblF7", " F7", 187.99),
    function("lblF8", " F8", 213.00),
    function("lblF9", " F9", 240.01),
    function("lblF10", " F10", 265.01),
    function("lblF11", " F11", 290.01),
    function("lblF12", " F12", 315.01),
    {"lblEmpty", ElementKind::BlankKey, 345.00, 7.00, 39.00, 22.99, {}, "Arial", 8.25, false,
     Alignment::Left, false, kBlack, kButtonText, kInactiveTitleBar, false, kKeyLayer, {},
     0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop},

    // Number row: the key caps of the digits and Backspace.
    container("lblTildaAndTik", 6.01, kNumberRow).entry(95, "115;115"),
    container("lblExclamationAnd1", 31.01, kNumberRow).entry(84, "115;115"),
    container("lblAtAnd2", 56.01, kNumberRow).entry(79, "115;115"),
    container("lblPoundAnd3", 81.01, kNumberRow).entry(91, "115;115"),
    container("lblDollarAnd4", 105.99, kNumberRow).entry(83, "115;115"),
    container("lblPercentAnd5", 130.99, kNumberRow).entry(87, "115;115"),
    container("lblCarrotAnd6", 155.99, kNumberRow).entry(81, "115;115"),
    container("lblAndAnd7", 180.99, kNumberRow).entry(76, "115;115"),
    container("lblAsteriskAnd8", 205.99, kNumberRow).entry(78, "115;115"),
    container("lblLeftAnd9", 231.00, kNumberRow).entry(85, "115;115"),
    container("lblRightAnd0", 256.00, kNumberRow).entry(92, "115;115"),
    container("lblUnderAndDash", 281.00, kNumberRow).entry(96, "115;115"),
    container("lblPlusAndEquals", 306.00, kNumberRow).entry(90, "115;115"),
    named("lblBack", " Backspace", 331.99, kNumberRow, 53.01, kButtonFace, false, Alignment::Right)
        .typing(72, "8;8", RP).hintOnLeft(),

    // Top row.
    named("lblTab", " Tab", 6.01, kTopRow, 36.00).typing(71, "9;9", LP),
    letter("lblQ", " Q", 42.01, kTopRow).typing(13, "113;113", LP),
    letter("lblW", " W", 67.01, kTopRow).typing(14, "119;119", LR),
    letter("lblE", " E", 92.01, kTopRow).typing(15, "101;101", LM),
    letter("lblR", " R", 117.01, kTopRow).typing(16, "114;114", LI),
    letter("lblT", " T", 142.02, kTopRow).typing(17, "116;116", LI),
    letter("lblY", " Y", 167.02, kTopRow).typing(18, "121;121", RI),
    letter("lblU", " U", 192.02, kTopRow).typing(19, "117;117", RI),
    letter("lblI", " I", 217.02, kTopRow).typing(20, "105;105", RM),
    letter("lblO", " O", 242.02, kTopRow).typing(21, "111;111", RR),
    letter("lblP", " P", 267.00, kTopRow).typing(22, "112;112", RP),
    container("lblLeftBracketAndCurly", 292.00, kTopCaps).entry(86, "115;115"),
    container("lblRightBracketAndCurly", 317.00, kTopCaps).entry(93, "115;115"),
    container("lblPipeAndFoward", 342.00, kTopCaps, 43.00).entry(89, "115;115"),

    // Home row.
    named("lblCapsLock", " Caps Lock", 6.01, kHomeRow, 43.99, kInactiveTitleBar).entry(0, "888"),
    letter("lblA", " A", 50.00, kHomeRow).typing(1, "97;97", LP),
    letter("lblS", " S", 75.00, kHomeRow).typing(2, "115;115", LR),
    letter("lblD", " D", 100.01, kHomeRow).typing(3, "100;100", LM),
    letter("lblF", " F", 125.01, kHomeCaps).typing(4, "102;102", LI),
    letter("lblG", " G", 150.01, kHomeRow).typing(9, "103;103", LI),
    letter("lblH", " H", 175.01, kHomeRow).typing(10, "104;104", RI),
    letter("lblJ", " J", 200.01, kHomeRow).typing(5, "106;106", RI),
    letter("lblK", " K", 225.01, kHomeRow).typing(6, "107;107", RM),
    letter("lblL", " L", 249.99, kHomeRow).typing(7, "108;108", RR),
    container("lblSemiAndColon", 274.99, kHomeCaps).entry(94, "115;115"),
    container("lblApostropheAndQuote", 299.99, kHomeCaps).entry(77, "115;115"),
    named("lblEnter", " Enter", 324.99, kHomeRow, 60.01, kButtonFace, true)
        .typing(11, "13;13", RP).hintOnLeft(),

    // Bottom row.
    named("lblShift1", " Shift", 6.01, kBottomRow, 54.00, kInactiveTitleBar).entry(73, "888"),
    letter("lblZ", " Z", 60.01, kBottomRow).typing(23, "122;122", LP),
    letter("lblX", " X", 85.01, kBottomRow).typing(24, "120;120", LR),
    letter("lblC", " C", 110.01, kBottomRow).typing(25, "99;99", LM),
    letter("lblV", " V", 135.01, kBottomRow).typing(26, "118;118", LI),
    letter("lblB", " B", 159.99, kBottomRow).typing(27, "98;98", LI),
    letter("lblN", " N", 184.99, kBottomRow).typing(28, "110;110", RI),
    letter("lblM", " M", 209.99, kBottomRow).typing(29, "109;109", RI),
    container("lblCommaAndLess", 234.99, kBottomCaps).entry(75, "115;115"),
    container("lblPeriodAndGreater", 259.99, kBottomCaps).entry(88, "115;115"),
    container("lblBackAndQuestion", 285.00, kBottomCaps).entry(80, "115;115"),
    named("lblShift2", " Shift", 310.00, kBottomRow, 75.00, kInactiveTitleBar).entry(74, "888"),

    // Space-bar row.
    named("lblCtrl1", " Ctrl", 6.01, kSpaceRow, 42.01, kInactiveTitleBar).entry(0, "888"),
    named("lblAlt1", " Alt", 47.99, kSpaceRow, 41.98, kInactiveTitleBar).entry(0, "888"),
    named("lblSpacebar", "SPACEBAR", 90.00, kSpaceRow, 209.99, kButtonFace, false, Alignment::Right,
          "Arial", 12.0)
        .typing(12, "32;32", RT),
    named("lblAlt2", " Alt", 299.99, kSpaceRow, 42.01, kInactiveTitleBar).entry(0, "888"),
    named("lblCtrl2", " Ctrl", 342.00, kSpaceRow, 43.00, kInactiveTitleBar).entry(0, "888"),

    // Symbols over their key caps: the shifted one above, the unshifted one below.
    symbol("lblTilda", "lblTildaAndTik", "~", 7.99, 32.00, 18.00, 16.50, "Arial", 14.25)
        .typing(58, "126;96", LP).shifted(ShiftSide::Right),
    symbol("lblTik", "lblTildaAndTik", "`", 7.99, 43.99, 11.99, 13.01, "Arial Black", 18.0)
        .typing(47, "96;126", LP),
    symbol("lblExclamation", "lblExclamationAnd1", "!", 33.99, 35.01, 11.99, 12.02, "Arial", 11.25)
        .typing(59, "33;49", LP).shifted(ShiftSide::Right),
    symbol("lbl1", "lblExclamationAnd1", "1", 33.99, 47.99, 11.99, 13.01, "Arial", 9.0)
        .typing(32, "49;33", LP).hintDropped(4),
    symbol("lblAt", "lblAtAnd2", "@", 58.99, 36.00, 18.00, 11.99, "Arial", 8.25)
        .typing(60, "64;50", LR).shifted(ShiftSide::Right),
    symbol("lbl2", "lblAtAnd2", "2", 60.01, 47.99, 12.02, 13.01, "Arial", 9.0)
        .typing(33, "50;64", LR).hintDropped(4),
    symbol("lblPound", "lblPoundAnd3", "#", 83.99, 36.00, 11.99, 11.99, "Arial", 9.75)
        .typing(61, "35;51", LM).shifted(ShiftSide::Right),
    symbol("lbl3", "lblPoundAnd3", "3", 83.99, 47.99, 11.99, 13.01, "Arial", 9.0)
        .typing(34, "51;35", LM).hintDropped(4),
    symbol("lblDollar", "lblDollarAnd4", "$", 110.01, 36.00, 11.99, 11.99, "Arial", 9.0)
        .typing(62, "36;52", LI).shifted(ShiftSide::Right),
    symbol("lbl4", "lblDollarAnd4", "4", 110.01, 47.99, 11.99, 13.01, "Arial", 9.0)
        .typing(35, "52;36", LI).hintDropped(4),
    symbol("lblPercent", "lblPercentAnd5", "%", 133.99, 36.00, 16.02, 12.02, "Arial", 9.75)
        .typing(63, "37;53", LI).shifted(ShiftSide::Right),
    symbol("lbl5", "lblPercentAnd5", "5", 133.99, 47.99, 16.02, 13.01, "Arial", 9.0)
        .typing(36, "53;37", LI).hintDropped(4),
    symbol("lblCarrot", "lblCarrotAnd6", "^", 158.00, 35.01, 15.99, 11.99, "Arial", 14.25)
        .typing(64, "94;54", RI).shifted(ShiftSide::Left),
    symbol("lbl6", "lblCarrotAnd6", "6", 159.99, 47.99, 10.01, 13.01, "Arial", 9.0)
        .typing(37, "54;94", RI).hintDropped(4),
    symbol("lblAnd", "lblAndAnd7", "&", 184.00, 36.00, 18.00, 12.02, "Arial", 9.0)
        .typing(65, "38;55", RI).shifted(ShiftSide::Left),
    symbol("lbl7", "lblAndAnd7", "7", 184.99, 47.99, 12.02, 13.01, "Arial", 9.0)
        .typing(38, "55;38", RI).hintDropped(4),
    symbol("lblAsterik", "lblAsteriskAnd8", "*", 209.99, 35.01, 12.02, 11.99, "Arial", 18.0)
        .typing(66, "42;56", RM).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lbl8", "lblAsteriskAnd8", "8", 209.99, 47.99, 18.00, 13.01, "Arial", 9.0)
        .typing(39, "56;42", RM).hintDropped(4),
    symbol("lblLParen", "lblLeftAnd9", "(", 234.00, 36.00, 11.99, 12.02, "Arial", 9.0)
        .typing(67, "40;57", RR).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lbl9", "lblLeftAnd9", "9", 234.00, 47.99, 11.99, 13.01, "Arial", 9.0)
        .typing(40, "57;40", RR).hintDropped(4),
    symbol("lblRParen", "lblRightAnd0", ")", 259.99, 36.00, 11.99, 18.00, "Arial", 9.0)
        .typing(68, "41;48", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lbl0", "lblRightAnd0", "0", 259.99, 47.99, 11.99, 13.01, "Arial", 9.0)
        .typing(41, "48;41", RP).hintDropped(4),
    symbol("lblLongDash", "lblUnderAndDash", "_", 284.00, 20.01, 15.99, 24.01, "Arial Black", 18.0)
        .typing(69, "95;45", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblShortDash", "lblUnderAndDash", "-", 284.00, 38.01, 15.99, 18.00, "Arial Black", 15.75)
        .typing(51, "45;95", RP).hintOnLeft(),
    symbol("lblPlus", "lblPlusAndEquals", "+", 310.00, 35.01, 18.00, 14.00, "Arial", 11.25)
        .typing(70, "43;61", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblEqual", "lblPlusAndEquals", "=", 310.00, 46.01, 18.00, 13.01, "Arial", 11.25)
        .typing(52, "61;43", RP).hintOnLeft(),
    symbol("lblLCurly", "lblLeftBracketAndCurly", "{", 294.01, 61.00, 11.99, 11.99, "Arial", 9.0)
        .typing(55, "123;91", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblLBracket", "lblLeftBracketAndCurly", "[", 295.00, 72.00, 11.99, 13.01, "Arial", 9.0)
        .typing(44, "91;123", RP).hintOnLeft(),
    symbol("lblRCurly", "lblRightBracketAndCurly", "}", 321.00, 61.00, 11.99, 11.99, "Arial", 9.0)
        .typing(56, "125;93", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblRBracket", "lblRightBracketAndCurly", " ]", 317.99, 72.00, 11.99, 13.01, "Arial", 9.0)
        .typing(45, "93;125", RP).hintOnLeft(),
    symbol("lblPipe", "lblPipeAndFoward", "|", 346.00, 61.00, 11.99, 14.00, "Arial", 9.0)
        .typing(57, "124;92", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblFSlash", "lblPipeAndFoward", "\\", 346.00, 72.00, 18.00, 13.01, "Arial", 11.25)
        .typing(42, "92;124", RP).hintOnLeft(),
    symbol("lblColon", "lblSemiAndColon", ":", 280.01, 83.00, 6.01, 11.99, "Arial Black", 9.75)
        .typing(53, "58;59", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblSemi", "lblSemiAndColon", ";", 280.01, 94.00, 6.01, 11.99, "Arial Black", 9.75)
        .typing(8, "59;58", RP).hintOnLeft(),
    symbol("lblQuote", "lblApostropheAndQuote", "\"", 303.99, 86.00, 7.99, 11.99, "Arial", 15.75)
        .typing(54, "34;39", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblApostrophe", "lblApostropheAndQuote", "'", 303.99, 96.01, 5.98, 11.99, "Arial", 15.75)
        .typing(43, "39;34", RP).hintOnLeft(),
    symbol("lblLessThen", "lblCommaAndLess", "<", 238.99, 110.01, 10.01, 13.49, "Arial", 12.0)
        .typing(48, "60;44", RM).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblComma", "lblCommaAndLess", ",", 238.99, 112.00, 11.99, 22.96, "Arial", 18.0)
        .typing(30, "44;60", RM).hintDropped(4),
    symbol("lblGreaterThen", "lblPeriodAndGreater", " >", 261.01, 110.01, 12.02, 13.49, "Arial", 12.0)
        .typing(49, "62;46", RR).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblPeriod", "lblPeriodAndGreater", ".", 265.01, 115.99, 11.99, 18.00, "Arial", 15.75)
        .typing(31, "46;62", RR).hintDropped(4),
    symbol("lblQuestion", "lblBackAndQuestion", "?", 288.00, 112.00, 11.99, 14.00, "Arial", 9.75)
        .typing(50, "63;47", RP).shifted(ShiftSide::Left).hintOnLeft(),
    symbol("lblBSlash", "lblBackAndQuestion", "/", 290.01, 122.00, 12.02, 13.01, "Arial", 11.25)
        .typing(46, "47;63", RP).hintOnLeft(),

    // Home-key marks on F and J.
    hatch("lblHatch1", 133.99),
    hatch("lblHatch2", 209.99),

    // The finger hint: sizes itself to its text at run time; this is its design rectangle.
    {"lblHelp", ElementKind::HintBox, 353.99, 11.99, 11.25, 15.00, {}, "Tahoma", 8.25, false,
     Alignment::Left, true, colors::kAppWorkspace, kButtonText, kHintBack, false, kHintLayer, {},
     0, {}, Finger::None, ShiftSide::None, HintSide::Right, kHintDrop},
}};

}  // namespace rows

// All elements of the keyboard frame, ordered back to front (by layer, then by position here).
inline constexpr const std::array<LayoutElement, kElementCount>& kKeyboardLayout = rows::kTable;

namespace checks {

constexpr bool orderedByLayer() {
  for (std::size_t i = 1; i < kKeyboardLayout.size(); ++i) {
    if (kKeyboardLayout[i].layer < kKeyboardLayout[i - 1].layer) return false;
  }
  return true;
}

// Every key-table entry but the repeated one is named by exactly one row; only typing keys have a
// finger, and only shifted symbols a Shift.
constexpr bool keysNamedOnce() {
  for (int k = 1; k <= kKeyTableSize; ++k) {
    int found = 0;
    for (const LayoutElement& e : kKeyboardLayout) {
      if (e.key != k) continue;
      ++found;
      if ((e.finger != Finger::None) != (k <= kTypingKeys)) return false;
      if (e.shift != ShiftSide::None && (e.kind != ElementKind::Symbol || k > kTypingKeys)) return false;
    }
    if (found != (k == kRepeatedEntry ? 0 : 1)) return false;
  }
  return true;
}

}  // namespace checks

static_assert(checks::orderedByLayer(), "the keyboard table must run back to front");
static_assert(checks::keysNamedOnce(), "each key-table entry belongs to exactly one row");

constexpr std::span<const LayoutElement, kElementCount> keyboardLayout() { return kKeyboardLayout; }

// The element named `name`, or nullptr.
const LayoutElement* findElement(std::string_view name);

// The row of key-table entry k (the repeated entry gives its original's row), or nullptr when k is
// outside 1..96.
constexpr const LayoutElement* keyElement(int k) {
  if (k == kRepeatedEntry) k = kRepeatedEntryOf;
  if (k < 1 || k > kKeyTableSize) return nullptr;
  for (const LayoutElement& e : kKeyboardLayout) {
    if (e.key == k) return &e;
  }
  return nullptr;
}

}  // namespace quillow::keyboard
