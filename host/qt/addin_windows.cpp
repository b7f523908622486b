#include "host/qt/addin_windows.h"

#include "dialogs/frm_about.h"
#include "dialogs/frm_options2.h"
#include "history/history_store.h"
#include "keyboard/frm_keys.h"
#include "platform/qt/browser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/owner_window.h"
#include "progress/frm_progress.h"

namespace quillow {
namespace {

// Each window is built when its button is clicked and destroyed when it closes, so nothing of it
// (sounds, list files, fonts) is loaded while the host starts. Each is a window of the host's main
// window: it opens centred on it, the window manager keeps it above it (and knows it as its
// dialog), and its frame keeps it going to the task bar and coming back together with it.
class QtAddInWindows final : public AddInWindows {
 public:
  void showPracticeKeyboard(ModuleState& module, host::Application& app, AddInHistory& history) override {
    KeysWindowServices services{systemClock(), systemRandom()};
    services.history = &history.recorder(app, module.session);
    // F2: the Progress window over the practice window. Weak-key lines asked for there are added
    // once it has closed; the practice window then goes on with them.
    services.showProgress = [&module, &app, &history](QWidget* owner) {
      const std::string weak = runProgress(module, app, history, owner);
      return !weak.empty() && history.addWeakKeyLines(app, module.session, weak, systemRandom()).has_value();
    };
    frmKeys window(module, app, std::move(services), owner(app));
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
  std::string showProgress(ModuleState& module, host::Application& app, AddInHistory& history) override {
    return runProgress(module, app, history, owner(app));
  }

 private:
  static QWidget* owner(host::Application& app) { return ownerWidget(app.mainWindowId()); }

  // Shows the Progress window modally over `parent`; returns the weak characters the learner asked
  // to practise, empty when none.
  static std::string runProgress(ModuleState& module, host::Application& app, AddInHistory& history,
                                 QWidget* parent) {
    // Sessions still waiting in memory are written first, so that the window shows every one.
    std::string fault = history.flushForReading(app, module.session);
    HistoryStore store;
    if (!store.open(history.recorder(app, module.session).path()) && fault.empty()) {
      fault = "The practice history could not be opened.";
    }
    std::string weak;
    frmProgress window(store, parent, [&weak](const std::string& chars) { weak = chars; });
    window.setDatabaseFault(fault);
    window.exec();
    return weak;
  }
};

}  // namespace

std::unique_ptr<AddInWindows> makeQtAddInWindows() { return std::make_unique<QtAddInWindows>(); }

}  // namespace quillow
