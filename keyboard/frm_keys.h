#pragma once
// frmKeys: the practice keyboard window. It shows the list selector, the practice and input lines,
// the drawn keyboard with the finger hint and four links, hands every keystroke to the practice
// engine and shows the statistics window on request. Shown modally with exec().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <QDialog>

#include "engine/practice.h"
#include "engine/practice_view.h"
#include "engine/session_record.h"
#include "hostapi/Application.h"
#include "platform/message_box.h"
#include "settings/options.h"

class QComboBox;

namespace quillow {

class CFormChanger;
class DesignLabel;
class HintBox;
class KeyCap;
class KeyboardFrame;
class LinkLabel;

// The practice keyboard shows its whole content magnified by this factor.
inline constexpr double kKeysZoom = 1.2;

// What the window needs besides the module state and the host. Left null, the waiter and the sound
// player are the window's own (a nested event loop; sound effects preloaded when the window opens)
// and messages go to the standard message boxes.
struct KeysWindowServices {
  Clock& clock;
  RandomSource& random;
  Waiter* waiter = nullptr;
  SoundPlayer* sound = nullptr;
  MessageBoxService* messages = nullptr;
  // Where each finished session goes: the learner's history. Null keeps none.
  SessionSink* history = nullptr;
  // F2: shows the Progress window modally over `owner` (the practice window). True when the learner
  // asked there to practise their weak keys and lines for them are now in My Custom Keys. Unset, F2
  // does nothing.
  std::function<bool(QWidget* owner)> showProgress = {};
};

class frmKeys final : public QDialog, public PracticeView {
  Q_OBJECT

 public:
  // Builds the window and initialises the practice session: settings loaded, key table built,
  // list set up, catalogue filled, stored list selected, frame fixed.
  frmKeys(ModuleState& module, host::Application& app, KeysWindowServices services,
          QWidget* parent = nullptr);
  ~frmKeys() override;

  // PracticeView.
  const std::string& phraseText() const override { return phrase_; }
  void setPhraseText(const std::string& text) override;
  const std::string& inputText() const override { return input_; }
  void setInputText(const std::string& text) override;
  void setIndicatorText(const std::string& text) override;
  void setHintText(const std::string& text) override;
  double hintWidth() const override;
  void setHintLeft(double left) override;
  void setHintTop(double top) override;
  void setHintVisible(bool visible) override;
  const std::string& helpLinkCaption() const override { return helpCaption_; }
  void setHelpLinkCaption(const std::string& caption) override;
  void setHelpLinkEnabled(bool enabled) override;
  const std::string& soundLinkCaption() const override { return soundCaption_; }
  void setSoundLinkCaption(const std::string& caption) override;
  void setThemeColors(const ThemeColors& colors) override;
  ThemeColors themeColors() const override;
  void addListEntry(const std::string& name) override;
  int listEntryCount() const override;
  int selectedListIndex() const override;
  void selectListIndex(int index) override;
  void focusKeyboard() override;
  void closeWindow() override;
  void showStatistics() override;
  void showTypingGuide() override;
  bool showProgress() override;

  // Every way of closing ends here; the closing steps run once.
  void done(int result) override;

  // The window's widgets by name (lblPhrase, lblSoundLink, fraKeys, cboLists, ...).
  QWidget* element(std::string_view name) const;
  // The keys the keyboard frame draws, by name (lblA, lblTildaAndTik, lblHatch1, ...).
  KeyCap* keyLabel(std::string_view name) const;
  KeyboardFrame* keyboardFrame() const { return frame_; }
  QComboBox* listBox() const { return lists_; }
  HintBox* hintBox() const { return hint_; }
  Practice& practice() { return *practice_; }
  bool closingDone() const { return closingDone_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildTextArea();
  void buildKeyboard();
  void buildBottomRow();
  void runClosingSteps();
  void onCharacter(int code);
  // Runs a handler that may wait in a nested event loop (a feedback pause, the statistics window).
  // A deletion of the window asked for meanwhile waits until the handler has returned.
  template <typename F>
  void whileBusy(F&& handler);
  DesignLabel* addLabel(const char* name, double left, double top, double width, double height);

  ModuleState& module_;
  host::Application& app_;
  Clock& clock_;
  MessageBoxService& messages_;
  std::function<bool(QWidget*)> showProgress_;
  std::unique_ptr<Waiter> ownWaiter_;
  std::unique_ptr<SoundPlayer> ownSound_;
  std::unique_ptr<SoundPlayer> afterPaint_;
  // Stateless; kept for the window's lifetime so that a judge still inside a pause when the window
  // closes never reaches a released object.
  std::unique_ptr<COptions> options_;
  std::unique_ptr<Practice> practice_;
  std::unique_ptr<CFormChanger> formChanger_;

  std::map<std::string, QWidget*, std::less<>> elements_;
  std::map<std::string, KeyCap*, std::less<>> keys_;
  KeyboardFrame* frame_ = nullptr;
  QComboBox* lists_ = nullptr;
  HintBox* hint_ = nullptr;
  DesignLabel* indicatorHolder_ = nullptr;
  DesignLabel* windowBack_ = nullptr;
  DesignLabel* phraseLine_ = nullptr;
  DesignLabel* inputLine_ = nullptr;
  DesignLabel* indicator_ = nullptr;
  LinkLabel* closeLink_ = nullptr;
  LinkLabel* statsLink_ = nullptr;
  LinkLabel* helpLink_ = nullptr;
  LinkLabel* soundLink_ = nullptr;

  std::string phrase_, input_, helpCaption_, soundCaption_;
  bool closingDone_ = false;
  int busy_ = 0;
  bool deletePending_ = false;
};

}  // namespace quillow
