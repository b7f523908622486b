#include "platform/textfile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillow::textfile {
namespace {

bool writeFully(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a write should land in: the target of a symbolic link, or the path itself.
std::string resolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) != nullptr) return buf;
  }
  return path;
}

// Rewrites an existing file through its own inode. The room the new content needs is reserved
// before the first byte is overwritten, so a full disk refuses the save with the old content still
// whole; what remains (an I/O error half-way) is put right by writing the old content back.
bool rewriteInPlace(const std::string& target, std::string_view content) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string old;
  old.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t n = ::pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != old.size()) {
    // Without the old content there is nothing to fall back on: leave the file as it is.
    ::close(fd);
    return false;
  }
  if (content.size() > old.size()) {
    const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(content.size()));
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
      // Give back whatever part of the reservation was made; the old bytes were never touched.
      if (::ftruncate(fd, static_cast<off_t>(old.size())) != 0) {
        // nothing more can be done: the file still begins with its old content
      }
      ::close(fd);
      return false;
    }
  }
  const auto writeAt0 = [fd](std::string_view data) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeFully(fd, data) &&
           ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  };
  const bool ok = writeAt0(content);
  if (!ok) writeAt0(old);
  if (::close(fd) != 0) return false;
  return ok;
}

}  // namespace

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readAll(const std::string& path, std::string& out, const ChunkReader& reader) {
  out.clear();
  const int fd = openRegularFile(path);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = reader ? static_cast<ssize_t>(reader(fd, buf, sizeof buf)) : ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> readLines(const std::string& path, const ChunkReader& reader, bool* complete) {
  std::string content;
  const bool whole = readAll(path, content, reader);
  if (complete != nullptr) *complete = whole;
  return splitLines(content);
}

bool replace(const std::string& path, std::string_view content) {
  const std::string target = resolveTarget(path);
  removeStaleTemporaries(target);
  // A file its owner made read-only is not ours to replace. The rename below would not check the
  // file's own permission bits, so ask the way an ordinary write would.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return false;
  const auto slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmp = dir + (dir.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";

  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    // A folder we may not create files in, holding a file we may write: the file can only be
    // rewritten where it is.
    if ((errno == EACCES || errno == EPERM) && ::access(target.c_str(), W_OK) == 0) {
      return rewriteInPlace(target, content);
    }
    return false;
  }
  bool ok = writeFully(fd, content);
  struct stat st {};
  if (ok && ::stat(target.c_str(), &st) == 0) {
    ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  } else if (ok) {
    // A new file gets the mode any program's new file gets, not the temporary file's private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here no longer endangers either version.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

Stamp stamp(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.changedSeconds = st.st_mtim.tv_sec;
  s.changedNanoseconds = st.st_mtim.tv_nsec;
  return s;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Regular files only, and what interrupted saves leave behind

namespace {

// When this process started, in seconds since the epoch (boot time plus the start tick the kernel
// keeps for the process). A temporary file changed before then cannot belong to a save of ours.
std::time_t processStart() {
  static const std::time_t start = [] {
    const std::time_t now = std::time(nullptr);
    std::FILE* stat = std::fopen("/proc/self/stat", "re");
    if (!stat) return now;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, stat);
    std::fclose(stat);
    buf[n] = '\0';
    // The command name in parentheses may hold spaces; the fields are counted after its last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p) return now;
    unsigned long long ticks = 0;
    for (int field = 3; field <= 22 && p; ++field) {
      p = std::strchr(p + 1, ' ');
      if (p && field == 22) ticks = std::strtoull(p + 1, nullptr, 10);
    }
    unsigned long long boot = 0;
    if (std::FILE* s = std::fopen("/proc/stat", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, s)) {
        if (std::strncmp(line, "btime ", 6) == 0) boot = std::strtoull(line + 6, nullptr, 10);
      }
      std::fclose(s);
    }
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (boot == 0 || ticks == 0 || hz <= 0) return now;
    return static_cast<std::time_t>(boot + ticks / static_cast<unsigned long long>(hz));
  }();
  return start;
}

// Six letters and digits, as mkstemp and Qt fill in, and not a plain lower-case word.
bool isTemporarySuffix(std::string_view s) {
  if (s.size() != 6) return false;
  bool mixed = false;
  for (const char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    if (!std::islower(static_cast<unsigned char>(c))) mixed = true;
  }
  return mixed;
}

}  // namespace

bool isRegularFile(const std::string& path) { return exists(path); }

int openRegularFile(const std::string& path) {
  if (path.empty()) return -1;
  // Looked at first, so that a device is never opened at all (opening some has side effects); then
  // opened without waiting and looked at again, in case the name was swapped in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

void removeStaleTemporaries(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::time_t started = processStart();
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry(e->d_name);
    std::string_view rest = entry;
    if (rest.starts_with('.')) rest.remove_prefix(1);
    if (!rest.starts_with(name) || rest.size() != name.size() + 7 || rest[name.size()] != '.') continue;
    if (!isTemporarySuffix(rest.substr(name.size() + 1))) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || st.st_mtime >= started) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace quillow::textfile
