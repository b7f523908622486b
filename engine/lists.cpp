// Lists and retrieval: setting up the chosen list, reading a text list's file and handing out its
// lines one by one.
#include "engine/practice.h"

#include <algorithm>
#include <limits>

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

std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void Practice::FillListCatalogue() {
  for (const char* name : kListNames) view_.addListEntry(name);
}

void Practice::setCurrentRow(int row) {
  currentRow_ = static_cast<std::int16_t>(std::clamp(row, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

void Practice::SetUpList() {
  // The session on the list being left ends here, before the new list's set-up resets its counters.
  endSession();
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
  } else if (list >= kFirstTextList && list <= kListCount) {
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

std::string listFilePath(const std::string& folder, int list) {
  return folder + "list" + std::to_string(list) + ".txt";
}

std::vector<std::string> readListLines(const std::string& path) {
  std::vector<std::string> lines;
  if (!textfile::exists(path)) return lines;
  for (std::string& line : textfile::readLines(path)) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

void Practice::LoadListFile(int list) {
  // Row 0 is the bookmark's "before the first line"; the file's lines are rows 1 on.
  module_.listLines.assign(1, std::string());
  for (std::string& line : readListLines(listFilePath(options_.AppPath(), list))) {
    module_.listLines.push_back(std::move(line));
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

}  // namespace quillow
