#pragma once
// A practice window without a window: the engine wired to a fake view, fake keyboard, fake host
// and scripted services, with list files in a temporary add-in folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/practice.h"
#include "fake_host.h"
#include "fakes.h"
#include "settings/options.h"

namespace quillow::testing {

class TempFolder {
 public:
  TempFolder() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("quillow-engine-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder with a final separator, as the add-in folder is stored.
  std::string folder() const { return path_.string() + "/"; }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

struct PracticeRig {
  TempFolder dir;
  FakeHost host;
  FakeKeyboard keyboard;
  ModuleState module;
  SessionState& state = module.session;
  FakeView view;
  FakeClock clock;
  FakeWaiter waiter;
  FakeSound sound;
  ScriptedRandom random;
  COptions options{host, module.session};
  Practice practice{module, view, options, {clock, waiter, sound, random}};

  PracticeRig() {
    host.setValue("InstallPath", dir.folder());
    buildKeyTable(module.keyTable, module.letters, [this](std::string_view n) { return keyboard.byName(n); });
    view.onSelectionChanged = [this] { practice.ListChanged(); };
    view.onClose = [this] { practice.Close(); };
    practice.FillListCatalogue();
  }

  FakeLabel& key(int k) { return keyboard.at(module.keyTable, k); }
  // List n as the user picks it from the list.
  void select(int n) { view.selectListIndex(n - 1); }
  // List n set up directly, as the window's first set-up does.
  void setUp(int n) {
    state.listNumber = static_cast<std::int16_t>(n);
    practice.SetUpList();
  }
  // Makes the next draw of drill `list` come up with `k` (which must be in the list's range), and
  // draws it.
  void aim(int list, int k) {
    random.push(drawFor(list, k));
    practice.ChooseNextKey(list);
  }
  // The random number that drill `list` turns into key k: the middle of k's slot, so that rounding
  // instead of truncating would give the next key.
  static double drawFor(int list, int k);
  std::string path(const std::string& name) const { return dir.folder() + name; }
};

inline double PracticeRig::drawFor(int list, int k) {
  struct Range {
    int n, first;
  };
  static constexpr Range kRanges[] = {{8, 1},  {12, 1}, {22, 1}, {31, 1},  {31, 1},
                                      {10, 32}, {37, 32}, {41, 1}, {31, 42}, {72, 1}};
  const Range r = kRanges[list - 1];
  return (k - r.first + 0.5) / r.n;
}

}  // namespace quillow::testing
