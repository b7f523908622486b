/*
 * Turns system byte paths into names that Qt's file classes accept, and turns those names back. A
 * path whose bytes survive Qt's decode and encode round trip is passed unchanged. Otherwise the
 * path's folder is opened once with O_PATH, and the /proc/self/fd entry of that descriptor stands
 * in for it. A process-wide table under one mutex records each held folder both by path and by
 * descriptor. qtFileName uses it to reuse a descriptor, and nativeFileName uses it to restore the
 * original bytes. Descriptors are never closed.
 */
#include "platform/qt/file_names.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace quillow::platform {
namespace {

constexpr char kFdPrefix[] = "/proc/self/fd/";

struct HeldFolders {
  std::mutex mutex;
  std::map<QByteArray, int> byPath;  // folder path -> descriptor
  std::map<int, QByteArray> byFd;
};

HeldFolders& held() {
  static HeldFolders* folders = new HeldFolders;  // kept to the end: the names must stay valid
  return *folders;
}

bool roundTrips(const QByteArray& bytes) { return QFile::encodeName(QFile::decodeName(bytes)) == bytes; }

}  // namespace

QString qtFileName(const QByteArray& path) {
  if (roundTrips(path)) return QFile::decodeName(path);
  const qsizetype slash = path.lastIndexOf('/');
  // "a/b" gives folder "a", "/x" (slash at 0) gives "/", and "x" (no slash, -1) gives "." with the
  // whole path as the leaf.
  const QByteArray folder = slash <= 0 ? (slash == 0 ? QByteArray("/") : QByteArray(".")) : path.left(slash);
  const QByteArray leaf = path.mid(slash + 1);
  if (!roundTrips(leaf)) return QFile::decodeName(path);
  HeldFolders& h = held();
  const std::lock_guard<std::mutex> lock(h.mutex);
  auto it = h.byPath.find(folder);
  if (it == h.byPath.end()) {
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return QFile::decodeName(path);
    it = h.byPath.emplace(folder, fd).first;
    h.byFd.emplace(fd, folder);
  }
  QString name = QLatin1String(kFdPrefix) + QString::number(it->second);
  if (!leaf.isEmpty()) name += QLatin1Char('/') + QFile::decodeName(leaf);
  return name;
}

QString qtFileName(const std::string& path) {
  return qtFileName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QByteArray nativeFileName(const QString& qtName) {
  const QByteArray bytes = QFile::encodeName(qtName);
  if (!bytes.startsWith(kFdPrefix)) return bytes;
  const qsizetype start = qsizetype(sizeof kFdPrefix) - 1;
  qsizetype end = start;
  while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
  // sizeof counts the terminating NUL, so `start` is the prefix length, 14. "/proc/self/fd/7" and
  // "/proc/self/fd/7/x" are accepted, but "/proc/self/fd/7x" and descriptors not in the table come
  // back unchanged.
  if (end == start || (end < bytes.size() && bytes[end] != '/')) return bytes;
  const int fd = bytes.mid(start, end - start).toInt();
  HeldFolders& h = held();
  const std::lock_guard<std::mutex> lock(h.mutex);
  const auto it = h.byFd.find(fd);
  if (it == h.byFd.end()) return bytes;
  return it->second + bytes.mid(end);
}

QString displayName(const QString& qtName) { return QFile::decodeName(nativeFileName(qtName)); }

bool makeFolders(const QByteArray& path) {
  if (path.isEmpty()) return false;
  struct stat st {};
  for (qsizetype i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const QByteArray part = path.left(i);
    if (::stat(part.constData(), &st) == 0) continue;
    // EEXIST is tolerated in case the folder appears between stat and mkdir. The final stat then
    // decides whether a folder really stands there.
    if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) return false;
  }
  return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace quillow::platform
