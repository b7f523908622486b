#pragma once
// A practice session in the practice window: list set-up and line retrieval (lists.cpp), key drills
// (drill.cpp), text judging (text_judge.cpp), the finger guide (finger_guide.cpp) and the window's
// life and key routing (practice.cpp). Plain C++; the window calls it from its event handlers and
// implements PracticeView.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keytable.h"
#include "engine/lists.h"
#include "engine/practice_view.h"
#include "engine/services.h"
#include "engine/session.h"
#include "engine/session_record.h"

namespace quillow {

class COptions;

// State that exists once per loaded add-in and outlives the practice window.
struct ModuleState {
  SessionState session;
  KeyTable keyTable;
  LetterKeyMap letters{};
  // Element 0 is the empty text; 1..N the non-empty lines of the current text list, untrimmed.
  std::vector<std::string> listLines{std::string()};
};

struct PracticeServices {
  Clock& clock;
  Waiter& waiter;
  SoundPlayer& sound;
  RandomSource& random;
  // Told about every session that ends with a judged keystroke; none keeps no history.
  SessionSink* sessions = nullptr;
};


// Texts the practice window shows.
inline constexpr const char* kEndOfList = "<end of List>";
inline constexpr const char* kTextListMarker = " \xBB";  // a blank and the right double angle quote
inline constexpr const char* kHelpOn = "Help on";
inline constexpr const char* kHelpOff = "Help off";
inline constexpr const char* kSoundOn = "Sound on";
inline constexpr const char* kSoundOff = "Sound off";

// Lengths of the feedback pauses, in seconds.
inline constexpr double kDrillPause = 0.09;
inline constexpr double kTextPause = 0.05;

class Practice {
 public:
  Practice(ModuleState& module, PracticeView& view, COptions& options, PracticeServices services);

  // The window's initialisation: settings, key table, list set-up, catalogue, stored list.
  void Initialise(const std::function<KeyLabel*(std::string_view label)>& labelByName);
  // The window's closing steps: settings stored, key table emptied. Whatever is still running
  // inside a pause then finishes without reaching the window's labels.
  void Close();
  bool closed() const { return closed_; }

  // Lists and retrieval.
  void FillListCatalogue();
  void SetUpList();
  std::string GetNext();
  void GetPracticeWord();
  void ClearLabels();
  std::int16_t CurrentRow() const { return currentRow_; }
  void setCurrentRow(int row);  // a negative row stores 0
  void LoadListFile(int list);
  // cboLists_Change: the selection of the view has changed.
  void ListChanged();

  // Key drills.
  void ChooseNextKey(int list);
  void JudgeDrillKey(int code);
  bool MatchTargetKey(int code, const std::string& tag, std::string& produced, std::string& partner);
  void SetKeyForeColor(int key, OleColor color);
  void SetKeyBackColor(int key, OleColor color);

  // Text practice.
  void JudgeTextKey(int code);
  void AutoAdvanceLine();

  // Finger guide.
  void BuildFingerGuide();

  // The window's handlers.
  void KeyPress(int code);   // UserForm_KeyPress
  // UserForm_KeyDown: 18 (Alt) shows the statistics, 112 (F1) the typing guide, 113 (F2) the
  // Progress window, after which the learner may go on with new lines for their weak keys.
  void KeyDown(int keyCode);
  void SoundLinkClicked();
  void HelpLinkClicked();
  void SaveWindowSettings();

 private:
  // The hit test without handing back the tag's parts; `tag` is only read.
  bool matchTarget(int code, std::string_view tag);
  void playHit();
  void playMiss();
  void refreshSoundPaths();
  // Draws a key for drill `list`, rejected keys drawn again.
  KeyIndex drawDrillKey(int list);
  // F2: the Progress window, then My Custom Keys from its first new line if lines were added there.
  void ShowProgress();
  // Hands the session that is ending to the history, once, if a key was judged in it.
  void endSession();
  // Waits out the flash of the current key that a judge started with `setUps` list set-ups done.
  // False when the judge is to stop there: the window closed or another list was chosen meanwhile.
  bool waitOutFlash(double seconds, unsigned setUps);

  ModuleState& module_;
  SessionState& state_;
  PracticeView& view_;
  COptions& options_;
  PracticeServices services_;
  std::int16_t currentRow_ = 0;
  bool closed_ = false;
  // Counts list set-ups. A pause lets the user choose another list; a judge that finds this
  // changed after its pause leaves the new list's session as it was set up.
  unsigned setUps_ = 0;
  // Built at every list set-up, so that judging a keystroke creates no text.
  std::string hitSound_, missSound_;
  // Reused for the hint box text and the input line, keeping their capacity between keystrokes.
  std::string hint_, input_;
};

}  // namespace quillow
