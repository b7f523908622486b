#include "hostapp/installer.h"

#include <unistd.h>

#include <span>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/addin_identity.h"
#include "platform/qt/file_names.h"
#include "platform/textfile.h"
#include "hostapp/addins.h"
#include "hostapp/templates.h"
#include "settings/custom_text.h"
#include "settings/options.h"

namespace quillow::hostapp {
namespace {

using identity::kLibraryFile;
using identity::kProgId;
using identity::kTemplateName;

bool copyFile(const QString& from, const QString& to) {
  // Only a regular file is copied; a FIFO in the data folder would hold the installer.
  const int fd = textfile::openRegularFile(platform::nativeFileName(from).toStdString());
  if (fd < 0) return false;
  QFile source;
  if (!source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  const QByteArray data = source.readAll();
  if (source.error() != QFileDevice::NoError) return false;
  // Written beside and renamed: a running host keeps the library it mapped, and a failed copy
  // leaves the old file in place.
  if (!writeFileAtomically(to, data)) return false;
  return QFile::setPermissions(to, source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool isTemplate(const QString& path) {
  return HostTemplate::open(path, nullptr, nullptr) != nullptr;
}

}  // namespace

QString quillowVersion() { return QString::fromLatin1(identity::kVersion); }

QStringList shippedDataFiles() {
  QStringList files;
  for (const char* file : identity::kShippedFiles) files << QString::fromLatin1(file);
  return files;
}

QStringList userDataFiles() {
  QStringList files;
  for (const char* file : identity::kUserFiles) files << QString::fromLatin1(file);
  return files;
}

InstallReport installQuillow(const InstallRequest& request, SettingsStore& store) {
  InstallReport report;
  const auto fail = [&report](const QString& why) {
    report.ok = false;
    report.problems << why;
    return report;
  };

  // Everything must be there before anything is changed.
  if (!QFileInfo(request.library).isFile()) return fail(QStringLiteral("The add-in library %1 does not exist.").arg(request.library));
  const QDir data(request.dataFolder);
  for (const QString& f : shippedDataFiles() + userDataFiles()) {
    if (!QFileInfo(data.filePath(f)).isFile()) {
      return fail(QStringLiteral("The data file %1 is missing from %2.").arg(f, request.dataFolder));
    }
  }
  const QString folder = QDir::cleanPath(QDir(request.addInFolder).absolutePath());
  // What the registration records is the folder's real path, byte for byte (Qt may be reaching it
  // under another name, see platform/qt/file_names.h).
  const QByteArray nativeFolder = platform::nativeFileName(folder);
  if (!platform::makeFolders(nativeFolder)) {
    return fail(QStringLiteral("The folder %1 could not be created.").arg(platform::displayName(folder)));
  }
  const QDir target(folder);
  if (!store.writable()) return fail(QStringLiteral("The settings store %1 cannot be written.").arg(store.displayName()));

  const QString library = target.filePath(QLatin1String(kLibraryFile));
  if (!copyFile(request.library, library)) return fail(QStringLiteral("%1 could not be written.").arg(platform::displayName(library)));
  for (const QString& f : shippedDataFiles()) {
    if (!copyFile(data.filePath(f), target.filePath(f))) return fail(QStringLiteral("%1 could not be written.").arg(platform::displayName(target.filePath(f))));
  }
  for (const QString& f : userDataFiles()) {
    if (QFileInfo::exists(target.filePath(f))) continue;
    if (!copyFile(data.filePath(f), target.filePath(f))) return fail(QStringLiteral("%1 could not be written.").arg(platform::displayName(target.filePath(f))));
  }
  // The template only carries the toolbar, which the add-in rebuilds; a missing or damaged one is
  // replaced by an empty one, a good one is kept.
  const QString templ = target.filePath(QLatin1String(kTemplateName));
  if (!isTemplate(templ) && !writeFileAtomically(templ, HostTemplate::emptyContent())) {
    return fail(QStringLiteral("%1 could not be written.").arg(platform::displayName(templ)));
  }

  const std::string entry = std::string(kAddInsKey) + "\\" + kProgId;
  const std::pair<const char*, std::string> registration[] = {
      {"FriendlyName", identity::kFriendlyName},
      {"Description", identity::kDescription},
      {"LoadBehavior", std::to_string(kLoadAtStartup)},
      {"Library", (nativeFolder + '/' + kLibraryFile).toStdString()},
  };
  for (const auto& [name, value] : registration) {
    if (!store.write(entry, name, value)) return fail(QStringLiteral("The add-in could not be registered."));
  }
  if (!store.write(kSettingsSection, kInstallPathSetting, (nativeFolder + '/').toStdString()) ||
      !store.write(kSettingsSection, kVersionSetting, identity::kVersion)) {
    return fail(QStringLiteral("The Quillow settings could not be written."));
  }
  // The add-in's defaults, then a newcomer's practice settings; each only while it is missing.
  for (const std::span<const StoredSetting> defaults : {std::span<const StoredSetting>(kAddInDefaults),
                                                        std::span<const StoredSetting>(kPracticeDefaults)}) {
    for (const auto& [name, value] : defaults) {
      if (store.contains(kSettingsSection, name)) continue;
      if (!store.write(kSettingsSection, name, value)) return fail(QStringLiteral("The Quillow settings could not be written."));
    }
  }
  const std::string removed = std::string(kRemovedAddInsKey) + "\\" + kProgId;
  if (store.subkeys(kRemovedAddInsKey).contains(QLatin1String(kProgId)) && !store.removeKey(removed)) {
    return fail(QStringLiteral("The add-in could not be registered."));
  }
  return report;
}

}  // namespace quillow::hostapp
