// The real host program and the real add-in library against files on disk that are not what they
// should be: a library cut short, a settings store the INI reader cannot parse (or can, once a
// byte-order mark and "#" comments are understood), FIFOs in place of the files read at start-up,
// temporary files left by a save that was killed, and a home folder whose name is not UTF-8.
#include <elf.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "hostapp/addins.h"
#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "platform/qt/file_names.h"
#include "platform/textfile.h"
#include "tests/support/bytes.h"

using namespace quillow::hostapp;
using quillow::testing::writeBytes;

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

QByteArray readBytes(const QByteArray& path) {
  QByteArray out;
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
  ::close(fd);
  return out;
}

bool isFifo(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The names in a folder, as bytes (Qt cannot list names that are not UTF-8).
QList<QByteArray> entries(const QByteArray& folder) {
  QList<QByteArray> names;
  if (DIR* d = ::opendir(folder.constData())) {
    while (const dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names << QByteArray(e->d_name);
    }
    ::closedir(d);
  }
  return names;
}

void removeTree(const QByteArray& folder) {
  ::nftw(folder.constData(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// Where the last loadable segment of the built library ends in its file (debug sections may follow).
qint64 endOfLoadedPart() {
  const QByteArray lib = readBytes(QUILLOW_LIBRARY);
  if (lib.size() < qsizetype(sizeof(Elf64_Ehdr))) return 0;
  Elf64_Ehdr h;
  std::memcpy(&h, lib.constData(), sizeof h);
  qint64 end = 0;
  for (int i = 0; i < h.e_phnum; ++i) {
    Elf64_Phdr ph;
    std::memcpy(&ph, lib.constData() + h.e_phoff + i * sizeof ph, sizeof ph);
    if (ph.p_type == PT_LOAD) end = std::max<qint64>(end, qint64(ph.p_offset + ph.p_filesz));
  }
  return end;
}

// The host program run as a user starts it, closing again as soon as its window is up.
struct HostRun {
  bool finished = false;
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QByteArray out, err;
};

HostRun runHost(const QProcessEnvironment& env, const QStringList& args = {QStringLiteral("--exit-after-startup")}) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(QUILLOW_HOST), args);
  HostRun r;
  r.finished = p.waitForStarted(10000) && p.waitForFinished(30000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.exitCode = p.exitCode();
  r.status = p.exitStatus();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// An add-in installed from the build into a temporary add-in folder, registered in a temporary
// host profile.
struct Installed {
  QTemporaryDir addInDir, profileDir;
  QString addIn(const QString& name) const { return addInDir.filePath(name); }
  QString profile(const QString& name) const { return profileDir.filePath(name); }
  bool install() {
    SettingsStore store(profile("settings.ini"));
    return installQuillow({QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA), addInDir.path()}, store).ok;
  }
  QProcessEnvironment env() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QUILLOW_HOST_PROFILE"), profileDir.path());
    return e;
  }
};

}  // namespace

class HostFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void aLibraryCutShortIsRefusedNotMapped_data() {
    QTest::addColumn<qint64>("keep");
    QTest::newRow("inside its last segment") << endOfLoadedPart() - 512;
    QTest::newRow("inside its first segment") << qint64{4096};
    QTest::newRow("only the header") << qint64{64};
  }

  void aLibraryCutShortIsRefusedNotMapped() {
    QFETCH(qint64, keep);
    Installed inst;
    QVERIFY(inst.install());
    QVERIFY(QFile::resize(inst.addIn("quillow.so"), keep));
    const HostRun r = runHost(inst.env());
    QVERIFY2(r.finished && r.status == QProcess::NormalExit, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("Lakemoor! Quillow") && r.err.contains("was not loaded") && r.err.contains("quillow.so"),
             r.err.constData());
    QVERIFY2(r.err.contains("cut short") || r.err.contains("not a shared library"), r.err.constData());
    QCOMPARE(QFileInfo(inst.addIn("quillow.so")).size(), keep);  // left as it was
  }

  // A FIFO where a file read at start-up belongs: the window still comes up, the FIFO is left where
  // it is, and the user hears about it where it matters.
  void aFifoInPlaceOfAStartUpFileNeitherHangsNorIsReplaced_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("settings store") << "profile" << "settings.ini" << QByteArray("not a regular file");
    QTest::newRow("normal template") << "profile" << "Normal.dot" << QByteArray("Normal.dot");
    QTest::newRow("add-in template") << "addin" << "quillow3.dot" << QByteArray();
    QTest::newRow("practice list") << "addin" << "list11.txt" << QByteArray();
    QTest::newRow("typing guide") << "addin" << "qlguide.doc" << QByteArray();
  }

  void aFifoInPlaceOfAStartUpFileNeitherHangsNorIsReplaced() {
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(QByteArray, told);
    Installed inst;
    QVERIFY(inst.install());
    const QString path = where == "profile" ? inst.profile(name) : inst.addIn(name);
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const HostRun r = runHost(inst.env());
    QVERIFY2(r.finished, "the host hung on the FIFO");
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("startup-ms"), r.out.constData());
    QVERIFY(isFifo(path));
    if (!told.isEmpty()) QVERIFY2(r.err.contains(told), r.err.constData());
  }

  void settingsWithAByteOrderMarkAndCommentsAreReadAndWritten() {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    const QByteArray original =
        "\xEF\xBB\xBF# written by hand\n[HKEY_CURRENT_USER]\n  # indented note\n"
        "Software\\Norvale%20Software\\Quillow\\Theme=3\n; a semicolon note\n";
    QVERIFY(writeBytes(file, original));
    {
      SettingsStore store(file);
      QCOMPARE(store.notice(), QString());
      QCOMPARE(store.read(kSection, "Theme"), std::string("3"));
      QVERIFY(store.write(kSection, "UseSound", "False"));
      QVERIFY(store.write(kSection, "Theme", "2"));
    }
    SettingsStore again(file);
    QCOMPARE(again.read(kSection, "UseSound"), std::string("False"));
    QCOMPARE(again.read(kSection, "Theme"), std::string("2"));
    QCOMPARE(QDir(dir.path()).entryList({"settings.ini.unreadable-*"}), QStringList());
  }

  // A store the reader truly cannot parse is kept whole beside a fresh one, and the user is told
  // once, in the status bar and on standard error.
  void anUnparseableStoreIsKeptAsideAndAFreshOneStarted() {
    Installed inst;
    QVERIFY(inst.install());
    QByteArray broken = readBytes(QFile::encodeName(inst.profile("settings.ini")));
    broken += "\n[HKEY_CURRENT_USER]\nthis line has no equals sign\n";
    QVERIFY(writeBytes(inst.profile("settings.ini"), broken));

    {
      HostWindow w(HostProfile{inst.profileDir.path()});
      w.start();
      const QStringList told = w.startupProblems().filter("settings.ini");
      QCOMPARE(told.size(), 1);
      QVERIFY2(told[0].contains("kept as"), qPrintable(told[0]));
      QVERIFY(w.statusBar()->currentMessage().contains("unreadable-"));
      // Writes of the session are real writes now.
      QVERIFY(w.store().write(kSection, "Theme", "2"));
      w.finish();
    }
    const QStringList aside = QDir(inst.profileDir.path()).entryList({"settings.ini.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QVERIFY(QRegularExpression("^settings\\.ini\\.unreadable-\\d{8}-\\d{6}$").match(aside[0]).hasMatch());
    QCOMPARE(readBytes(QFile::encodeName(inst.profile(aside[0]))), broken);
    SettingsStore fresh(inst.profile("settings.ini"));
    QCOMPARE(fresh.notice(), QString());
    QCOMPARE(fresh.read(kSection, "Theme"), std::string("2"));

    // The second start finds a good store and says nothing.
    const HostRun r = runHost(inst.env());
    QVERIFY(r.finished);
    QVERIFY2(!r.err.contains("settings.ini"), r.err.constData());
  }

  // A save killed half way left its temporary file beside the store and the custom text; the next
  // save clears them away, but never a save of another process still running nor a file of the
  // user's that only looks similar.
  void temporariesOfAKilledSaveAreRemovedAtTheNextSave() {
    Installed inst;
    QVERIFY(inst.install());
    const auto make = [](const QString& path, bool old) {
      QVERIFY(writeBytes(path, "the text just typed"));
      if (old) {
        const timeval past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimes(QFile::encodeName(path).constData(), past), 0);
      }
    };
    make(inst.profile("settings.ini.Ab3dEf"), true);    // Qt's save file, of a killed host
    make(inst.profile("settings.ini.Zz9yXw"), false);   // a host saving right now
    make(inst.profile("settings.ini.backup"), true);    // the user's own copy
    make(inst.addIn(".list22.txt.Q1w2E3"), true);       // the custom text's save file
    make(inst.addIn(".list22.txt.R4t5Y6"), false);

    SettingsStore store(inst.profile("settings.ini"));
    QVERIFY(store.write(kSection, "Theme", "2"));
    QVERIFY(!QFile::exists(inst.profile("settings.ini.Ab3dEf")));
    QVERIFY(QFile::exists(inst.profile("settings.ini.Zz9yXw")));
    QVERIFY(QFile::exists(inst.profile("settings.ini.backup")));

    // The add-in saves the custom text the way the options dialog does.
    const QByteArray text = readBytes(QFile::encodeName(inst.addIn("list22.txt")));
    QVERIFY(quillow::textfile::replace(inst.addIn("list22.txt").toStdString(), "my text\r\n"));
    QVERIFY(!QFile::exists(inst.addIn(".list22.txt.Q1w2E3")));
    QVERIFY(QFile::exists(inst.addIn(".list22.txt.R4t5Y6")));
    QCOMPARE(readBytes(QFile::encodeName(inst.addIn("list22.txt"))), QByteArray("my text\r\n"));
    Q_UNUSED(text);
  }

  // The installer and the host under a home folder named with bytes that are not UTF-8.
  void aHomeFolderNamedInAnotherEncodingIsUsedAsItIs() {
    QTemporaryDir base;
    const QByteArray home = QFile::encodeName(base.path()) + "/home-\xff\xfe";
    QCOMPARE(::mkdir(home.constData(), 0700), 0);
    const auto cleanUp = qScopeGuard([&] { removeTree(home); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QUILLOW_HOST_PROFILE", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.remove(QLatin1String(v));
    // QProcessEnvironment holds text; the bytes go in through the tool's own shell script instead.
    const auto underThatHome = [&](QProcess& p, const char* option) {
      p.setProcessEnvironment(env);
      p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                          QStringLiteral("HOME=\"$1/home-$(printf '\\377\\376')\" exec \"$0\" \"$2\""),
                                          QStringLiteral(QUILLOW_HOST), base.path(), QLatin1String(option)});
    };
    QProcess install;
    underThatHome(install, "--install-addin");
    QVERIFY(install.waitForFinished(30000));
    const QByteArray out = install.readAllStandardOutput();
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    const QByteArray addIn = home + "/.local/share/quillow";
    QVERIFY2(out.contains("installed in " + addIn + " "), out.constData());
    struct stat st {};
    QCOMPARE(::stat((addIn + "/quillow.so").constData(), &st), 0);
    QCOMPARE(::stat((home + "/.config/quillow-host/settings.ini").constData(), &st), 0);
    // Nothing was made under a decoded look-alike of the name.
    QCOMPARE(entries(QFile::encodeName(base.path())), QList<QByteArray>{"home-\xff\xfe"});
    {
      SettingsStore store(quillow::platform::qtFileName(home + "/.config/quillow-host/settings.ini"));
      QCOMPARE(store.read(kSection, "InstallPath"), (addIn + "/").toStdString());
      QCOMPARE(store.read(std::string(kAddInsKey) + "\\Quillow.desQuillow", "Library"), (addIn + "/quillow.so").toStdString());
    }

    // The host under that home loads the add-in, shows its toolbar and reports nothing.
    QProcess host;
    underThatHome(host, "--exit-after-startup");
    QVERIFY(host.waitForFinished(30000));
    const QByteArray err = host.readAllStandardError();
    QVERIFY2(!err.contains("was not loaded"), err.constData());
    const QByteArray out2 = host.readAllStandardOutput();
    QVERIFY2(out2.contains("toolbars ") && !out2.contains("toolbars 0"), out2.constData());
  }
};

QTEST_MAIN(HostFilesTest)
#include "host_files_test.moc"
