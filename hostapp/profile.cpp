#include "hostapp/profile.h"

#include <QDir>

namespace quillow::hostapp {
namespace {

QString fromEnv(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

}  // namespace

HostProfile HostProfile::fromEnvironment() {
  QString folder = fromEnv("QUILLOW_HOST_PROFILE");
  if (folder.isEmpty()) {
    QString config = fromEnv("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    folder = config + QStringLiteral("/quillow-host");
  }
  return HostProfile{QDir::cleanPath(QDir(folder).absolutePath())};
}

QString defaultAddInFolder() {
  QString data = fromEnv("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(data + QStringLiteral("/quillow"));
}

}  // namespace quillow::hostapp
