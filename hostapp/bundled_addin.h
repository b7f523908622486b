#pragma once
// The add-in that ships with the host. An installed host finds the add-in library and its data files
// relative to its own program folder (bin/ → ../lib/<arch>/quillow/quillow.so and
// ../share/quillow/data/, as the build placed them under the install prefix), never at a fixed path,
// and
// installs the add-in for the user when it starts, so that choosing the host from the desktop menu
// is all a newcomer does. A host run from a build tree finds nothing there and does nothing.
//
// It installs (with installQuillow, which keeps the custom text, the custom keys and every setting):
//   - when the add-in is not registered yet;
//   - when it is registered at an older version than the one shipped (an upgrade);
//   - when the shipped library changed since this host last installed it (a package update of the
//     same version);
//   - when the registered library file is gone (a repair).
// It never installs over a newer version registered by hand, never replaces an installation made
// by hand at the same version, and never adds the add-in back after the user removed it in
// Tools > Add-ins: the host remembers that removal (AddInManager::remove), and only an explicit
// `quillow-host --install-addin` (quillow-install-addin) installs it again.
#include <optional>

#include <QString>

#include "hostapp/installer.h"
#include "hostapp/settings_store.h"

namespace quillow::hostapp {

// Where the host records what it installed by itself: the value "Installed" holds the version and
// the size and time of the shipped library it copied.
inline constexpr const char* kBundledAddInKey = "HKEY_CURRENT_USER\\Software\\Quillow Host\\Bundled Add-in";

struct BundledAddIn {
  QString library;
  QString dataFolder;
};

// The add-in installed with the program in `programFolder` (the prefix's bin/ folder): the library
// quillow.so in `addInDir` and the data in `dataDir`, both relative to the prefix. Nothing when
// either is missing, as in a build tree.
std::optional<BundledAddIn> findBundledAddIn(const QString& programFolder, const QString& addInDir, const QString& dataDir);

enum class BundledAction {
  None,           // registered and current
  RemovedByUser,  // the user removed it; left out
  KeptOwn,        // a newer version, or one installed by hand, is registered; left alone
  Installed,      // first installation
  Upgraded,       // an older version was registered
  Refreshed,      // the shipped library changed at the same version
  Repaired,       // the registered library file was missing
};

struct BundledResult {
  BundledAction action = BundledAction::None;
  InstallReport report;
};

// Installs the shipped add-in for the user when it is due (see above). `defaultFolder` is where a
// first installation goes; an upgrade goes where the add-in is installed already.
BundledResult installBundledAddIn(const BundledAddIn& bundle, SettingsStore& store, const QString& defaultFolder);

}  // namespace quillow::hostapp
