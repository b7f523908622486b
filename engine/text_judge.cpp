// Text practice: judging a keystroke against the practice line and moving on to the next line.
#include "engine/practice.h"

namespace quillow {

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

}  // namespace quillow
