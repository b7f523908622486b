#pragma once
// The real host with the real add-in library, installed the way a user installs it: a temporary host
// profile made the current one, a temporary add-in folder, and the add-in's toolbar and buttons
// found in a started host window.
#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QToolBar>

#include "hostapp/installer.h"
#include "hostapp/profile.h"

namespace quillow::testing {

// The add-in's toolbar in a host window: the visible bar named "Quillow", or null.
QToolBar* quillowBar(QMainWindow& w);
// A toolbar's buttons without the separators.
QList<QAction*> toolbarButtons(QToolBar* bar);
// Button `index` of the add-in's toolbar (0 practice keyboard, 1 options, 2 about), or null.
QAction* quillowButton(QMainWindow& w, int index);

struct InstalledProfile {
  QTemporaryDir profileDir, addInDir;
  hostapp::HostProfile profile{profileDir.path()};

  // Makes the profile the current one and installs `library` with the files of `data`.
  hostapp::InstallReport install(const QString& library, const QString& data);
  QString addIn(const QString& name) const { return addInDir.filePath(name); }
};

}  // namespace quillow::testing
