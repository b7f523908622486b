#pragma once
// The practice window without a window, for the fuzz targets: the engine wired to the fake view,
// keyboard and host of the unit tests, with its add-in folder in the scratch folder. The window can
// be closed and opened again as often as a run wants; the module state outlives it, as it does in
// the add-in.
#include <memory>
#include <string>

#include "engine/practice.h"
#include "fake_host.h"
#include "fakes.h"
#include "settings/options.h"
#include "support.h"

namespace quillow::fuzz {

class PracticeWindow {
 public:
  explicit PracticeWindow(RandomSource& random)
      : random_(random), options(host, module.session) {
    host.setValue("InstallPath", ScratchFolder::instance().folder());
  }

  // A new window on the module state, initialised as the window's first showing does.
  void open() {
    replaceWindow();
    practice->Initialise([this](std::string_view name) { return keyboard->byName(name); });
  }

  // A new window whose list `list` is set up directly, without the settings or the catalogue.
  void setUpDirectly(int list) {
    replaceWindow();
    buildKeyTable(module.keyTable, module.letters, [this](std::string_view name) { return keyboard->byName(name); });
    module.session.listNumber = static_cast<std::int16_t>(list);
    practice->SetUpList();
  }

  // Key label k (1..96) of the current window.
  testing::FakeLabel& key(int k) {
    return *keyboard->labels.at(kKeyTableEntries[static_cast<std::size_t>(k - 1)].label);
  }

  RandomSource& random_;
  testing::FakeHost host;
  std::unique_ptr<testing::FakeKeyboard> keyboard;
  ModuleState module;
  testing::FakeClock clock;
  testing::FakeWaiter waiter;
  testing::FakeSound sound;
  COptions options;
  std::unique_ptr<testing::FakeView> view;
  std::unique_ptr<Practice> practice;

 private:
  // The old window is gone before the new one starts, as with a modal window shown again: its
  // labels go with it, and the new one is drawn in the normal colours.
  void replaceWindow() {
    practice.reset();
    module.keyTable.clear();
    view = std::make_unique<testing::FakeView>();
    keyboard = std::make_unique<testing::FakeKeyboard>();
    practice = std::make_unique<Practice>(module, *view, options,
                                          PracticeServices{clock, waiter, sound, random_});
    view->onSelectionChanged = [this] { practice->ListChanged(); };
    view->onClose = [this] { practice->Close(); };
  }
};

}  // namespace quillow::fuzz
