/*
 * Reads and writes a template file, which holds the command bars and their buttons as one JSON
 * object with a format name, a version and a "commandBars" array. open() checks that the path is a
 * regular file of bounded size, then fromJson() validates the whole file before it builds any bar,
 * so a damaged file yields no template at all. toJson() is the reverse: it asks each bar for its
 * current state, and save() hands the result to writeFileAtomically(). Members that are absent
 * keep their defaults, and a member of the wrong type rejects the file.
 */
#include "hostapp/templates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/qt/file_names.h"
#include "platform/textfile.h"

namespace quillow::hostapp {
namespace {

// A template holds a handful of bars; anything this large is not one of ours.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

// Accepts only whole numbers in the 32-bit range: 3 passes, while 3.5, "3" and 2147483648 fail.
bool isInt32(const QJsonValue& v) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  return d == static_cast<double>(static_cast<qint64>(d)) && d >= std::numeric_limits<std::int32_t>::min() &&
         d <= std::numeric_limits<std::int32_t>::max();
}

// Reads an optional member of the expected type. A member of another type makes the file invalid.
bool readInt(const QJsonObject& o, const char* key, std::int32_t& out) {
  // An absent member leaves out at its default and counts as valid; only a present member of the
  // wrong type fails.
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!isInt32(v)) return false;
  out = static_cast<std::int32_t>(v.toDouble());
  return true;
}
bool readBool(const QJsonObject& o, const char* key, bool& out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isBool()) return false;
  out = v.toBool();
  return true;
}
bool readText(const QJsonObject& o, const char* key, std::string& out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isString()) return false;
  out = v.toString().toStdString();
  return true;
}

// Caption and width are optional and are written only when set, so reading the file back leaves
// them unset as before.
QJsonObject buttonToJson(const ButtonState& b) {
  QJsonObject o;
  o["tag"] = QString::fromStdString(b.tag);
  o["faceId"] = b.faceId;
  o["style"] = b.style;
  o["enabled"] = b.enabled;
  o["tooltip"] = QString::fromStdString(b.tooltip);
  o["beginGroup"] = b.beginGroup;
  o["onAction"] = QString::fromStdString(b.onAction);
  if (b.caption) o["caption"] = QString::fromStdString(*b.caption);
  if (b.width) o["width"] = *b.width;
  return o;
}

// Reads into b as it stands, so fields missing from the file keep the defaults b already holds.
bool buttonFromJson(const QJsonValue& value, ButtonState& b) {
  if (!value.isObject()) return false;
  const QJsonObject o = value.toObject();
  if (!readText(o, "tag", b.tag) || !readInt(o, "faceId", b.faceId) || !readInt(o, "style", b.style) ||
      !readBool(o, "enabled", b.enabled) || !readText(o, "tooltip", b.tooltip) ||
      !readBool(o, "beginGroup", b.beginGroup) || !readText(o, "onAction", b.onAction)) {
    return false;
  }
  // Checked with contains first because readText accepts an absent member, and b.caption must stay
  // empty unless the file names one.
  if (o.contains("caption")) {
    std::string caption;
    if (!readText(o, "caption", caption)) return false;
    b.caption = caption;
  }
  if (o.contains("width")) {
    std::int32_t width = 0;
    if (!readInt(o, "width", width)) return false;
    b.width = width;
  }
  return true;
}

}  // namespace

