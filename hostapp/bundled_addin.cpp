#include "hostapp/bundled_addin.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

#include "host/des_quillow.h"
#include "hostapp/addins.h"
#include "platform/qt/file_names.h"
#include "settings/options.h"

namespace quillow::hostapp {
namespace {

// What identifies one shipped library: a package update replaces the file, which changes its time
// (and mostly its size) even when the version stays.
std::string stampOf(const QFileInfo& library) {
  return QStringLiteral("%1 %2 %3")
      .arg(quillowVersion())
      .arg(library.size())
      .arg(library.lastModified().toMSecsSinceEpoch())
      .toStdString();
}

}  // namespace

std::optional<BundledAddIn> findBundledAddIn(const QString& programFolder, const QString& addInDir, const QString& dataDir) {
  const QDir prefix(QDir(programFolder).filePath(QStringLiteral("..")));
  BundledAddIn bundle{QDir::cleanPath(prefix.filePath(addInDir + QStringLiteral("/quillow.so"))),
                      QDir::cleanPath(prefix.filePath(dataDir))};
  if (!QFileInfo(bundle.library).isFile() || !QFileInfo(bundle.dataFolder).isDir()) return std::nullopt;
  return bundle;
}

BundledResult installBundledAddIn(const BundledAddIn& bundle, SettingsStore& store, const QString& defaultFolder) {
  BundledResult result;
  if (store.subkeys(kRemovedAddInsKey).contains(QLatin1String(kProgId))) {
    result.action = BundledAction::RemovedByUser;
    return result;
  }

  const std::string entry = std::string(kAddInsKey) + "\\" + kProgId;
  const std::string stamp = stampOf(QFileInfo(bundle.library));
  const std::string lastStamp = store.read(kBundledAddInKey, "Installed");
  QString folder = defaultFolder;
  if (store.contains(entry, "Library")) {
    const QVersionNumber registered = QVersionNumber::fromString(QString::fromStdString(store.read(kSettingsSection, "Version")));
    const QVersionNumber ours = QVersionNumber::fromString(quillowVersion());
    const bool libraryThere = QFileInfo(quillow::platform::qtFileName(store.read(entry, "Library"))).isFile();
    if (!registered.isNull() && registered > ours) {
      result.action = BundledAction::KeptOwn;
      return result;
    }
    if (!libraryThere) {
      result.action = BundledAction::Repaired;
    } else if (registered.isNull() || registered < ours) {
      result.action = BundledAction::Upgraded;
    } else if (!lastStamp.empty() && lastStamp != stamp) {
      result.action = BundledAction::Refreshed;
    } else {
      // Current: installed by this host before, or by hand at this version.
      result.action = lastStamp.empty() ? BundledAction::KeptOwn : BundledAction::None;
      return result;
    }
    // The add-in stays where it is installed.
    const QString installedIn = QString::fromStdString(store.read(kSettingsSection, "InstallPath"));
    if (!installedIn.isEmpty()) folder = installedIn;
  } else {
    result.action = BundledAction::Installed;
  }

  result.report = installQuillow(InstallRequest{bundle.library, bundle.dataFolder, folder}, store);
  if (result.report.ok && !store.write(kBundledAddInKey, "Installed", stamp)) {
    // The add-in is installed all the same; the next start compares again and finds it current.
    result.report.problems << QStringLiteral("The settings store %1 cannot be written.").arg(store.fileName());
  }
  return result;
}

}  // namespace quillow::hostapp
