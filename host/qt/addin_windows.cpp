#include "host/qt/addin_windows.h"

#include "dialogs/frm_about.h"
#include "dialogs/frm_options2.h"
#include "keyboard/frm_keys.h"
#include "platform/qt/browser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/owner_window.h"

namespace quillow {
namespace {

// Each window is built when its button is clicked and destroyed when it closes, so nothing of it
// (sounds, list files, fonts) is loaded while the host starts. Each is a window of the host's main
// window: it opens centred on it, the window manager keeps it above it (and knows it as its
// dialog), and its frame keeps it going to the task bar and coming back together with it.
class QtAddInWindows final : public AddInWindows {
 public:
  void showPracticeKeyboard(ModuleState& module, host::Application& app) override {
    frmKeys window(module, app, KeysWindowServices{systemClock(), systemRandom()}, owner(app));
    window.exec();
    // exec() also returns, with the window still open, when the application ends all its event
    // loops at once. Closing it now stores the user's choices as every other way of closing does.
    if (!window.closingDone()) window.reject();
  }
  void showOptions(ModuleState& module, host::Application& app) override {
    frmOptions2 window(module.session, app, owner(app));
    window.exec();
  }
  void showAbout(ModuleState& module, host::Application& app) override {
    frmAbout window(module.session, app, standardMessageBoxes(), desktopUrlOpener(), owner(app));
    window.exec();
  }

 private:
  static QWidget* owner(host::Application& app) { return ownerWidget(app.mainWindowId()); }
};

}  // namespace

std::unique_ptr<AddInWindows> makeQtAddInWindows() { return std::make_unique<QtAddInWindows>(); }

}  // namespace quillow
