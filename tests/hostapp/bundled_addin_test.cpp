// An installed host sets up the add-in shipped with it: the first start installs it, a later version
// upgrades it, and what the user did (removing it, installing another version by hand, their own
// text and settings) is respected.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "host/des_quillow.h"
#include "hostapp/addins.h"
#include "hostapp/bundled_addin.h"
#include "hostapp/installer.h"
#include "hostapp/settings_store.h"
#include "settings/options.h"

using namespace quillow;
using namespace quillow::hostapp;

namespace {

// Settings key that holds the add-in's registration; the tests read its "Library" and
// "LoadBehavior" values and remove it to imitate the user removing the add-in.
const std::string kEntry = std::string(kAddInsKey) + "\\" + kProgId;

// A file that cannot be opened reads as an empty array, so a comparison against a deleted file
// fails cleanly instead of aborting.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first, so files can be written anywhere under a fresh temporary
// folder. QVERIFY inside a void helper returns only from the helper, so the calling test goes on
// after a failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A package's files (a shipped library and the data), a user's settings store and add-in folder.
struct Machine {
  // Declared first on purpose: members are initialised in declaration order, and every path below
  // is built with dir.filePath. Everything is removed when the Machine is destroyed.
  QTemporaryDir dir;
  // Where a package would place the library; ship() writes it here.
  QString shipped = dir.filePath("usr/lib/x86_64-linux-gnu/quillow/quillow.so");
  QString addIns = dir.filePath("home/.local/share/quillow");
  // The user's settings file, under the temporary home, which every start reads and writes.
  SettingsStore store{dir.filePath("home/.config/quillow-host/settings.ini")};
  // Built from the shipped library path and the data folder given by the QUILLOW_DATA build
  // definition. It is declared after shipped, so that path is already set.
  BundledAddIn bundle{shipped, QStringLiteral(QUILLOW_DATA)};

  // Every machine starts with a first package build and a fixed modification time. The "updated"
  // case later ships different bytes with a later time.
  Machine() { ship("package build 1", QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC)); }
  // The QFile inside writeBytes is closed when that helper returns, so the write is finished
  // before the time is set and cannot move it again.
  void ship(const QByteArray& library, const QDateTime& when) {
    writeBytes(shipped, library);
    QFile f(shipped);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  // One host start: the bundled-add-in logic runs once against this machine's package, store and
  // add-in folder.
  BundledResult start() { return installBundledAddIn(bundle, store, addIns); }
  // Path of a file in the user's add-in folder, where an installation copies the library and data.
  QString installed(const QString& file) const { return QDir(addIns).filePath(file); }
};

}  // namespace

class BundledAddInTest : public QObject {
  Q_OBJECT

 private slots:
  // The library and data are looked for relative to the bin folder, in the prefix that holds it.
  // Both must exist, or nothing is found.
  void foundOnlyWhereAnInstallationPutIt() {
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    QDir().mkpath(bin);
    const QString lib = QStringLiteral("lib/x86_64-linux-gnu/quillow"), data = QStringLiteral("share/quillow/data");
    // Only bin exists, as when the host runs from where it was built.
    QVERIFY(!findBundledAddIn(bin, lib, data));  // a build tree
    writeBytes(prefix.filePath(lib + "/quillow.so"), "library");
    QVERIFY(!findBundledAddIn(bin, lib, data));  // no data beside it
    QDir().mkpath(prefix.filePath(data));
    const auto found = findBundledAddIn(bin, lib, data);
    QVERIFY(found);
    // Both results are compared with cleaned absolute paths, so the paths handed back contain no
    // relative parts.
    QCOMPARE(found->library, QDir::cleanPath(prefix.filePath(lib + "/quillow.so")));
    QCOMPARE(found->dataFolder, QDir::cleanPath(prefix.filePath(data)));
  }

