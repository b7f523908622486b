#pragma once
// File names between the system and Qt. A path on this system is a string of bytes; Qt's file
// classes take a QString and turn it into bytes as UTF-8, so a folder whose name is not valid UTF-8
// (a home folder made under another locale) cannot be named to them directly: the bytes come back
// changed, and a different folder would be read, created or written. Such a path is handed to Qt
// through a descriptor of its folder held open for the life of the process
// ("/proc/self/fd/N/name"), which names the very same folder whatever bytes its path holds.
#include <string>

#include <QByteArray>
#include <QString>

namespace quillow::platform {

// A name for Qt's file classes (QFile, QSaveFile, QSettings, QLibrary, QUrl::fromLocalFile) that
// reaches the file at the system path `path`. For a path that is valid UTF-8 it is the path itself.
// Otherwise the folder part must exist (make it first with makeFolders); when it does not, or when
// the last part of the path is itself not UTF-8, the nearest Qt can do is returned.
QString qtFileName(const QByteArray& path);
QString qtFileName(const std::string& path);

// The system path that a name given by qtFileName (or any other QString path) stands for.
QByteArray nativeFileName(const QString& qtName);

// The path as a person reads it in a message: invalid bytes are shown as replacement characters.
QString displayName(const QString& qtName);

// Creates the folder `path` and the folders above it that are missing (like mkdir -p). True when
// the folder exists afterwards.
bool makeFolders(const QByteArray& path);

}  // namespace quillow::platform
