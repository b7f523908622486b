#pragma once
// The practice window without a window, for the fuzz targets: the engine wired to the fake view,
// keyboard and host of the unit tests, with its add-in folder in the scratch folder. The window can
// be closed and opened again as often as a run wants; the module state outlives it, as it does in
// the add-in.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/practice.h"
#include "tests/support/fake_host.h"
#include "tests/support/engine_fakes.h"
#include "settings/options.h"
#include "support.h"

namespace quillow::fuzz {

// The drawn keyboard, built once per process: building it takes longer than most runs. Every
// window starts from it in the normal colours, as a newly drawn one would.
class Keyboard {
 public:
  static Keyboard& instance() {
    static Keyboard keyboard;
    return keyboard;
  }
  KeyLabel* byName(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  testing::FakeLabel& key(int k) const { return *keys_[static_cast<std::size_t>(k)]; }
  void redraw() {
    for (auto& [name, label] : fake_.labels) {
      label->setForeColor(colors::kButtonText);
      label->setBackColor(colors::kButtonFace);
      label->foreHistory.clear();
      label->backHistory.clear();
    }
  }

 private:
  Keyboard() {
    for (auto& [name, label] : fake_.labels) byName_.emplace(name, label.get());
    for (int k = 1; k <= kKeyTableSize; ++k) {
      keys_[static_cast<std::size_t>(k)] =
          fake_.labels.at(kKeyTableEntries[static_cast<std::size_t>(k - 1)].label).get();
    }
  }
  testing::FakeKeyboard fake_;
  std::unordered_map<std::string_view, testing::FakeLabel*> byName_;
  std::array<testing::FakeLabel*, kKeyTableSize + 1> keys_{};
};

class PracticeWindow {
 public:
  explicit PracticeWindow(RandomSource& random)
      : random_(random), options(host, module.session) {
    host.setValue("InstallPath", ScratchFolder::instance().folder());
  }

  // A new window on the module state, initialised as the window's first showing does.
  void open() {
    replaceWindow();
    practice->Initialise(labelByName());
  }

  // A new window whose list `list` is set up directly, without the settings or the catalogue.
  void setUpDirectly(int list) {
    replaceWindow();
    buildKeyTable(module.keyTable, module.letters, labelByName());
    module.session.listNumber = static_cast<std::int16_t>(list);
    practice->SetUpList();
  }

  // Key label k (1..96) of the current window.
  testing::FakeLabel& key(int k) { return Keyboard::instance().key(k); }

  RandomSource& random_;
  testing::FakeHost host;
  ModuleState module;
  testing::FakeClock clock;
  testing::FakeWaiter waiter;
  testing::FakeSound sound;
  COptions options;
  std::unique_ptr<testing::FakeView> view;
  std::unique_ptr<Practice> practice;

 private:
  static std::function<KeyLabel*(std::string_view)> labelByName() {
    return [](std::string_view name) { return Keyboard::instance().byName(name); };
  }
  // The old window is gone before the new one starts, as with a modal window shown again: its
  // labels go with it, and the new one is drawn in the normal colours.
  void replaceWindow() {
    practice.reset();
    module.keyTable.clear();
    Keyboard::instance().redraw();
    view = std::make_unique<testing::FakeView>();
    practice = std::make_unique<Practice>(module, *view, options,
                                          PracticeServices{clock, waiter, sound, random_});
    view->onSelectionChanged = [this] { practice->ListChanged(); };
    view->onClose = [this] { practice->Close(); };
  }
};

}  // namespace quillow::fuzz
