// An add-in for the host's tests. It writes every event it receives to the host's settings store
// (section kRecorderSection, value "Events", events separated by ";"), and on connection puts a bar
// "Recorder" with two buttons into the current customization context and a command "Recorder
// Command" (tag "RecMenu") on the Tools menu, which it deletes when the user removes it. A click on the
// button tagged "Slow" keeps the handler busy in a nested event loop for a moment, as a modal window
// would; a click on the menu command puts a notice into the host's status bar.
#include <QEventLoop>
#include <QTimer>

#include "hostapi/AddInObject.h"

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Quillow Tests\\Recorder";

class Recorder final : public quillow::host::AddInObject {
 public:
  void OnConnection(quillow::host::Application& app, const quillow::host::AddInInstance& instance) override {
    app_ = &app;
    progId_ = instance.progId().value_or("?");
    log("connect:" + progId_);
    auto bar = app.commandBar("Recorder");
    if (!bar) {
      bar = app.addCommandBar("Recorder", false);
      if (bar) {
        bar->setVisible(true);
        bar->setPosition(1);
      }
    }
    command_ = app.addMenuCommand("Tools");
    if (command_) {
      command_->setCaption("Recorder Command");
      command_->setTag("RecMenu");
      command_->setOnAction("!<" + progId_ + ">");
    }
    if (!bar) return;
    for (const char* tag : {"Rec1", "Slow"}) {
      auto b = bar->findControl(tag);
      if (!b) b = bar->addButton();
      if (!b) continue;
      b->setFaceId(64);
      b->setTag(tag);
      b->setTooltipText(tag);
      b->setOnAction("!<" + progId_ + ">");
    }
  }
  void OnDisconnection(int mode) override {
    log("disconnect:" + std::to_string(mode));
    if (mode == 1 && command_) command_->remove();
    command_.reset();
    app_ = nullptr;
  }
  void OnAddInsUpdate() override { log("update"); }
  void OnStartupComplete() override { log("startup"); }
  void OnBeginShutdown() override { log("shutdown"); }
  void OnButtonClick(const std::shared_ptr<quillow::host::CommandBarButton>&, const std::string& tag) override {
    log("click:" + tag);
    if (tag == "RecMenu") app_->showStatus("Recorder was here");
    if (tag == "Slow") {
      QEventLoop loop;
      QTimer::singleShot(300, &loop, &QEventLoop::quit);
      loop.exec();
      log("clicked:" + tag);
    }
  }

 private:
  void log(const std::string& event) {
    if (!app_) return;
    const std::string before = app_->privateProfileString("", kSection, "Events").value_or("");
    app_->setPrivateProfileString("", kSection, "Events", before + event + ";");
  }
  quillow::host::Application* app_ = nullptr;
  std::string progId_;
  std::shared_ptr<quillow::host::CommandBarButton> command_;
};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int quillow_addin_interface_version() { return quillow::host::kAddInInterfaceVersion; }
EXPORT quillow::host::AddInObject* quillow_addin_create(const char* progId) {
  return std::string(progId) == "Test.Recorder" ? new Recorder : nullptr;
}
EXPORT void quillow_addin_destroy(quillow::host::AddInObject* addIn) { delete addIn; }
