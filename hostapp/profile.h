#pragma once
// Where the host keeps its per-user files, and where add-ins are installed by default.
//
// The host profile folder is $QUILLOW_HOST_PROFILE when set, else $XDG_CONFIG_HOME/quillow-host,
// else ~/.config/quillow-host. It holds the settings store "settings.ini" and the normal template
// "Normal.dot". The folder is made if it is missing. A folder whose path is not valid UTF-8 is
// named the way platform/qt/file_names.h hands such paths to Qt.
#include <QByteArray>
#include <QString>

namespace quillow::hostapp {

struct HostProfile {
  QString folder;
  QString settingsFile() const { return folder + QStringLiteral("/settings.ini"); }
  QString normalTemplate() const { return folder + QStringLiteral("/Normal.dot"); }

  static HostProfile fromEnvironment();
};

// $XDG_DATA_HOME/quillow, else ~/.local/share/quillow, as the system's bytes (see
// platform/qt/file_names.h for handing it to Qt).
QByteArray defaultAddInFolder();

}  // namespace quillow::hostapp
