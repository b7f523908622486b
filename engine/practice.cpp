#include "engine/practice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/finger_guide.h"
#include "engine/themes.h"
#include "platform/textfile.h"
#include "settings/options.h"

namespace quillow {

const std::array<const char*, kListCount> kListNames = {
    "ASDF JKL;",
    "ASDF JKL; GH Spacebar",
    "ASDF JKL; GH Spacebar QWERTY UIOP",
    "ASDF JKL; GH Spacebar ZXCVB NM,.",
    "ASDF JKL; GH Spacebar QWERTY UIOP ZXCVB NM,.",
    "1234567890",
    "1234567890 !@#$%^&*()",
    "1234567890 Plus A-Z;,.",
    "`~!@#$%^*()-_=+[]{}\\|;':<>,./&?",
    "All keys",
    "Commonly misspelled words: A-B",
    "Commonly misspelled words: C-D",
    "Commonly misspelled words: E-G",
    "Commonly misspelled words: H-I",
    "Commonly misspelled words: J-O",
    "Commonly misspelled words: P-R",
    "Commonly misspelled words: S-T",
    "Commonly misspelled words: U-V",
    "Facts and Figures",
    "The Legend of Sleepy Hollow",
    "The Black Cat",
    "My Custom Text",
    "My Custom Keys",
};

namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kAltKeyCode = 18;

// A drill draws KeyIndex = int(n * r + first); keys in `rejected` are drawn again.
struct KeyRange {
  int from, to;
};
struct DrillSet {
  int n, first;
  std::array<KeyRange, 2> rejected;  // empty ranges have from > to
};
constexpr KeyRange kNone{1, 0};
constexpr std::array<DrillSet, kLastDrillList> kDrills = {{
    {8, 1, {kNone, kNone}},
    {12, 1, {{{11, 11}, kNone}}},
    {22, 1, {{{11, 11}, kNone}}},
    {31, 1, {{{11, 11}, {13, 22}}}},
    {31, 1, {{{11, 11}, kNone}}},
    {10, 32, {kNone, kNone}},
    {37, 32, {{{42, 58}, kNone}}},
    {41, 1, {kNone, kNone}},
    {31, 42, {kNone, kNone}},
    {72, 1, {{{11, 11}, {71, 72}}}},
}};

bool drawable(const DrillSet& set, int k) {
  if (k < set.first || k >= set.first + set.n) return false;
  return std::none_of(set.rejected.begin(), set.rejected.end(),
                      [k](const KeyRange& r) { return k >= r.from && k <= r.to; });
}

// Keys on the right-hand edge of the keyboard: their hint box ends near the key instead of starting
// beside it, so that it stays inside the keyboard.
bool hintToTheLeft(int k) {
  return k == 8 || k == 11 || (k >= 42 && k <= 46) || (k >= 48 && k <= 57) || (k >= 66 && k <= 70) ||
         k == 72;
}

// The Shift label a touch typist holds for the symbol on key k, or 0.
int shiftFor(int k) {
  if ((k >= 48 && k <= 50) || (k >= 53 && k <= 57) || (k >= 64 && k <= 70)) return kLeftShift;
  if (k >= 58 && k <= 63) return kRightShift;
  return 0;
}

// The key cap that holds the symbol of key k, or 0 when k is a key of its own.
int containerOf(int k) {
  switch (k) {
    case 8: case 53: return 94;
    case 30: case 48: return 75;
    case 31: case 49: return 88;
    case 32: case 59: return 84;
    case 33: case 60: return 79;
    case 34: case 61: return 91;
    case 35: case 62: return 83;
    case 36: case 63: return 87;
    case 37: case 64: return 81;
    case 38: case 65: return 76;
    case 39: case 66: return 78;
    case 40: case 67: return 85;
    case 41: case 68: return 92;
    case 42: case 57: return 89;
    case 43: case 54: return 77;
    case 44: case 55: return 86;
    case 45: case 56: return 93;
    case 46: case 50: return 80;
    case 47: case 58: return 95;
    case 51: case 69: return 96;
    case 52: case 70: return 90;
    default: return 0;
  }
}

// The colours a caption may take; others are ignored, so a caller cannot paint a caption
// invisible by mistake.
bool captionColor(OleColor c) {
  using namespace colors;
  return c == kWhite || c == kButtonText || c == kRed || c == kYellow || c == kGreen || c == kSilver;
}

std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string_view headBeforeSemicolon(std::string_view tag) {
  return tag.substr(0, std::min(tag.find(';'), tag.size()));
}

// The decimal text of a code compared with a text, without building the text.
bool equalsDecimal(std::string_view text, int code) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
  return ec == std::errc() && text == std::string_view(buf, static_cast<std::size_t>(end - buf));
}

}  // namespace