  void firstStartInstallsAndLaterStartsLeaveItAlone() {
    Machine m;
    // The first start on an empty store installs the add-in, and its report must hold no problems.
    BundledResult r = m.start();
    QCOMPARE(r.action, BundledAction::Installed);
    QVERIFY2(r.report.ok && r.report.problems.isEmpty(), qPrintable(r.report.problems.join('\n')));
    QCOMPARE(readBytes(m.installed("quillow.so")), QByteArray("package build 1"));
    // The registration points at the copy in the user's folder, not at the shipped library.
    QCOMPARE(QString::fromStdString(m.store.read(kEntry, "Library")), m.installed("quillow.so"));
    QCOMPARE(m.store.read(kEntry, "LoadBehavior"), std::string("3"));
    // The installed version is recorded in the settings section. Later starts compare against it.
    QCOMPARE(m.store.read(kSettingsSection, "Version"), quillowVersion().toStdString());

    // The user practises; the next start changes nothing.
    writeBytes(m.installed("list22.txt"), "My own text.\r\n");
    // A user setting is changed next to the user's own text file.
    QVERIFY(m.store.write(kSettingsSection, "UseSound", "False"));
    // The whole settings file is kept as bytes, so the second start must write nothing, not even
    // the same values again.
    const QByteArray settingsBefore = readBytes(m.store.fileName());
    QCOMPARE(m.start().action, BundledAction::None);
    QCOMPARE(readBytes(m.store.fileName()), settingsBefore);
    QCOMPARE(readBytes(m.installed("list22.txt")), QByteArray("My own text.\r\n"));
  }

  // What a start finds registered, and what it does about it. Each case starts from a first
  // installation that the user has used (own text, sound off).
  void whatIsRegisteredDecides_data() {
    // The situation chooses the set-up branch below. The action is stored as an int, and
    // libraryAfter holds the bytes the user's library copy must have afterwards.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("libraryAfter");
    // "own build" as libraryAfter means the start left the library alone. A package build means it
    // copied the shipped one over it.
    QTest::newRow("an older version") << "older" << int(BundledAction::Upgraded) << QByteArray("package build 1");
    QTest::newRow("a newer version installed by hand") << "newer" << int(BundledAction::KeptOwn) << QByteArray("own build");
    QTest::newRow("this version installed by hand") << "by hand" << int(BundledAction::KeptOwn) << QByteArray("own build");
    QTest::newRow("a package update of this version") << "updated" << int(BundledAction::Refreshed) << QByteArray("package build 2");
    QTest::newRow("the add-in files deleted") << "deleted" << int(BundledAction::Repaired) << QByteArray("package build 1");
    QTest::newRow("removed by the user") << "removed" << int(BundledAction::RemovedByUser) << QByteArray("own build");
  }
  void whatIsRegisteredDecides() {
    QFETCH(QString, situation);
    QFETCH(int, action);
    QFETCH(QByteArray, libraryAfter);
    Machine m;
    // Every row begins from a real first installation.
    QCOMPARE(m.start().action, BundledAction::Installed);
    writeBytes(m.installed("list22.txt"), "My own text.\r\n");
    QVERIFY(m.store.write(kSettingsSection, "UseSound", "False"));
    // The installed library is overwritten in every row, so libraryAfter shows whether the start
    // replaced it.
    writeBytes(m.installed("quillow.so"), "own build");

    if (situation == "older") {
      // The recorded version is lowered while the registration and the bundled marker stay. The
      // row expects an upgrade.
      QVERIFY(m.store.write(kSettingsSection, "Version", "3.00"));
    } else if (situation == "newer") {
      // A higher recorded version, and the marker saying the host installed it is gone. The row
      // expects the user's copy to be kept.
      QVERIFY(m.store.write(kSettingsSection, "Version", "9.10"));
      QVERIFY(m.store.removeKey(kBundledAddInKey));
    } else if (situation == "by hand") {
      // Same version as shipped, but without the marker, which is what makes it count as the
      // user's own.
      QVERIFY(m.store.removeKey(kBundledAddInKey));  // never installed by the host itself
    } else if (situation == "updated") {
      // Same version, but a new shipped library and modification time. The row expects a refresh
      // that copies build 2.
      m.ship("package build 2", QDateTime(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC));
    } else if (situation == "deleted") {
      // Both the library and a data file go, and a repair must bring back build 1 and list11.txt.
      QVERIFY(QFile::remove(m.installed("quillow.so")));
      QVERIFY(QFile::remove(m.installed("list11.txt")));
    } else if (situation == "removed") {
      // What Tools > Add-ins leaves behind.
      QVERIFY(m.store.removeKey(kEntry));
      // The registration is gone and a removal record is written, so the start must neither
      // re-register nor touch the user's files.
      QVERIFY(m.store.write(std::string(kRemovedAddInsKey) + "\\" + kProgId, "Removed", "2026-12-13T10:00:00"));
    }

    // The start under test. Every row's report must be ok, whatever action it chose.
    const BundledResult r = m.start();
    QCOMPARE(int(r.action), action);
    QVERIFY2(r.report.ok, qPrintable(r.report.problems.join('\n')));
    QCOMPARE(readBytes(m.installed("quillow.so")), libraryAfter);
    // The data file exists after every row, including the repaired one that had lost it.
    QVERIFY(QFile::exists(m.installed("list11.txt")));
    // Whatever happened, the user's text and settings are what they were.
    QCOMPARE(readBytes(m.installed("list22.txt")), QByteArray("My own text.\r\n"));
    QCOMPARE(m.store.read(kSettingsSection, "UseSound"), std::string("False"));
    // Only the user's removal leaves the add-in unregistered.
    QCOMPARE(m.store.contains(kEntry, "Library"), situation != "removed");
    // Once brought up to date, the next start has nothing to do.
    if (r.action != BundledAction::KeptOwn && r.action != BundledAction::RemovedByUser) {
      // Only rows where the host acted are checked for a quiet second start.
      QCOMPARE(m.start().action, BundledAction::None);
    }
  }

