#pragma once
// What the practice keyboard runs on in a test: an add-in folder in a temporary directory, the
// in-memory host pointing at it, and the engine's services as fakes. Each suite stores the switches
// it wants on top.
#include <functional>
#include <memory>
#include <string>

#include "engine/practice.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"
#include "keyboard/frm_keys.h"

namespace quillow::testing {

struct KeysRig {
  AddInFolder addIn;
  TempFolder& dir = addIn.dir;
  FakeHost& host = addIn.host;
  ModuleState module;
  FakeClock clock;
  FakeWaiter waiter;
  FakeSound sound;
  ScriptedRandom random;
  // Given to the windows open() makes: where their messages go, and what F2 opens.
  MessageBoxService* messages = nullptr;
  std::function<bool(QWidget* owner)> progress;

  // The folder with a final separator, as it is stored; a file in it.
  std::string folder() const { return dir.folder(); }
  std::string path(const std::string& name) const { return dir.path(name); }
  void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }
  std::string read(const std::string& name) const { return dir.read(name); }

  // The practice keyboard on `list`, with the fake pause and sound unless it is to use its own (a
  // real nested event loop, the real player).
  std::unique_ptr<frmKeys> open(int list, bool ownPause = false, bool ownSound = false) {
    host.setValue("CurrentList", std::to_string(list));
    return std::make_unique<frmKeys>(module, host,
                                     KeysWindowServices{clock, random, ownPause ? nullptr : &waiter,
                                                        ownSound ? nullptr : &sound, messages, nullptr, progress});
  }

  // How often `key` of the add-in's section was written.
  int writesOf(const std::string& key) const {
    int n = 0;
    for (const std::string& k : host.writtenKeys()) n += k == key;
    return n;
  }
};

}  // namespace quillow::testing
