/*
 * Implements the fuzz targets' shared helpers: fail prints a broken invariant and aborts,
 * ScratchFolder makes one folder per process on first use and removes it when static objects are
 * destroyed at a normal exit, and printable escapes input bytes for failure messages.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace quillow::fuzz {

void fail(const char* file, int line, const char* condition, const std::string& context) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  %s\n", file, line, condition, context.c_str());
  std::fflush(stderr);
  std::abort();
}

ScratchFolder& ScratchFolder::instance() {
  static ScratchFolder folder;
  return folder;
}

ScratchFolder::ScratchFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base = "/dev/shm";
  if (const char* chosen = std::getenv("QUILLOW_FUZZ_SCRATCH")) {
    base = chosen;
    // An error here is not checked: the create_directories below fails for the full path as well
    // and reports it.
    fs::create_directories(base, ec);
  } else if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
    base = fs::temp_directory_path();
  }
  // The process id keeps parallel fuzzing processes out of each other's files.
  const fs::path dir = base / ("quillow-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(dir, ec);
  if (ec) fail(__FILE__, __LINE__, "create_directories", dir.string() + ": " + ec.message());
  folder_ = dir.string() + "/";
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ScratchFolder::write(std::string_view name, std::string_view content) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) fail(__FILE__, __LINE__, "write", path(name));
}

void ScratchFolder::remove(std::string_view name) const {
  std::error_code ec;
  std::filesystem::remove(path(name), ec);
}

std::string printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped too, so every backslash in the output begins an escape; byte 0x0A
    // becomes \x0A.
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  // For 300 bytes with the default limit of 200, the first 200 appear, then "... (300 bytes)".
  if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

}  // namespace quillow::fuzz
