/*
 * Builds, at compile time, one fixed table of every keyboard element and hands it out through
 * keyboardLayout and findElement. Small constexpr factories fill in the style fields shared by
 * each element kind, so most table rows give only a name, a caption and geometry; the blank key
 * and the hint box spell out every field themselves. A static_assert checks that layers never
 * decrease along the table, which is what lets callers create widgets in table order and get the
 * right stacking. The table has static storage, so the span and pointers handed out stay valid for
 * the whole program.
 */
#include "keyboard/layout.h"

namespace quillow::keyboard {
namespace {

using colors::kBlack;
using colors::kButtonFace;
using colors::kButtonText;
using colors::kInactiveTitleBar;

constexpr double kKey = 25.00;  // side of a letter key, a container and a function key

// Letter keys are square kKey cells with a bold Arial 11.25 caption on the button face inside a
// black single-line border. Only the name, the caption and the top-left corner vary.
constexpr LayoutElement letter(std::string_view name, std::string_view caption, double left, double top) {
  return {name, ElementKind::LetterKey, left, top, kKey, kKey, caption, "Arial", 11.25, true,
          Alignment::Left, true, kBlack, kButtonText, kButtonFace, false, kKeyLayer, {}};
}

// Named keys: Arial 8.25 regular on button face unless told otherwise.
constexpr LayoutElement named(std::string_view name, std::string_view caption, double left, double top,
                              double width, OleColor back = kButtonFace, bool bold = false,
                              Alignment align = Alignment::Left, std::string_view font = "Arial",
                              double size = 8.25) {
  // Named keys always take the key height kKey, and only the width varies. Defaults give regular
  // Arial 8.25, left-aligned, on the button face. Enter overrides only `bold`, and the space bar
  // overrides alignment, font and size (Right, Arial 12.0).
  return {name, ElementKind::NamedKey, left, top, width, kKey, caption, font, size, bold,
          align, true, kBlack, kButtonText, back, false, kKeyLayer, {}};
}

// Every function key sits at top 6.01 on the inactive-title-bar colour. With height kKey its
// bottom is at 31.01, which leaves a gap of 4 points above the number row at 35.01.
constexpr LayoutElement function(std::string_view name, std::string_view caption, double left) {
  return {name, ElementKind::FunctionKey, left, 6.01, kKey, kKey, caption, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, kInactiveTitleBar, false, kKeyLayer, {}};
}

// A container has no caption of its own: the two symbol labels that name it in their `container`
// field carry the text. Only lblPipeAndFoward widens it, to 43.00, so that it ends at 342.00 +
// 43.00 = 385.00 like the other rows.
constexpr LayoutElement container(std::string_view name, double left, double top, double width = kKey) {
  return {name, ElementKind::Container, left, top, width, kKey, {}, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, kButtonFace, false, kKeyLayer, {}};
}

// `on` is stored as the symbol's container. Symbols are bold, borderless and transparent, and they
// sit on kSymbolLayer, so they are drawn over their key-layer container and let its face show
// through. Font and size are given per symbol because the glyphs differ so much in drawn size.
constexpr LayoutElement symbol(std::string_view name, std::string_view on, std::string_view caption,
                               double left, double top, double width, double height,
                               std::string_view font, double size) {
  return {name, ElementKind::Symbol, left, top, width, height, caption, font, size, true,
          Alignment::Left, false, kBlack, kButtonText, kButtonFace, true, kSymbolLayer, on};
}

// A 6.01 by 0.99 grey bar at top 107.01, so its bottom is at 108.00, inside the home-row keys
// (85.52 to 110.52). Example: F spans 125.01 to 150.01, centre 137.51, and its hatch at 133.99 has
// its centre near 137.0.
constexpr LayoutElement hatch(std::string_view name, double left) {
  return {name, ElementKind::Hatch, left, 107.01, 6.01, 0.99, {}, "Arial", 8.25, false,
          Alignment::Left, true, kBlack, kButtonText, colors::kGrey, false, kHatchLayer, {}};
}

// Row tops step by about 25 points, the same as kKey, so neighbouring rows touch. Each Caps value
// lies 0.03 above its row and is the top taken by that row's containers.
constexpr double kTopRow = 60.52, kTopCaps = 60.49;
constexpr double kHomeRow = 85.52, kHomeCaps = 85.49;
constexpr double kBottomRow = 110.52, kBottomCaps = 110.49;
// Below the function keys, which end at 31.01.
constexpr double kNumberRow = 35.01;
// The space-bar row ends at 135.50 + 25 = 160.50, inside the frame height of 168.00.
constexpr double kSpaceRow = 135.50;

// Aggregate initialisation of std::array: more than kElementCount entries fails to compile. Fewer
// would leave value-initialised trailing entries with layer 0 after the hint's layer 3, which the
// static_assert below rejects. Most rows end at x = 385.00, for example Backspace 331.99 + 53.01,
// Enter 324.99 + 60.01 and right Shift 310.00 + 75.00. Those right margins of about 6 match the
// left margin of 6.01 in the 391.00-wide frame. The space bar ends at 90.00 + 209.99 = 299.99,
// exactly where the right Alt begins.
constexpr std::array<LayoutElement, kElementCount> kLayout = {{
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
     Alignment::Left, false, kBlack, kButtonText, kInactiveTitleBar, false, kKeyLayer, {}},

    // Number row: the key caps of the digits and Backspace.
    container("lblTildaAndTik", 6.01, kNumberRow),
    container("lblExclamationAnd1", 31.01, kNumberRow),
    container("lblAtAnd2", 56.01, kNumberRow),
    container("lblPoundAnd3", 81.01, kNumberRow),
    container("lblDollarAnd4", 105.99, kNumberRow),
    container("lblPercentAnd5", 130.99, kNumberRow),
    container("lblCarrotAnd6", 155.99, kNumberRow),
    container("lblAndAnd7", 180.99, kNumberRow),
    container("lblAsteriskAnd8", 205.99, kNumberRow),
    container("lblLeftAnd9", 231.00, kNumberRow),
    container("lblRightAnd0", 256.00, kNumberRow),
    container("lblUnderAndDash", 281.00, kNumberRow),
    container("lblPlusAndEquals", 306.00, kNumberRow),
    named("lblBack", " Backspace", 331.99, kNumberRow, 53.01, kButtonFace, false, Alignment::Right),

    // Top row.
    named("lblTab", " Tab", 6.01, kTopRow, 36.00),
    letter("lblQ", " Q", 42.01, kTopRow),
    letter("lblW", " W", 67.01, kTopRow),
    letter("lblE", " E", 92.01, kTopRow),
    letter("lblR", " R", 117.01, kTopRow),
    letter("lblT", " T", 142.02, kTopRow),
    letter("lblY", " Y", 167.02, kTopRow),
    letter("lblU", " U", 192.02, kTopRow),
    letter("lblI", " I", 217.02, kTopRow),
    letter("lblO", " O", 242.02, kTopRow),
    letter("lblP", " P", 267.00, kTopRow),
    container("lblLeftBracketAndCurly", 292.00, kTopCaps),
    container("lblRightBracketAndCurly", 317.00, kTopCaps),
    container("lblPipeAndFoward", 342.00, kTopCaps, 43.00),

    // Home row.
    named("lblCapsLock", " Caps Lock", 6.01, kHomeRow, 43.99, kInactiveTitleBar),
    letter("lblA", " A", 50.00, kHomeRow),
    letter("lblS", " S", 75.00, kHomeRow),
    letter("lblD", " D", 100.01, kHomeRow),
    letter("lblF", " F", 125.01, kHomeCaps),
    letter("lblG", " G", 150.01, kHomeRow),
    letter("lblH", " H", 175.01, kHomeRow),
    letter("lblJ", " J", 200.01, kHomeRow),
    letter("lblK", " K", 225.01, kHomeRow),
    letter("lblL", " L", 249.99, kHomeRow),
    container("lblSemiAndColon", 274.99, kHomeCaps),
    container("lblApostropheAndQuote", 299.99, kHomeCaps),
    named("lblEnter", " Enter", 324.99, kHomeRow, 60.01, kButtonFace, true),

    // Bottom row.
    named("lblShift1", " Shift", 6.01, kBottomRow, 54.00, kInactiveTitleBar),
    letter("lblZ", " Z", 60.01, kBottomRow),
    letter("lblX", " X", 85.01, kBottomRow),
    letter("lblC", " C", 110.01, kBottomRow),
    letter("lblV", " V", 135.01, kBottomRow),
    letter("lblB", " B", 159.99, kBottomRow),
    letter("lblN", " N", 184.99, kBottomRow),
    letter("lblM", " M", 209.99, kBottomRow),
    container("lblCommaAndLess", 234.99, kBottomCaps),
    container("lblPeriodAndGreater", 259.99, kBottomCaps),
    container("lblBackAndQuestion", 285.00, kBottomCaps),
    named("lblShift2", " Shift", 310.00, kBottomRow, 75.00, kInactiveTitleBar),

    // Space-bar row.
    named("lblCtrl1", " Ctrl", 6.01, kSpaceRow, 42.01, kInactiveTitleBar),
    named("lblAlt1", " Alt", 47.99, kSpaceRow, 41.98, kInactiveTitleBar),
    named("lblSpacebar", "SPACEBAR", 90.00, kSpaceRow, 209.99, kButtonFace, false, Alignment::Right,
          "Arial", 12.0),
    named("lblAlt2", " Alt", 299.99, kSpaceRow, 42.01, kInactiveTitleBar),
    named("lblCtrl2", " Ctrl", 342.00, kSpaceRow, 43.00, kInactiveTitleBar),

    // Symbols over their key caps: the shifted one above, the unshifted one below.
    symbol("lblTilda", "lblTildaAndTik", "~", 7.99, 32.00, 18.00, 16.50, "Arial", 14.25),
    symbol("lblTik", "lblTildaAndTik", "`", 7.99, 43.99, 11.99, 13.01, "Arial Black", 18.0),
    symbol("lblExclamation", "lblExclamationAnd1", "!", 33.99, 35.01, 11.99, 12.02, "Arial", 11.25),
    symbol("lbl1", "lblExclamationAnd1", "1", 33.99, 47.99, 11.99, 13.01, "Arial", 9.0),
    symbol("lblAt", "lblAtAnd2", "@", 58.99, 36.00, 18.00, 11.99, "Arial", 8.25),
    symbol("lbl2", "lblAtAnd2", "2", 60.01, 47.99, 12.02, 13.01, "Arial", 9.0),
    symbol("lblPound", "lblPoundAnd3", "#", 83.99, 36.00, 11.99, 11.99, "Arial", 9.75),
    symbol("lbl3", "lblPoundAnd3", "3", 83.99, 47.99, 11.99, 13.01, "Arial", 9.0),
    symbol("lblDollar", "lblDollarAnd4", "$", 110.01, 36.00, 11.99, 11.99, "Arial", 9.0),
    symbol("lbl4", "lblDollarAnd4", "4", 110.01, 47.99, 11.99, 13.01, "Arial", 9.0),
    symbol("lblPercent", "lblPercentAnd5", "%", 133.99, 36.00, 16.02, 12.02, "Arial", 9.75),
    symbol("lbl5", "lblPercentAnd5", "5", 133.99, 47.99, 16.02, 13.01, "Arial", 9.0),
    symbol("lblCarrot", "lblCarrotAnd6", "^", 158.00, 35.01, 15.99, 11.99, "Arial", 14.25),
    symbol("lbl6", "lblCarrotAnd6", "6", 159.99, 47.99, 10.01, 13.01, "Arial", 9.0),
    symbol("lblAnd", "lblAndAnd7", "&", 184.00, 36.00, 18.00, 12.02, "Arial", 9.0),
    symbol("lbl7", "lblAndAnd7", "7", 184.99, 47.99, 12.02, 13.01, "Arial", 9.0),
    symbol("lblAsterik", "lblAsteriskAnd8", "*", 209.99, 35.01, 12.02, 11.99, "Arial", 18.0),
    symbol("lbl8", "lblAsteriskAnd8", "8", 209.99, 47.99, 18.00, 13.01, "Arial", 9.0),
    symbol("lblLParen", "lblLeftAnd9", "(", 234.00, 36.00, 11.99, 12.02, "Arial", 9.0),
    symbol("lbl9", "lblLeftAnd9", "9", 234.00, 47.99, 11.99, 13.01, "Arial", 9.0),
    symbol("lblRParen", "lblRightAnd0", ")", 259.99, 36.00, 11.99, 18.00, "Arial", 9.0),
    symbol("lbl0", "lblRightAnd0", "0", 259.99, 47.99, 11.99, 13.01, "Arial", 9.0),
    symbol("lblLongDash", "lblUnderAndDash", "_", 284.00, 20.01, 15.99, 24.01, "Arial Black", 18.0),
    symbol("lblShortDash", "lblUnderAndDash", "-", 284.00, 38.01, 15.99, 18.00, "Arial Black", 15.75),
    symbol("lblPlus", "lblPlusAndEquals", "+", 310.00, 35.01, 18.00, 14.00, "Arial", 11.25),
    symbol("lblEqual", "lblPlusAndEquals", "=", 310.00, 46.01, 18.00, 13.01, "Arial", 11.25),
    symbol("lblLCurly", "lblLeftBracketAndCurly", "{", 294.01, 61.00, 11.99, 11.99, "Arial", 9.0),
    symbol("lblLBracket", "lblLeftBracketAndCurly", "[", 295.00, 72.00, 11.99, 13.01, "Arial", 9.0),
    symbol("lblRCurly", "lblRightBracketAndCurly", "}", 321.00, 61.00, 11.99, 11.99, "Arial", 9.0),
    symbol("lblRBracket", "lblRightBracketAndCurly", " ]", 317.99, 72.00, 11.99, 13.01, "Arial", 9.0),
    symbol("lblPipe", "lblPipeAndFoward", "|", 346.00, 61.00, 11.99, 14.00, "Arial", 9.0),
    symbol("lblFSlash", "lblPipeAndFoward", "\\", 346.00, 72.00, 18.00, 13.01, "Arial", 11.25),
    symbol("lblColon", "lblSemiAndColon", ":", 280.01, 83.00, 6.01, 11.99, "Arial Black", 9.75),
    symbol("lblSemi", "lblSemiAndColon", ";", 280.01, 94.00, 6.01, 11.99, "Arial Black", 9.75),
    symbol("lblQuote", "lblApostropheAndQuote", "\"", 303.99, 86.00, 7.99, 11.99, "Arial", 15.75),
    symbol("lblApostrophe", "lblApostropheAndQuote", "'", 303.99, 96.01, 5.98, 11.99, "Arial", 15.75),
    symbol("lblLessThen", "lblCommaAndLess", "<", 238.99, 110.01, 10.01, 13.49, "Arial", 12.0),
    symbol("lblComma", "lblCommaAndLess", ",", 238.99, 112.00, 11.99, 22.96, "Arial", 18.0),
    symbol("lblGreaterThen", "lblPeriodAndGreater", " >", 261.01, 110.01, 12.02, 13.49, "Arial", 12.0),
    symbol("lblPeriod", "lblPeriodAndGreater", ".", 265.01, 115.99, 11.99, 18.00, "Arial", 15.75),
    symbol("lblQuestion", "lblBackAndQuestion", "?", 288.00, 112.00, 11.99, 14.00, "Arial", 9.75),
    symbol("lblBSlash", "lblBackAndQuestion", "/", 290.01, 122.00, 12.02, 13.01, "Arial", 11.25),

    // Home-key marks on F and J.
    hatch("lblHatch1", 133.99),
    hatch("lblHatch2", 209.99),

    // The finger hint: sizes itself to its text at run time; this is its design rectangle.
    {"lblHelp", ElementKind::HintBox, 353.99, 11.99, 11.25, 15.00, {}, "Tahoma", 8.25, false,
     Alignment::Left, true, colors::kAppWorkspace, kButtonText, kHintBack, false, kHintLayer, {}},
}};

// Compares each entry with the one before it. Equal layers pass, because order within a layer is
// table order, and any decrease fails. An entry added out of place, such as a symbol placed among
// the keys, therefore stops the build instead of being drawn beneath its container.
constexpr bool orderedByLayer() {
  for (std::size_t i = 1; i < kLayout.size(); ++i) {
    if (kLayout[i].layer < kLayout[i - 1].layer) return false;
  }
  return true;
}
static_assert(orderedByLayer(), "the keyboard table must run back to front");

}  // namespace

// A fixed-extent view of the static array. Nothing is copied, and the view stays valid for the
// life of the program.
std::span<const LayoutElement, kElementCount> keyboardLayout() { return kLayout; }

// Linear scan of the table in table order, returning a pointer to the first element whose name
// matches. No entry has an empty name, so an empty or unknown name yields nullptr.
const LayoutElement* findElement(std::string_view name) {
  for (const LayoutElement& e : kLayout) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace quillow::keyboard
