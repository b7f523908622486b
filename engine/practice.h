#pragma once
// A practice session in the practice window: list set-up and line retrieval, key drills, text
// judging, the finger guide and the window's key routing. Plain C++; the window calls it from its
// event handlers and implements PracticeView.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/keytable.h"
#include "engine/practice_view.h"
#include "engine/services.h"
#include "engine/session.h"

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
};

inline constexpr int kListCount = 23;
// The names of lists 1..23 (cp1252), at positions 0..22.
extern const std::array<const char*, kListCount> kListNames;

class Practice {
 public:
  Practice(ModuleState& module, PracticeView& view, COptions& options, PracticeServices services);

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
  void KeyDown(int keyCode); // UserForm_KeyDown: 18 (Alt) shows the statistics
  void SoundLinkClicked();
  void HelpLinkClicked();
  void SaveWindowSettings();

 private:
  ModuleState& module_;
  SessionState& state_;
  PracticeView& view_;
  COptions& options_;
  PracticeServices services_;
  std::int16_t currentRow_ = 0;
};

}  // namespace quillow