Practice::Practice(ModuleState& module, PracticeView& view, COptions& options, PracticeServices services)
    : module_(module), state_(module.session), view_(view), options_(options), services_(services) {
  hint_.reserve(128);
  input_.reserve(128);
}

// ---- Window life ----------------------------------------------------------------------------------

void Practice::Initialise(const std::function<KeyLabel*(std::string_view label)>& labelByName) {
  closed_ = false;
  options_.Load();
  buildKeyTable(module_.keyTable, module_.letters, labelByName);
  SetUpList();
  FillListCatalogue();
  // A stored list outside the catalogue selects nothing: only the first set-up stands.
  if (state_.listNumber >= 1 && state_.listNumber <= kListCount) view_.selectListIndex(state_.listNumber - 1);
}

void Practice::Close() {
  SaveWindowSettings();
  module_.keyTable.clear();
  closed_ = true;
}

// ---- Lists and retrieval ---------------------------------------------------------------------------

void Practice::FillListCatalogue() {
  for (const char* name : kListNames) view_.addListEntry(name);
}

void Practice::setCurrentRow(int row) {
  currentRow_ = static_cast<std::int16_t>(std::clamp(row, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

void Practice::refreshSoundPaths() {
  const std::string folder = options_.AppPath();
  hitSound_ = folder + "keyclick.wav";
  missSound_ = folder + "missedclick.wav";
}

void Practice::SetUpList() {
  ++setUps_;
  state_.inputReady = true;
  setCurrentRow(0);
  ThemeColors theme = view_.themeColors();
  if (GetThemeColors(state_.themeNumber, theme)) view_.setThemeColors(theme);
  ClearLabels();
  view_.setSoundLinkCaption(state_.soundEnabled ? kSoundOn : kSoundOff);
  refreshSoundPaths();

  const int list = state_.listNumber;
  if (list >= 1 && list <= kLastDrillList) {
    BuildFingerGuide();
    view_.setHelpLinkEnabled(true);
    if (state_.helpEnabled) {
      view_.setHintVisible(true);
    } else {
      view_.setHelpLinkCaption(kHelpOff);
      view_.setHintVisible(false);
    }
    view_.setIndicatorText("");
    ChooseNextKey(list);
  } else if (list > kLastDrillList && list <= kListCount) {
    view_.setHintVisible(false);
    // The link cannot be clicked here, but closing stores its caption: it must say what the user
    // chose, not the window's opening caption.
    view_.setHelpLinkCaption(state_.helpEnabled ? kHelpOn : kHelpOff);
    view_.setHelpLinkEnabled(false);
    view_.setIndicatorText(kTextListMarker);
    LoadListFile(list);
    setCurrentRow(options_.OBookmark());
    GetPracticeWord();
  }
  state_.startSession(services_.clock);
}

void Practice::LoadListFile(int list) {
  module_.listLines.assign(1, std::string());
  const std::string path = options_.AppPath() + "list" + std::to_string(list) + ".txt";
  if (!textfile::exists(path)) return;
  for (std::string& line : textfile::readLines(path)) {
    if (!line.empty()) module_.listLines.push_back(std::move(line));
  }
}

std::string Practice::GetNext() {
  // Rows are 16-bit: lines past the 32767th of a file are never reached.
  const std::size_t lines = module_.listLines.empty() ? 0 : module_.listLines.size() - 1;
  const int last = static_cast<int>(std::min<std::size_t>(lines, std::numeric_limits<std::int16_t>::max()));
  if (currentRow_ < last) {
    setCurrentRow(currentRow_ + 1);
    return std::string(trimBlanks(module_.listLines[static_cast<std::size_t>(currentRow_)]));
  }
  view_.setInputText(kEndOfList);
  setCurrentRow(0);
  return kEndOfList;
}

void Practice::GetPracticeWord() {
  ClearLabels();
  view_.setPhraseText(GetNext());
}

void Practice::ClearLabels() {
  view_.setPhraseText("");
  view_.setInputText("");
}

void Practice::ListChanged() {
  // ListNumber still names the list being left, so this is its reading position.
  options_.setOBookmark(static_cast<std::int16_t>(currentRow_ - 1));
  state_.listNumber = static_cast<std::int16_t>(view_.selectedListIndex() + 1);
  if (state_.currentKey > 0) SetKeyForeColor(state_.currentKey, colors::kButtonText);
  SetUpList();
  view_.focusKeyboard();
}

// ---- Key drills ------------------------------------------------------------------------------------

KeyIndex Practice::drawDrillKey(int list) {
  const DrillSet& set = kDrills[static_cast<std::size_t>(list - 1)];
  // A uniform generator comes up with an allowed key within a few draws; the bound only keeps a
  // broken generator from hanging the window.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    // int(n * r + first), with the integer part taken before adding: n * r + first can round up to
    // the next whole number for r just below 1, n * r alone never reaches n.
    const double slot = std::floor(set.n * services_.random.next());
    if (!(slot >= 0 && slot < set.n)) continue;
    const int k = set.first + static_cast<int>(slot);
    if (drawable(set, k)) return static_cast<KeyIndex>(k);
  }
  return static_cast<KeyIndex>(set.first);
}

void Practice::ChooseNextKey(int list) {
  if (list >= 1 && list <= kLastDrillList) state_.currentKey = drawDrillKey(list);
  const int key = state_.currentKey;
  const KeyLabel* label = module_.keyTable.item(key);

  // The hint box is filled and placed whether or not it is shown, so that switching help on shows
  // it beside the current target at once.
  if (label) view_.setHintTop(label->top() + ((key >= 30 && key <= 41) ? 4 : 14));
  if (key >= 0 && key <= kTypingKeys) {
    hint_.assign(state_.fingerText[static_cast<std::size_t>(key)]);
    hint_.append("   ");
    view_.setHintText(hint_);
  }
  if (label) {
    // The box sizes itself to its text, so its width is read only now.
    view_.setHintLeft(hintToTheLeft(key) ? label->left() - (view_.hintWidth() - 22) : label->left() + 14);
  }

  SetKeyForeColor(key, colors::kYellow);
  state_.setTargetKey(key);
}

void Practice::SetKeyForeColor(int key, OleColor color) {
  if (captionColor(color)) module_.keyTable.setForeColor(key, color);
  // The Shift label goes with the key being worked on, whatever key the caller names.
  if (const int shift = shiftFor(state_.currentKey)) module_.keyTable.setForeColor(shift, color);
}

void Practice::SetKeyBackColor(int key, OleColor color) {
  const int container = containerOf(key);
  module_.keyTable.setBackColor(container ? container : key, color);
}

bool Practice::MatchTargetKey(int code, const std::string& tag, std::string& produced, std::string& partner) {
  const auto semi = tag.find(';');
  produced.assign(tag, 0, semi);
  if (semi == std::string::npos) {
    partner.clear();
  } else {
    partner.assign(tag, semi + 1);
  }
  return matchTarget(code, tag);
}

bool Practice::matchTarget(int code, std::string_view tag) {
  const std::string_view produced = headBeforeSemicolon(tag);
  if (equalsDecimal(produced, code)) return true;
  if (const LetterRow* row = findUpperLetter(module_.letters, code)) {
    // An upper-case letter hits its lower-case target: letter drills ignore Shift and Caps Lock.
    int value = -1;
    const auto [end, ec] = std::from_chars(produced.data(), produced.data() + produced.size(), value);
    if (ec == std::errc() && end == produced.data() + produced.size() && value == row->lower) return true;
    state_.currentKey = row->key;
    return false;
  }
  state_.currentKey = findKeyIndex(module_.keyTable, module_.letters, code);
  return false;
}

void Practice::playHit() {
  if (!state_.soundEnabled) return;
  if (hitSound_.empty()) refreshSoundPaths();
  services_.sound.play(hitSound_);
}

void Practice::playMiss() {
  if (!state_.soundEnabled) return;
  if (missSound_.empty()) refreshSoundPaths();
  services_.sound.play(missSound_);
}

bool Practice::waitOutFlash(double seconds, unsigned setUps) {
  const KeyIndex flashed = state_.currentKey;
  pause(state_, services_.waiter, seconds);
  // The window may have closed during the pause: its labels are gone and no target is wanted.
  if (closed_) return false;
  // Another list was chosen during the pause. Its set-up gave the flashed key its caption colour
  // back and drew its own target, which must keep its mark: only the flash remains to be cleared.
  if (setUps_ != setUps) {
    SetKeyBackColor(flashed, colors::kButtonFace);
    return false;
  }
  return true;
}

void Practice::JudgeDrillKey(int code) {
  const unsigned setUps = setUps_;
  state_.keyStats.addAttempt(state_.currentKey);
  SetKeyForeColor(state_.currentKey, colors::kButtonText);

  const KeyLabel* target = module_.keyTable.item(state_.currentKey);
  const bool hit = matchTarget(code, target ? std::string_view(target->tag()) : std::string_view());
  if (hit) {
    playHit();
    if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kGreen);
    SetKeyBackColor(state_.currentKey, colors::kGreen);
  } else {
    // currentKey now names the key that was pressed (0 for none); the miss counts for the target.
    if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kRed);
    playMiss();
    SetKeyBackColor(state_.currentKey, colors::kRed);
    state_.keyStats.addMiss(state_.targetKey);
  }

  if (!waitOutFlash(kDrillPause, setUps)) return;
  if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kButtonText);
  SetKeyBackColor(state_.currentKey, colors::kButtonFace);
  ChooseNextKey(state_.listNumber);
}

