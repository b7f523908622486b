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
//
// Opening the file: a UTF-8 byte-order mark and comment lines beginning with "#" or ";" are read
// without complaint (the file is rewritten once without the mark, "#" comments kept as ";" ones). A
// file that still cannot be parsed is not written over line by line: it is renamed aside to
// "settings.ini.unreadable-YYYYMMDD-HHMMSS" and a fresh store is started; notice() says so once. A
// FIFO, device or folder in place of the file is never opened (it could block the host): the store
// starts empty, refuses every write and leaves that thing alone, and notice() says so.
//
// Values are text; a value whose bytes are not valid UTF-8 (a path in a folder named under another
// locale) is kept byte for byte and read back unchanged.
#include <memory>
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

  // The file as given (for Qt's file classes), and as a person reads it.
  QString fileName() const { return file_; }
  QString displayName() const;
  // What went wrong opening the file, to be told to the user once; empty when nothing did.
  const QString& notice() const { return notice_; }

  // The value's text; empty when there is no such value.
  std::string read(std::string_view keyPath, std::string_view name);
  bool contains(std::string_view keyPath, std::string_view name);
  bool write(std::string_view keyPath, std::string_view name, std::string_view value);
  // Removes a key with all its values and subkeys.
  bool removeKey(std::string_view keyPath);
  // The names of the subkeys of a key, as they were written.
  QStringList subkeys(std::string_view keyPath);

  // Whether writes can reach the file.
  bool writable() const { return usable_ && settings_->isWritable(); }

  // The file's spelling of a key path and of a value name.
  static QString groupFor(std::string_view keyPath);
  static QString entryFor(std::string_view name);

 private:
  void open();
  void reopen();
  bool prepareFile();
  bool commit();
  bool writableNow();

  QString file_;
  std::unique_ptr<QSettings> settings_;
  bool usable_ = true;
  QString notice_;
};

}  // namespace quillow::hostapp
