#pragma once
// A temporary add-in folder, removed with the object, and the in-memory host whose settings point at
// it: what every suite, benchmark and tool that runs the add-in without the real host starts from.
// Plain C++, so that the core's suites and the fuzz targets use it as well as the window suites.
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/fake_host.h"

namespace quillow::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a final separator, as the add-in folder is stored; a file in it.
  std::string folder() const { return path_.string() + "/"; }
  std::string path(std::string_view name) const { return (path_ / name).string(); }
  // Replaces (or creates) file `name` with exactly `content`; false when it cannot be written.
  bool write(std::string_view name, std::string_view content) const;
  // The bytes of file `name`; empty when it cannot be read.
  std::string read(std::string_view name) const;
  // Copies the shipped list and sound files (*.txt, *.wav) of `dataFolder` into the folder.
  void copyShippedFiles(const std::string& dataFolder) const;

 private:
  std::filesystem::path path_;
};

// The folder and the host. The stored folder ends in a separator unless told otherwise (an installer
// may write it without one).
struct AddInFolder {
  TempFolder dir;
  FakeHost host;

  explicit AddInFolder(bool finalSeparator = true) {
    std::string stored = dir.folder();
    if (!finalSeparator) stored.pop_back();
    host.setValue("InstallPath", stored);
  }
};

}  // namespace quillow::testing
