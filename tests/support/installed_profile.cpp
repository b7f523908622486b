/*
 * Finds the add-in's toolbar and buttons in a host window, and installs the add-in into the
 * temporary profile. The environment variable is set before the settings store is opened so that
 * the store and the installer both work on that profile.
 */
#include "tests/support/installed_profile.h"

#include "hostapp/settings_store.h"

namespace quillow::testing {

QToolBar* quillowBar(QMainWindow& w) {
  for (auto* bar : w.findChildren<QToolBar*>(QStringLiteral("Quillow"))) {
    if (!bar->isHidden()) return bar;
  }
  return nullptr;
}

QList<QAction*> toolbarButtons(QToolBar* bar) {
  QList<QAction*> buttons;
  for (QAction* a : bar->actions()) {
    if (!a->isSeparator()) buttons << a;
  }
  return buttons;
}

QAction* quillowButton(QMainWindow& w, int index) {
  QToolBar* bar = quillowBar(w);
  if (!bar) return nullptr;
  const QList<QAction*> buttons = toolbarButtons(bar);
  // The index counts only the buttons left once separators are dropped; past the end gives null.
  return index < buttons.size() ? buttons[index] : nullptr;
}

hostapp::InstallReport InstalledProfile::install(const QString& library, const QString& data) {
  qputenv("QUILLOW_HOST_PROFILE", profileDir.path().toLocal8Bit());
  hostapp::SettingsStore store(profile.settingsFile());
  return hostapp::installQuillow({library, data, addInDir.path()}, store);
}

}  // namespace quillow::testing
