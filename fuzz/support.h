#pragma once
// What the fuzz targets share: a broken invariant stops the run with a message, and a scratch
// add-in folder that lives as long as the fuzzing process.
#include <string>
#include <string_view>

namespace quillow::fuzz {

// Prints the failed condition with its context and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* file, int line, const char* condition, const std::string& context);

#define QUILLOW_FUZZ_CHECK(cond, context)                                         \
  do {                                                                            \
    if (!(cond)) ::quillow::fuzz::fail(__FILE__, __LINE__, #cond, (context));     \
  } while (false)

// A folder of our own for the list and content files, on a memory file system when there is one:
// every input writes files there, and the atomic replace syncs them to disk. Removed at exit; a
// run that aborts leaves it, so a script can name the place with QUILLOW_FUZZ_SCRATCH and clear it.
class ScratchFolder {
 public:
  static ScratchFolder& instance();
  // The folder with a final separator, as the add-in folder is stored in the settings.
  const std::string& folder() const { return folder_; }
  std::string path(std::string_view name) const { return folder_ + std::string(name); }
  // Replaces (or creates) file `name` with exactly `content`.
  void write(std::string_view name, std::string_view content) const;
  void remove(std::string_view name) const;

 private:
  ScratchFolder();
  ~ScratchFolder();
  std::string folder_;
};

// Text for the failure message: printable bytes as they are, others as \xNN, cut after `limit`.
std::string printable(std::string_view bytes, std::size_t limit = 200);

}  // namespace quillow::fuzz
