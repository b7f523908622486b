#pragma once
// Installs the Quillow add-in for the current user: copies the library and its data files into the
// add-in folder and registers the add-in in the host's settings store.
//
// What an upgrade or a second installation never touches: the user's custom text and custom keys
// ("list22.txt", "list23.txt"), and every Quillow setting that already has a value, except
// "InstallPath" and "Version", which always describe the installation just made. The toolbar values
// written on a first installation are the add-in's own defaults (toolbar docked at the top, shown),
// with "FirstUse" true, so the first connection builds the toolbar.
//
// Installing is the user's own request, so it also forgets that the user once removed the add-in in
// Tools > Add-ins (which keeps an installed host from adding it back by itself).
#include <QString>
#include <QStringList>

#include "hostapp/settings_store.h"

namespace quillow::hostapp {

struct InstallRequest {
  QString library;      // the add-in library to install
  QString dataFolder;   // where the shipped data files are
  QString addInFolder;  // where the add-in goes
};

struct InstallReport {
  bool ok = true;
  QStringList problems;
};

InstallReport installQuillow(const InstallRequest& request, SettingsStore& store);

// The version of the add-in this host ships and installs, as the settings store keeps it ("3.01").
QString quillowVersion();

// The files shipped beside the library; `userFiles` are copied only when missing.
QStringList shippedDataFiles();
QStringList userDataFiles();

}  // namespace quillow::hostapp
