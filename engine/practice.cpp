// The practice window's life and its key routing: opening and closing, the feedback both judges
// share (sounds and the flash pause), and handing each keystroke to the drill or the text judge.
// Lists, drills, text judging and the finger guide each live in a file of their own.
#include "engine/practice.h"

#include <algorithm>
#include <limits>

#include "engine/statistics.h"
#include "settings/options.h"

namespace quillow {
namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kAltKeyCode = 18;
constexpr int kF1KeyCode = 112;
constexpr int kF2KeyCode = 113;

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
  endSession();
  SaveWindowSettings();
  module_.keyTable.clear();
  closed_ = true;
}

void Practice::endSession() {
  if (state_.sessionReported) return;
  state_.sessionReported = true;
  if (services_.sessions == nullptr) return;
  const Clock& clock = services_.clock;
  const SessionClock now{clock.secondsOfDay(), clock.monotonicSeconds(), clock.unixSeconds()};
  if (auto record = MakeSessionRecord(state_.keyStats, state_.sessionList, state_.sessionStart, now)) {
    services_.sessions->sessionEnded(*record);
  }
}

// ---- Feedback shared by both judges -----------------------------------------------------------------

void Practice::refreshSoundPaths() {
  const std::string folder = options_.AppPath();
  hitSound_ = folder + "keyclick.wav";
  missSound_ = folder + "missedclick.wav";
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
  switch (keyCode) {
    case kAltKeyCode: view_.showStatistics(); break;
    case kF1KeyCode: view_.showTypingGuide(); break;
    case kF2KeyCode: ShowProgress(); break;
    default: break;
  }
}

void Practice::ShowProgress() {
  const std::size_t before = readListLines(listFilePath(options_.AppPath(), kCustomKeysList)).size();
  if (!view_.showProgress() || closed_) return;
  // The new lines go to the end of My Custom Keys. Choosing the list runs the ordinary list change
  // (the session on the old list ends there); already on it, the same change reads the file again.
  if (view_.selectedListIndex() == kCustomKeysList - 1) {
    ListChanged();
  } else {
    view_.selectListIndex(kCustomKeysList - 1);
  }
  // The learner asked for these lines: practice starts at the first of them, not at the bookmark.
  // The list change has read the file again: its lines are rows 1 on.
  if (state_.listNumber != kCustomKeysList || module_.listLines.size() <= before + 1) return;
  setCurrentRow(static_cast<int>(std::min<std::size_t>(before, std::numeric_limits<std::int16_t>::max())));
  GetPracticeWord();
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