// ---- Text practice ---------------------------------------------------------------------------------

void Practice::JudgeTextKey(int code) {
  const unsigned setUps = setUps_;
  state_.currentKey = findKeyIndex(module_.keyTable, module_.letters, code);

  // L is the stored line's length, blanks included; p the 1-based position to be typed next.
  const auto row = static_cast<std::size_t>(currentRow_);
  const std::size_t storedLength = row < module_.listLines.size() ? module_.listLines[row].size() : 0;
  const std::string& phrase = view_.phraseText();
  const std::size_t p = view_.inputText().size() + 1;
  if (storedLength < p) return;  // the line is typed to its end, or none is on display

  // Past the end of the practice line (a stored line with trailing blanks) no character is
  // expected: the keystroke counts in row 0.
  const bool expectedExists = p <= phrase.size();
  const int expected = expectedExists ? static_cast<unsigned char>(phrase[p - 1]) : -1;
  const int expectedKey = expectedExists ? findKeyIndex(module_.keyTable, module_.letters, expected) : 0;
  state_.keyStats.addAttempt(expectedKey);

  const bool lastTyped = p == storedLength && !phrase.empty() &&
                         static_cast<unsigned char>(phrase.back()) == code;
  const bool hit = (expectedExists && expected == code) || lastTyped;
  if (hit) {
    input_.assign(view_.inputText());
    input_.push_back(static_cast<char>(code));
    view_.setInputText(input_);
    if (lastTyped) {
      pause(state_, services_.waiter, kTextPause);
      // Another list was chosen meanwhile: nothing is flashed yet, and this line is no longer shown.
      if (setUps_ != setUps) return;
    }
    playHit();
    if (state_.colorEnabled) {
      if (state_.currentKey == kSpacebarKey) SetKeyForeColor(state_.currentKey, colors::kGreen);
      SetKeyBackColor(state_.currentKey, colors::kGreen);
    }
  } else {
    state_.keyStats.addMiss(expectedKey);
    playMiss();
    if (state_.colorEnabled) {
      SetKeyForeColor(state_.currentKey, colors::kRed);
      SetKeyBackColor(state_.currentKey, colors::kRed);
    }
  }

  if (!waitOutFlash(kTextPause, setUps)) return;
  // Restored whatever the colour switch says, so that a switch changed mid-flash leaves no colour.
  SetKeyForeColor(state_.currentKey, colors::kButtonText);
  SetKeyBackColor(state_.currentKey, colors::kButtonFace);
}

