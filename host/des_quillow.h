#pragma once
// desQuillow: the add-in object the host creates and connects. On connection it loads the settings,
// finds or builds the toolbar "Quillow" with its three buttons inside the add-in's template, restores
// the toolbar's stored location and adds the command "Quillow Progress..." to the host's Tools menu;
// from then on the buttons open the practice keyboard, the options dialog and the about dialog, and
// the command the Progress window. On disconnection it deletes the menu command, then saves the
// toolbar's location (host closing) or resets the toolbar settings and takes the toolbar and the
// template out of the host (the user removed the add-in).
//
// Every step of every handler stands alone: a failed host call skips that step and the next runs.
// Nothing is reported to the user and no exception leaves a handler.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/practice.h"
#include "hostapi/AddInObject.h"
#include "host/addin_history.h"
#include "host/addin_identity.h"
#include "host/context.h"

namespace quillow {

using identity::kProgId;
inline constexpr const char* kToolbarName = "Quillow";
using identity::kTemplateName;
inline constexpr const char* kKeysButtonTag = "QLKeysBtn01";
inline constexpr const char* kOptionsButtonTag = "QLOptsBtn01";
inline constexpr const char* kHelpButtonTag = "QLHelpBtn01";
inline constexpr int kKeysButtonFace = 64;
inline constexpr int kOptionsButtonFace = 548;
inline constexpr int kHelpButtonFace = 983;
inline constexpr const char* kKeysButtonTip = "Practice Keyboard";
inline constexpr const char* kOptionsButtonTip = "Customize Quillow";
inline constexpr const char* kHelpButtonTip = "About Quillow and the Typing Guide";
// The menu command is temporary: the host forgets it when it closes, so no template ever holds it.
inline constexpr const char* kProgressMenu = "Tools";
inline constexpr const char* kProgressCommandTag = "QLProgressCmd01";
inline constexpr const char* kProgressCommandCaption = "Quillow Progress...";
inline constexpr const char* kProgressCommandTip = "Your practice history: speed, accuracy and weak keys";

// The windows the buttons open, each shown modally: the call returns when the window has closed.
// The add-in library opens the real Qt windows; tests record the calls.
class AddInWindows {
 public:
  virtual ~AddInWindows() = default;
  // Its sessions go to `history`; F2 in it opens the Progress window over it.
  virtual void showPracticeKeyboard(ModuleState& module, host::Application& app, AddInHistory& history) = 0;
  virtual void showOptions(ModuleState& module, host::Application& app) = 0;
  virtual void showAbout(ModuleState& module, host::Application& app) = 0;
  // The Progress window over the host. Returns the characters of the weak keys the learner asked
  // there to practise (cp1252), empty when they only looked.
  virtual std::string showProgress(ModuleState& module, host::Application& app, AddInHistory& history) = 0;
};

// Optional settings of a bar made by GetCommandBar, as the settings store holds them.
struct NewBarLayout {
  std::optional<std::int32_t> protection;
  std::optional<std::string> width, height, left, top;
};

// Optional properties GetBarButton writes on a button.
struct ButtonLook {
  std::optional<int> face;
  std::optional<int> style;
  std::optional<std::string> caption;
  std::optional<std::int32_t> width;
  std::optional<bool> enabled;
  std::optional<std::string> tooltip;
};

class desQuillow final : public host::AddInObject {
 public:
  explicit desQuillow(std::unique_ptr<AddInWindows> windows);
  ~desQuillow() override;

  void OnConnection(host::Application& application, const host::AddInInstance& instance) override;
  void OnDisconnection(int removalMode) override;
  void OnAddInsUpdate() override {}
  void OnStartupComplete() override {}
  void OnBeginShutdown() override {}
  void OnButtonClick(const std::shared_ptr<host::CommandBarButton>& button, const std::string& tag) override;

  void QLKeysBtn_Click();
  void QLOptsBtn_Click();
  void QLHelpBtn_Click();
  void QLProgressCmd_Click();

  // The once-per-add-in state the practice windows share.
  ModuleState& module() { return *module_; }
  AddInHistory& history() { return *history_; }
  const std::string& progId() const { return progId_; }
  bool connected() const { return gWord_ != nullptr; }
  const std::shared_ptr<host::CommandBar>& toolbar() const { return toolbar_; }
  const std::shared_ptr<host::CommandBarButton>& keysButton() const { return keysBtn_; }
  const std::shared_ptr<host::CommandBarButton>& optionsButton() const { return optsBtn_; }
  const std::shared_ptr<host::CommandBarButton>& helpButton() const { return helpBtn_; }
  const std::shared_ptr<host::CommandBarButton>& progressCommand() const { return progressCmd_; }

  static std::shared_ptr<host::CommandBar> GetCommandBar(host::Application& app, const std::string& name,
                                                         bool create, std::int16_t position, bool visible,
                                                         const NewBarLayout& layout = {});
  static std::shared_ptr<host::CommandBarButton> GetBarButton(host::CommandBar* bar, const std::string& tag,
                                                              const std::string& progId, bool beginGroup,
                                                              const ButtonLook& look = {});

 private:
  void BuildToolbar();
  void RestoreToolbarLocations();
  void AddProgressCommand();
  CContext& context();
  std::string templatePath();

  std::unique_ptr<AddInWindows> windows_;
  std::unique_ptr<ModuleState> module_;
  // Lives as long as the connection: sessions not yet written wait in it between practice windows.
  std::unique_ptr<AddInHistory> history_;
  host::Application* gWord_ = nullptr;
  std::string progId_;
  std::shared_ptr<host::CommandBar> toolbar_;
  std::shared_ptr<host::CommandBarButton> keysBtn_, optsBtn_, helpBtn_;
  std::shared_ptr<host::CommandBarButton> progressCmd_;
  std::unique_ptr<CContext> context_;
};

}  // namespace quillow
