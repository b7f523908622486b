/*
 * Linux helpers for the fault tests. enterPrivateMounts moves the process into a mount namespace
 * of its own, through a user namespace when it lacks privilege. Only after that succeeds can Tmpfs
 * mount a size-limited tmpfs on a temporary directory, switch it between read-only and writable,
 * and fill it with a hidden file down to a chosen free space; otherwise every Tmpfs call returns
 * false. Helper and runHelper let the test binary start itself again with "--helper role args" and
 * talk line by line to a registered role. runProgram runs any program under a timeout.
 */
#include "fault_rig.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace quillow::faults {
namespace {

// The filler's leading dot hides it from ordinary listings; files() still lists hidden files and
// removes this name explicitly.
constexpr const char* kFiller = ".filler";

// Set only once the namespace is entered and made private; whyNot keeps the reason for the last
// failure.
bool entered = false;
QString whyNot = QStringLiteral("the private mount table was never set up");

// A single write: a short write counts as failure, since /proc map files take the whole text in
// one write.
bool writeProcFile(const char* path, const QByteArray& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
  ::close(fd);
  return ok;
}

QString errnoText(const char* what) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// A function-local static, so the map exists on first use, whenever registerHelper is first
// called.
std::map<QString, HelperRole>& helpers() {
  static std::map<QString, HelperRole> roles;
  return roles;
}

// Repeats after partial writes and EINTR. On any other error it returns false with errno
// untouched, which fill relies on to tell ENOSPC apart.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool enterPrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Not allowed to as we are: as the root of a user namespace of our own we may.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      whyNot = errnoText("neither a mount namespace nor a user namespace could be created");
      return false;
    }
    // On Linux, setgroups must be set to "deny" before an unprivileged process may write gid_map.
    // Each map makes id 0 inside stand for our single outside id.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
      whyNot = errnoText("the user namespace could not be mapped");
      return false;
    }
  }
  // Mounts made from now on must not travel back into the namespace we came from.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    whyNot = errnoText("the mount table could not be made private");
    return false;
  }
  entered = true;
  return true;
}

bool privateMounts() { return entered; }
QString whyNoPrivateMounts() { return whyNot; }

Tmpfs::Tmpfs(int sizeKiB) {
  if (!entered || !dir_.isValid()) return;
  // The size is given in KiB: Tmpfs(64) asks for "size=64k".
  const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k";
  mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData()) == 0;
}

Tmpfs::~Tmpfs() {
  // A lazy detach lets the unmount succeed even if a file inside is still open.
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool Tmpfs::remount(bool readOnly) {
  if (!mounted_) return false;
  // The remount passes the same nosuid and nodev flags as the mount; only MS_RDONLY differs
  // between the two modes.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, flags, nullptr) == 0;
}

bool Tmpfs::remountReadOnly() { return remount(true); }
bool Tmpfs::remountWritable() { return remount(false); }

bool Tmpfs::fill(qint64 leaveBytes) {
  if (!mounted_) return false;
  const QByteArray path = QFile::encodeName(filePath(QLatin1String(kFiller)));
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Whole pages while they fit, then single bytes, so that not even the last page has room left.
  static const QByteArray page(4096, 'f');
  while (writeAll(fd, page.constData(), static_cast<size_t>(page.size()))) {
  }
  // The disk counts as full only if the writes stopped for lack of space, not for some other
  // error.
  bool full = errno == ENOSPC;
  while (full && writeAll(fd, "f", 1)) {
  }
  full = full && errno == ENOSPC;
  if (full && leaveBytes > 0) {
    struct stat st {};
    // Free space is given back in whole pages, rounded up: 4096 bytes truncate one page off the
    // filler, 4097 truncate two. With leaveBytes of 0 the disk stays full.
    const qint64 pages = (leaveBytes + 4095) / 4096;
    full = ::fstat(fd, &st) == 0 && st.st_size >= pages * 4096 &&
           ::ftruncate(fd, st.st_size - pages * 4096) == 0;
  }
  ::close(fd);
  return full;
}

// Deleting the filler gives all its space back; this returns false if there is no filler to
// remove.
bool Tmpfs::unfill() { return QFile::remove(filePath(QLatin1String(kFiller))); }

qint64 Tmpfs::freeBytes() const {
  struct statvfs st {};
  if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0) return -1;
  // Space available to unprivileged writers, in bytes; -1 if statvfs fails.
  return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

QStringList Tmpfs::files() const {
  QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  names.removeAll(QLatin1String(kFiller));
  return names;
}

// Maps each file name in the folder, hidden ones included, to its full contents.
std::map<QString, QByteArray> snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    files[name] = readBytes(dir.filePath(name));
  }
  return files;
}

void registerHelper(const QString& role, HelperRole run) { helpers()[role] = std::move(run); }

int runHelper(int argc, char** argv) {
  // -1 means this is not a helper run, so main can carry on as a test; 2 means the role was never
  // registered; otherwise the role's own return value.
  if (argc < 3 || std::strcmp(argv[1], "--helper") != 0) return -1;
  const auto it = helpers().find(QString::fromLocal8Bit(argv[2]));
  if (it == helpers().end()) return 2;
  QStringList args;
  for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return it->second(args);
}

Helper::Helper(const QString& role, const QStringList& args, const QProcessEnvironment& env) {
  process_.setProcessEnvironment(env);
  // Starts this same executable as the child, which runHelper in its main dispatches to the role.
  process_.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--helper"), role} + args);
  process_.waitForStarted(10000);
}

Helper::~Helper() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

// The timeout covers the whole wait, not each chunk. The result is a trimmed line, or empty if
// time ran out or the child ended without a complete line.
QByteArray Helper::readLine(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!process_.canReadLine()) {
    const qint64 left = ms - waited.elapsed();
    if (left <= 0 || process_.state() == QProcess::NotRunning) return process_.canReadLine() ? process_.readLine().trimmed() : QByteArray();
    process_.waitForReadyRead(static_cast<int>(left));
  }
  return process_.readLine().trimmed();
}

QByteArray Helper::ask(const QByteArray& line, int ms) {
  // Each ask sends one newline-terminated line, then waits up to ms for the write and up to ms
  // again for the reply.
  process_.write(line + '\n');
  process_.waitForBytesWritten(ms);
  return readLine(ms);
}

bool Helper::finish(int ms) {
  // Closing the child's input is the signal to end. Success needs a normal exit with code 0 within
  // ms; otherwise the child is killed.
  process_.closeWriteChannel();
  if (!process_.waitForFinished(ms)) {
    process_.kill();
    process_.waitForFinished(5000);
    return false;
  }
  return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

RunResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env, int ms) {
  RunResult result;
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  // A program that never starts leaves the result as default-constructed.
  if (!p.waitForStarted(10000)) return result;
  if (!p.waitForFinished(ms)) {
    result.timedOut = true;
    p.kill();
    p.waitForFinished(5000);
  } else if (p.exitStatus() == QProcess::NormalExit) {
    result.exitCode = p.exitCode();
  }
  result.out = p.readAllStandardOutput();
  result.err = p.readAllStandardError();
  return result;
}

}  // namespace quillow::faults
