#include "hostapp/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

#include "platform/qt/file_names.h"

namespace quillow::hostapp {
namespace {

// Environment values and paths are kept as the system's bytes: a home folder whose name is not
// valid UTF-8 must lead to that folder, not to a look-alike made from its decoded name.
QByteArray home() {
  QByteArray h = qgetenv("HOME");
  if (h.isEmpty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  return h;
}

QByteArray absolute(QByteArray path) {
  if (!path.startsWith('/')) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) path = QByteArray(buf) + '/' + path;
  }
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

}  // namespace

HostProfile HostProfile::fromEnvironment() {
  QByteArray folder = qgetenv("QUILLOW_HOST_PROFILE");
  if (folder.isEmpty()) {
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = home() + "/.config";
    folder = config + "/quillow-host";
  }
  folder = absolute(folder);
  // Made now: a folder whose name Qt cannot spell is reached through its parent, which must exist.
  platform::makeFolders(folder);
  const QString name = platform::qtFileName(folder);
  return HostProfile{name.startsWith(QLatin1String("/proc/self/fd/")) ? name : QDir::cleanPath(name)};
}

QByteArray defaultAddInFolder() {
  QByteArray data = qgetenv("XDG_DATA_HOME");
  if (data.isEmpty()) data = home() + "/.local/share";
  return absolute(data + "/quillow");
}

}  // namespace quillow::hostapp
