// Installing the add-in the way a user does, and installing it again over a used installation.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "hostapp/installer.h"
#include "hostapp/settings_store.h"
#include "settings/options.h"
#include "tests/support/bytes.h"

using namespace quillow;
using namespace quillow::hostapp;
using quillow::testing::readBytes;
using quillow::testing::writeBytes;

class InstallTest : public QObject {
  Q_OBJECT

 private slots:
  void firstInstallThenUpgradeKeepsWhatTheUserMade() {
    // Each QTemporaryDir is removed when it goes out of scope, so every run starts from an empty
    // profile, add-in folder and build folder.
    QTemporaryDir profile, addIn, build;
    // A stand-in library file: the installer copies it, the host would load it later.
    const QString library = build.filePath("quillow.so");
    QVERIFY(writeBytes(library, "first build"));
    // The request names the library to copy, the data folder taken from the QUILLOW_DATA build
    // definition, and the folder to install into.
    const InstallRequest request{library, QStringLiteral(QUILLOW_DATA), addIn.path()};
    const QString settingsFile = profile.filePath("settings.ini");

    {
      // Each block opens its own store on the same settings file, so later checks see what a fresh
      // store reads back rather than one object's state.
      SettingsStore store(settingsFile);
      const InstallReport report = installQuillow(request, store);
      QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));
      // Enough for the first connection to build the toolbar, and a newcomer's practice settings.
      const std::pair<const char*, const char*> expected[] = {
          {"FirstUse", "True"}, {"TBMainPosition", "1"}, {"TBMainVisible", "True"}, {"TBMainTop", "-99"},
          {"UseSound", "True"}, {"UseHelp", "True"},    {"UseColor", "True"},      {"AutoRetrieve", "True"},
          {"Theme", "1"},       {"Version", "3.01"},
      };
      for (const auto& [name, value] : expected) QCOMPARE(store.read(kSettingsSection, name), std::string(value));
      // The install path is stored absolute and with a trailing slash.
      QCOMPARE(QString::fromStdString(store.read(kSettingsSection, "InstallPath")),
               QDir(addIn.path()).absolutePath() + '/');
      // Every shipped and user data file, the library and the template must land in the add-in
      // folder.
      for (const QString& f : shippedDataFiles() + userDataFiles() + QStringList{"quillow.so", "quillow3.dot"}) {
        QVERIFY2(QFile::exists(addIn.filePath(f)), qPrintable(f));
      }
    }

    // The user practises and changes things; then a newer build is installed over it.
    QVERIFY(writeBytes(addIn.filePath("list22.txt"), "My own text.\r\n"));
    QVERIFY(writeBytes(addIn.filePath("list23.txt"), "qwer\r\nuiop\r\n"));
    {
      SettingsStore store(settingsFile);
      QVERIFY(store.write(kSettingsSection, "UseSound", "False"));
      QVERIFY(store.write(kSettingsSection, "Theme", "4"));
      QVERIFY(store.write(kSettingsSection, "TBMainPosition", "3"));
      QVERIFY(store.write(kSettingsSection, "FirstUse", "False"));
      QVERIFY(store.write(kSettingsSection, "BkmList20", "12"));
    }
    // New library contents let the last check tell the second build's copy from the first.
    QVERIFY(writeBytes(library, "second build"));
    {
      SettingsStore store(settingsFile);
      const InstallReport report = installQuillow(request, store);
      QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));
      // Values the user changed, and a key the first install never wrote, must all survive the
      // reinstall.
      const std::pair<const char*, const char*> kept[] = {
          {"UseSound", "False"}, {"Theme", "4"}, {"TBMainPosition", "3"}, {"FirstUse", "False"}, {"BkmList20", "12"},
      };
      for (const auto& [name, value] : kept) QCOMPARE(store.read(kSettingsSection, name), std::string(value));
    }
    // List files the user edited keep their exact bytes, CRLF line ends included.
    QCOMPARE(readBytes(addIn.filePath("list22.txt")), QByteArray("My own text.\r\n"));
    QCOMPARE(readBytes(addIn.filePath("list23.txt")), QByteArray("qwer\r\nuiop\r\n"));
    QCOMPARE(readBytes(addIn.filePath("quillow.so")), QByteArray("second build"));
  }

  void missingDataChangesNothing() {
    QTemporaryDir profile, addIn, build, emptyData;
    const QString library = build.filePath("quillow.so");
    QVERIFY(writeBytes(library, "lib"));
    SettingsStore store(profile.filePath("settings.ini"));
    // The data folder is empty and the target is a subfolder that does not yet exist.
    const InstallReport report = installQuillow({library, emptyData.path(), addIn.filePath("target")}, store);
    QVERIFY(!report.ok);
    QVERIFY(!report.problems.isEmpty());
    // A failed install copies no library and records no install path.
    QVERIFY(!QFile::exists(addIn.filePath("target/quillow.so")));
    QVERIFY(!store.contains(kSettingsSection, "InstallPath"));
  }
};

QTEST_MAIN(InstallTest)
#include "install_test.moc"