void Practice::AutoAdvanceLine() {
  if (!state_.autoRetrieveEnabled) return;
  const std::string& input = view_.inputText();
  const std::string& phrase = view_.phraseText();
  if (input.size() != phrase.size()) return;
  if (!input.empty() && input.back() != phrase.back()) return;
  GetPracticeWord();
}

// ---- Finger guide ----------------------------------------------------------------------------------

void Practice::BuildFingerGuide() { buildFingerGuide(state_); }

// ---- The window's handlers -------------------------------------------------------------------------

void Practice::KeyPress(int code) {
  if (code == kEsc) {
    view_.closeWindow();
    return;
  }
  // Control characters are not practice input; Backspace, Tab, line feed and Enter are.
  if (code <= 7 || code == 11 || code == 12 || (code >= 14 && code <= 31) ||
      (code >= 127 && code <= 159)) {
    return;
  }
  const bool textList = state_.listNumber > kLastDrillList;
  // Moving between lines works even while a flash is showing.
  if (code == kEnter && textList) {
    GetPracticeWord();
    return;
  }
  if (code == kBackspace && textList) {
    setCurrentRow(currentRow_ - 2);
    GetPracticeWord();
    return;
  }
  if (!state_.inputReady) return;
  if (textList) {
    const unsigned setUps = setUps_;
    JudgeTextKey(code);
    // A list chosen during the judge's pause has set up its own first line (or a drill).
    if (!closed_ && setUps_ == setUps) AutoAdvanceLine();
  } else {
    JudgeDrillKey(code);
  }
  state_.inputReady = true;
}

void Practice::KeyDown(int keyCode) {
  if (keyCode == kAltKeyCode) view_.showStatistics();
}

void Practice::SoundLinkClicked() {
  const bool wasOn = view_.soundLinkCaption() == kSoundOn;
  state_.soundEnabled = !wasOn;
  view_.setSoundLinkCaption(wasOn ? kSoundOff : kSoundOn);
}

void Practice::HelpLinkClicked() {
  if (state_.listNumber > kLastDrillList) return;
  const bool wasOn = view_.helpLinkCaption() == kHelpOn;
  view_.setHintVisible(!wasOn);
  state_.helpEnabled = !wasOn;
  view_.setHelpLinkCaption(wasOn ? kHelpOff : kHelpOn);
}

void Practice::SaveWindowSettings() {
  options_.OUseHelp(view_.helpLinkCaption() == kHelpOn);
  options_.OUseSound(view_.soundLinkCaption() == kSoundOn);
  options_.setOBookmark(static_cast<std::int16_t>(currentRow_ != 0 ? currentRow_ - 1 : 0));
  options_.setCurrentList(static_cast<std::int16_t>(view_.selectedListIndex() + 1));
}

}  // namespace quillow
