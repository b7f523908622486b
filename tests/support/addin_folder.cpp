/*
 * Creates a temporary directory for each object, named by process id and a serial count within the
 * process, and removes the whole tree in the destructor, ignoring errors. Files are written and
 * read in binary mode so bytes pass unchanged, and copyShippedFiles copies only regular .txt and
 * .wav files, overwriting any that exist and ignoring failures.
 */
#include "tests/support/addin_folder.h"

#include <fstream>
#include <iterator>

#include <unistd.h>

namespace quillow::testing {

TempFolder::TempFolder() {
  // The process id keeps separate processes apart, and the static serial keeps folders within one
  // process apart.
  static int serial = 0;
  path_ = std::filesystem::temp_directory_path() /
          ("quillow-addin-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

bool TempFolder::write(std::string_view name, std::string_view content) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream state shows whether the open or the write failed.
  return static_cast<bool>(out);
}

std::string TempFolder::read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void TempFolder::copyShippedFiles(const std::string& dataFolder) const {
  std::error_code ec;
  // With ec, a missing dataFolder gives an empty loop instead of throwing, and failed copies are
  // likewise ignored.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".txt" || ext == ".wav")) {
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
  }
}

}  // namespace quillow::testing
