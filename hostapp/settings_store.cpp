#include "hostapp/settings_store.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QStringDecoder>

#include "platform/qt/file_names.h"
#include "platform/textfile.h"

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

bool validUtf8(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !utf8.hasError();
}

std::string nativePath(const QString& file) { return platform::nativeFileName(file).toStdString(); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's text as Qt's reader takes it: no byte-order mark, every comment line beginning with
// ";". Empty when nothing needs to change.
std::string withoutWhatTheReaderRefuses(std::string text) {
  bool changed = false;
  if (text.starts_with(kByteOrderMark)) {
    text.erase(0, kByteOrderMark.size());
    changed = true;
  }
  std::size_t line = 0;
  while (line < text.size()) {
    std::size_t first = line;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
    if (first < text.size() && text[first] == '#') {
      text[first] = ';';
      changed = true;
    }
    const std::size_t end = text.find_first_of("\r\n", line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return changed ? text : std::string();
}

}  // namespace

SettingsStore::SettingsStore(const QString& file) : file_(file) { open(); }

QString SettingsStore::displayName() const { return platform::displayName(file_); }

bool SettingsStore::prepareFile() {
  const std::string path = nativePath(file_);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // missing: a fresh store
  if (!S_ISREG(st.st_mode)) {
    notice_ = QStringLiteral("The settings store %1 is not a regular file; it was left alone, and settings "
                             "will not be kept this session.")
                  .arg(displayName());
    return false;
  }
  std::string content;
  if (!textfile::readAll(path, content)) return true;
  const std::string cleaned = withoutWhatTheReaderRefuses(std::move(content));
  if (cleaned.empty()) return true;
  // Rewritten under the file's lock, so that another host's write in the meantime is not undone.
  QLockFile lock(file_ + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) return true;
  std::string again;
  if (textfile::readAll(path, again) && withoutWhatTheReaderRefuses(again) == cleaned) textfile::replace(path, cleaned);
  return true;
}

void SettingsStore::reopen() {
  settings_ = std::make_unique<QSettings>(file_, QSettings::IniFormat);
  // Only ever replace the file as a whole: a write that cannot be made atomic fails instead of
  // leaving a half-written file behind.
  settings_->setAtomicSyncRequired(true);
}

void SettingsStore::open() {
  if (!prepareFile()) {
    usable_ = false;
    // Nothing is read from or written to the file; the object only answers that nothing is there.
    settings_ = std::make_unique<QSettings>(QStringLiteral("/dev/null/settings.ini"), QSettings::IniFormat);
    return;
  }
  reopen();
  // Qt parses the sections on first use; asking for every key parses them all now.
  (void)settings_->allKeys();
  if (settings_->status() != QSettings::FormatError) return;
  // A file that cannot be read is never rewritten from the part that could: it is put aside whole.
  const QString aside = file_ + QStringLiteral(".unreadable-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (!QFile::exists(aside) && QFile::rename(file_, aside)) {
    notice_ = QStringLiteral("The settings store %1 could not be read; it was kept as %2 and a new one started.")
                  .arg(displayName(), platform::displayName(aside));
    reopen();
    return;
  }
  usable_ = false;
  notice_ = QStringLiteral("The settings store %1 could not be read and could not be put aside; settings will not "
                           "be kept this session.")
                .arg(displayName());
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
  const QVariant value = settings_->value(key);
  // Bytes that are not UTF-8 were kept as bytes (see write).
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return value.toString().toStdString();
}

bool SettingsStore::contains(std::string_view keyPath, std::string_view name) {
  return settings_->contains(groupFor(keyPath) + '/' + entryFor(name));
}

bool SettingsStore::writableNow() {
  if (!usable_ || !settings_->isWritable() || !lockWithinReach(file_)) return false;
  // A save of ours that was cut short (the process killed) left its temporary file beside the store.
  textfile::removeStaleTemporaries(nativePath(file_));
  return true;
}

// A failed write leaves the file as it was, and a fresh look at the file is what the values are
// again. Qt keeps the first error it met for good, so every error also means a fresh object: a
// parse error of a file someone else changed meanwhile is never taken for a failed write, nor a
// failed write hidden behind an earlier parse error.
bool SettingsStore::commit() {
  settings_->sync();
  const QSettings::Status status = settings_->status();
  if (status == QSettings::NoError) return true;
  reopen();
  return false;
}

bool SettingsStore::write(std::string_view keyPath, std::string_view name, std::string_view value) {
  const QString group = groupFor(keyPath);
  if (group.isEmpty() || !writableNow()) return false;
  const QString key = group + '/' + entryFor(name);
  if (validUtf8(value)) settings_->setValue(key, fromUtf8(value));
  else settings_->setValue(key, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  if (commit()) return true;
  // The file changed under us into something Qt does not parse (another program's edit): Qt wrote
  // all the same, so the file says whether the value arrived.
  return settings_->contains(key) && read(keyPath, name) == value;
}

bool SettingsStore::removeKey(std::string_view keyPath) {
  const QString group = groupFor(keyPath);
  if (group.isEmpty() || !writableNow()) return false;
  settings_->remove(group);
  if (commit()) return true;
  settings_->beginGroup(group);
  const bool gone = settings_->allKeys().isEmpty();
  settings_->endGroup();
  return gone;
}

QStringList SettingsStore::subkeys(std::string_view keyPath) {
  settings_->beginGroup(groupFor(keyPath));
  QStringList names = settings_->childGroups();
  settings_->endGroup();
  for (QString& n : names) n = unescapePart(n);
  return names;
}

}  // namespace quillow::hostapp
