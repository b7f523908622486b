#pragma once
// A practice window without a window: the engine wired to a fake view, fake keyboard, fake host
// and scripted services, with list files in a temporary add-in folder.
#include <string>

#include "engine/practice.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"
#include "settings/options.h"

namespace quillow::testing {

struct PracticeRig {
  AddInFolder addIn;
  TempFolder& dir = addIn.dir;
  FakeHost& host = addIn.host;
  FakeKeyboard keyboard;
  ModuleState module;
  SessionState& state = module.session;
  FakeView view;
  FakeClock clock;
  FakeWaiter waiter;
  FakeSound sound;
  ScriptedRandom random;
  RecordingSink history;
  COptions options{host, module.session};
  Practice practice{module, view, options, {clock, waiter, sound, random, &history}};

  PracticeRig() {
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
