#pragma once
// The tests' in-memory host (tests/fakes) where the practice windows run without the real host (the
// rendering tool, the window benchmark): the windows ask the host only for their settings.
#include <string>

#include "fake_host.h"

namespace quillow::tools {

class MemoryHost final : public testing::FakeHost {
 public:
  // A setting of the per-user store.
  void setSetting(const std::string& section, const std::string& key, const std::string& value) {
    store[section][key] = value;
  }
};

}  // namespace quillow::tools
