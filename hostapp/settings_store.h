#pragma once
// The host's per-user settings store: named text values under key paths, kept in one INI file.
//
// A key path is written the way the add-ins name it, "HKEY_CURRENT_USER\Software\...": each
// backslash-separated part becomes one group of the file. The empty value name is the key's
// default value; the file keeps it under the reserved name "@" (a value really named "@..." is
// stored with one more "@" in front, so both can exist). Group and value names may hold any
// character; "/", "\" and "%" are escaped in the file.
//
// Every write goes to disk at once. A file that cannot be written (read-only, full disk, its lock
// kept by another process for more than half a second) refuses the write: the value stays what it
// was, the old file is left exactly as it was, and the caller is told. Reading keeps working.
#include <optional>
#include <string>
#include <string_view>

#include <QSettings>
#include <QString>
#include <QStringList>

namespace quillow::hostapp {

class SettingsStore {
 public:
  explicit SettingsStore(const QString& file);

  QString fileName() const { return settings_.fileName(); }

  // The value's text; empty when there is no such value.
  std::string read(std::string_view keyPath, std::string_view name);
  bool contains(std::string_view keyPath, std::string_view name);
  bool write(std::string_view keyPath, std::string_view name, std::string_view value);
  // Removes a key with all its values and subkeys.
  bool removeKey(std::string_view keyPath);
  // The names of the subkeys of a key, as they were written.
  QStringList subkeys(std::string_view keyPath);

  // Whether writes can reach the file.
  bool writable() const { return settings_.isWritable(); }

  // The file's spelling of a key path and of a value name.
  static QString groupFor(std::string_view keyPath);
  static QString entryFor(std::string_view name);

 private:
  bool commit();
  QSettings settings_;
};

}  // namespace quillow::hostapp