// A missing file passes the stat check and is created. QSaveFile writes to a temporary and renames
// it only on commit, so on any failure the old file stays whole.
bool writeFileAtomically(const QString& path, const QByteArray& data) {
  // A FIFO or device in the file's place is not written to (a FIFO without a reader would hold the
  // host for good) nor replaced.
  struct stat st {};
  if (::stat(platform::nativeFileName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(data) != data.size()) {
    // A short write is discarded, not committed, so a partial template never replaces the old one.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

HostTemplate::HostTemplate(QString path) : path_(std::move(path)) {}

std::string HostTemplate::fullName() const { return platform::nativeFileName(path_).toStdString(); }

bool HostTemplate::setSaved(bool saved) {
  saved_ = saved;
  return true;
}

bool HostTemplate::save() {
  // A template marked to keep its file is never written, and saved_ keeps its value.
  if (keepFile_) return false;
  if (!writeFileAtomically(path_, toJson())) return false;
  // Marked saved only after the file has been replaced.
  saved_ = true;
  return true;
}

void HostTemplate::forget(const HostCommandBar* bar) {
  // Matched by pointer identity; a bar this template does not hold leaves it unchanged.
  std::erase_if(bars_, [bar](const auto& b) { return b.get() == bar; });
}

QByteArray HostTemplate::toJson() const {
  QJsonArray bars;
  for (const auto& bar : bars_) {
    const BarState s = bar->current();
    QJsonObject o;
    o["name"] = QString::fromStdString(s.name);
    o["protection"] = s.protection;
    o["position"] = s.position;
    o["rowIndex"] = s.rowIndex;
    o["left"] = s.left;
    o["top"] = s.top;
    o["width"] = s.width;
    o["height"] = s.height;
    o["visible"] = s.visible;
    QJsonArray buttons;
    for (const auto& b : bar->buttons()) buttons.append(buttonToJson(b->state()));
    o["buttons"] = buttons;
    bars.append(o);
  }
  QJsonObject root;
  root["format"] = QLatin1String(kTemplateFormat);
  root["version"] = kTemplateVersion;
  root["commandBars"] = bars;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A template that has just been built has read no bars, so this gives the text of a valid file
// with an empty "commandBars" array.
QByteArray HostTemplate::emptyContent() { return HostTemplate(QString()).toJson(); }

bool HostTemplate::fromJson(const QByteArray& data, BarDock* dock, QString* problem) {
  const auto fail = [problem](const QString& why) {
    if (problem) *problem = why;
    return false;
  };
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
  // Text that does not parse, and JSON whose top level is not an object, get the same answer.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return fail(QStringLiteral("not a template file"));
  const QJsonObject root = doc.object();
  if (root.value("format").toString() != QLatin1String(kTemplateFormat)) {
    return fail(QStringLiteral("not a template file"));
  }
  const QJsonValue version = root.value("version");
  // Versions from 1 through kTemplateVersion are accepted; a newer file is refused rather than
  // read in part.
  if (!isInt32(version) || version.toInt() < 1 || version.toInt() > kTemplateVersion) {
    return fail(QStringLiteral("a template of an unknown version"));
  }
  const QJsonValue list = root.value("commandBars");
  // A missing "commandBars" is allowed and reads as no bars.
  if (!list.isUndefined() && !list.isArray()) return fail(QStringLiteral("a damaged template"));

  // Read everything first: a damaged file leaves the template empty rather than half filled.
  struct Bar {
    BarState state;
    std::vector<ButtonState> buttons;
  };
  std::vector<Bar> read;
  for (const QJsonValue& entry : list.toArray()) {
    if (!entry.isObject()) return fail(QStringLiteral("a damaged template"));
    const QJsonObject o = entry.toObject();
    Bar bar;
    // A bar needs a non-empty name: readText accepts an absent name, so the empty check is what
    // rejects it.
    if (!readText(o, "name", bar.state.name) || bar.state.name.empty() ||
        !readInt(o, "protection", bar.state.protection) || !readInt(o, "position", bar.state.position) ||
        !readInt(o, "rowIndex", bar.state.rowIndex) || !readInt(o, "left", bar.state.left) ||
        !readInt(o, "top", bar.state.top) || !readInt(o, "width", bar.state.width) ||
        !readInt(o, "height", bar.state.height) || !readBool(o, "visible", bar.state.visible)) {
      return fail(QStringLiteral("a damaged template"));
    }
    // A position outside the known range does not reject the file; the bar is placed at the top
    // instead.
    if (bar.state.position < kPositionLeft || bar.state.position > kPositionFloating) bar.state.position = kPositionTop;
    const QJsonValue buttons = o.value("buttons");
    if (!buttons.isUndefined() && !buttons.isArray()) return fail(QStringLiteral("a damaged template"));
    for (const QJsonValue& b : buttons.toArray()) {
      ButtonState state;
      if (!buttonFromJson(b, state)) return fail(QStringLiteral("a damaged template"));
      bar.buttons.push_back(std::move(state));
    }
    read.push_back(std::move(bar));
  }

  // weak_from_this needs this template to be owned by a shared_ptr already (open uses
  // make_shared). The bars are appended to any that are already held.
  for (auto& r : read) {
    auto bar = std::make_shared<HostCommandBar>(r.state, weak_from_this(), false, dock);
    for (const auto& b : r.buttons) bar->restoreButton(b);
    bars_.push_back(std::move(bar));
  }
  return true;
}

std::shared_ptr<HostTemplate> HostTemplate::open(const QString& path, BarDock* dock, QString* problem) {
  const std::string native = platform::nativeFileName(path).toStdString();
  struct stat st {};
  // Any stat failure is reported as a missing file.
  if (::stat(native.c_str(), &st) != 0) {
    if (problem) *problem = QStringLiteral("the file does not exist");
    return nullptr;
  }
  // Only a regular file is opened: a FIFO in its place would hold the host before its window shows.
  const int fd = textfile::openRegularFile(native);
  if (fd < 0) {
    // openRegularFile refuses non-regular files, so stat's mode decides which reason to give.
    if (problem) *problem = S_ISREG(st.st_mode) ? QStringLiteral("it cannot be read") : QStringLiteral("not a regular file");
    return nullptr;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (problem) *problem = file.errorString();
    return nullptr;
  }
  // For example, a 5 MB file is refused without being read, because it exceeds the 4 MiB limit.
  if (file.size() > kMaxTemplateBytes) {
    if (problem) *problem = QStringLiteral("not a template file");
    return nullptr;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (problem) *problem = file.errorString();
    return nullptr;
  }
  auto t = std::make_shared<HostTemplate>(path);
  if (!t->fromJson(data, dock, problem)) return nullptr;
  return t;
}

}  // namespace quillow::hostapp
