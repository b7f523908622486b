#include "hostapp/settings_store.h"

#include <QLockFile>

namespace quillow::hostapp {
namespace {

// Every write takes the file's lock, which another host on the same profile holds only for the few
// milliseconds of its own write. QSettings waits for it without limit, so a process that holds it
// and hangs would freeze this host with it: the lock is tried first, for a bounded time, and a write
// that cannot have it is refused like a write to a read-only file.
constexpr int kLockWaitMs = 500;

bool lockWithinReach(const QString& file) {
  QLockFile lock(file + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) return false;
  lock.unlock();
  return true;
}

QString escapePart(QString part) {
  part.replace('%', "%25");
  part.replace('/', "%2F");
  part.replace('\\', "%5C");
  return part;
}

QString unescapePart(const QString& part) {
  QString plain;
  plain.reserve(part.size());
  for (qsizetype i = 0; i < part.size(); ++i) {
    const QStringView code = QStringView(part).mid(i, 3);
    if (code == u"%25") plain += '%';
    else if (code == u"%2F") plain += '/';
    else if (code == u"%5C") plain += '\\';
    else {
      plain += part[i];
      continue;
    }
    i += 2;
  }
  return plain;
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

SettingsStore::SettingsStore(const QString& file) : settings_(file, QSettings::IniFormat) {
  // Only ever replace the file as a whole: a write that cannot be made atomic fails instead of
  // leaving a half-written file behind.
  settings_.setAtomicSyncRequired(true);
}

QString SettingsStore::groupFor(std::string_view keyPath) {
  QStringList parts;
  for (const QString& part : fromUtf8(keyPath).split('\\', Qt::SkipEmptyParts)) parts << escapePart(part);
  return parts.join('/');
}

QString SettingsStore::entryFor(std::string_view name) {
  QString entry = escapePart(fromUtf8(name));
  if (entry.isEmpty() || entry.startsWith('@')) entry.prepend('@');
  return entry;
}

std::string SettingsStore::read(std::string_view keyPath, std::string_view name) {
  const QString key = groupFor(keyPath) + '/' + entryFor(name);
  return settings_.value(key).toString().toStdString();
}

bool SettingsStore::contains(std::string_view keyPath, std::string_view name) {
  return settings_.contains(groupFor(keyPath) + '/' + entryFor(name));
}

bool SettingsStore::commit() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

bool SettingsStore::write(std::string_view keyPath, std::string_view name, std::string_view value) {
  const QString group = groupFor(keyPath);
  if (group.isEmpty() || !settings_.isWritable() || !lockWithinReach(fileName())) return false;
  const QString key = group + '/' + entryFor(name);
  const bool had = settings_.contains(key);
  const QVariant old = settings_.value(key);
  settings_.setValue(key, fromUtf8(value));
  if (commit()) return true;
  // The file kept its old content; so does the value.
  if (had) settings_.setValue(key, old);
  else settings_.remove(key);
  return false;
}

bool SettingsStore::removeKey(std::string_view keyPath) {
  const QString group = groupFor(keyPath);
  if (group.isEmpty() || !settings_.isWritable() || !lockWithinReach(fileName())) return false;
  settings_.remove(group);
  return commit();
}

QStringList SettingsStore::subkeys(std::string_view keyPath) {
  settings_.beginGroup(groupFor(keyPath));
  QStringList names = settings_.childGroups();
  settings_.endGroup();
  for (QString& n : names) n = unescapePart(n);
  return names;
}

}  // namespace quillow::hostapp