  // The add-in is installed into a folder other than the default one, then marked as an older
  // version.
  void anUpgradeStaysInTheFolderTheAddInIsIn() {
    Machine m;
    const QString elsewhere = m.dir.filePath("elsewhere");
    // A reference, so the manual install and the later start use the same settings file.
    SettingsStore& store = m.store;
    QVERIFY(installQuillow(InstallRequest{m.shipped, QStringLiteral(QUILLOW_DATA), elsewhere}, store).ok);
    QVERIFY(store.write(kSettingsSection, "Version", "2.50"));
    QCOMPARE(m.start().action, BundledAction::Upgraded);
    // The upgrade rewrites the registration in the folder the add-in was already in.
    QCOMPARE(QString::fromStdString(store.read(kEntry, "Library")), QDir(elsewhere).filePath("quillow.so"));
    // Nothing was copied into the default add-in folder.
    QVERIFY(!QFile::exists(m.installed("quillow.so")));
  }

  // A removal record makes starts leave the add-in out. A manual install must clear that record
  // again.
  void installingByHandBringsARemovedAddInBack() {
    Machine m;
    QCOMPARE(m.start().action, BundledAction::Installed);
    QVERIFY(m.store.removeKey(kEntry));
    QVERIFY(m.store.write(std::string(kRemovedAddInsKey) + "\\" + kProgId, "Removed", "2026-12-13T10:00:00"));
    QCOMPARE(m.start().action, BundledAction::RemovedByUser);
    // quillow-install-addin: the user asks for it again.
    QVERIFY(installQuillow(InstallRequest{m.shipped, QStringLiteral(QUILLOW_DATA), m.addIns}, m.store).ok);
    // The manual install removes the add-in's entry from the removed-add-ins key.
    QVERIFY(!m.store.subkeys(kRemovedAddInsKey).contains(QLatin1String(kProgId)));
    // The start now sees its own current installation and does nothing.
    QCOMPARE(m.start().action, BundledAction::None);
  }
};

// These tests open no windows, so no GUI application object is created.
QTEST_GUILESS_MAIN(BundledAddInTest)
#include "bundled_addin_test.moc"
