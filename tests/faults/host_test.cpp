// The real host with the real add-in library when the disk and the other processes of the same user
// work against them: a read-only add-in folder, a settings store that cannot be written or is
// locked by another process while the host runs, two hosts started at once on one profile, and the
// host quitting while the practice keyboard waits out a feedback pause.
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "fault_rig.h"
#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "tests/support/installed_profile.h"
#include "tests/support/modal_watch.h"

using namespace quillow::faults;
using namespace quillow::hostapp;
using namespace quillow::testing;

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

// The user's own custom text, there before the add-in was installed.
const QByteArray kMyText = "first row of mine\r\nsecond row of mine\r\n";

QString labelText(QWidget* window, const char* name) {
  auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// Types a text on the practice keyboard, waiting out the feedback pause after each character.
void typeOn(QWidget* keys, const QString& text) {
  QWidget* frame = keys->findChild<QWidget*>("fraKeys");
  for (const QChar c : text) {
    QTest::keyClick(frame, c.toLatin1());
    QTest::qWait(120);
  }
}

// An installed add-in with its host profile; either folder may live on a tmpfs of its own.
struct Installation {
  std::unique_ptr<Tmpfs> addInFs, profileFs;
  QTemporaryDir addInDir, profileDir;
  QString addIn, profile;
  bool ok = false;
  QString problems;

  Installation(bool addInOnTmpfs, bool profileOnTmpfs) {
    if (addInOnTmpfs) addInFs = std::make_unique<Tmpfs>(256 * 1024);
    if (profileOnTmpfs) profileFs = std::make_unique<Tmpfs>(16 * 1024);
    addIn = addInFs ? addInFs->path() : addInDir.path();
    profile = profileFs ? profileFs->path() : profileDir.path();
    if ((addInFs && !addInFs->mounted()) || (profileFs && !profileFs->mounted())) return;
    if (!writeBytes(addIn + "/list22.txt", kMyText) || !writeBytes(addIn + "/list23.txt", "asdf\r\n")) return;
    SettingsStore store(host().settingsFile());
    const InstallReport report =
        installQuillow({QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA), addIn}, store);
    problems = report.problems.join('\n');
    ok = report.ok;
  }
  HostProfile host() const { return HostProfile{profile}; }
  QString settingsFile() const { return host().settingsFile(); }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLOW_HOST_PROFILE", profile);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
};

// The settings file read the strict way: every line a group header or a "name=value" line, and the
// values as the store reads them. Empty when the file does not parse.
std::map<QString, QString> parseSettings(const QString& file, QString* problem) {
  const QByteArray bytes = readBytes(file);
  for (const QByteArray& line : bytes.split('\n')) {
    const QByteArray l = line.trimmed();
    if (l.isEmpty() || (l.startsWith('[') && l.endsWith(']'))) continue;
    if (l.indexOf('=') <= 0) {
      *problem = QStringLiteral("a line that is neither a group nor a value: \"%1\"").arg(QString::fromUtf8(l));
      return {};
    }
  }
  std::map<QString, QString> values;
  QSettings settings(file, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    *problem = QStringLiteral("QSettings cannot read it");
    return {};
  }
  for (const QString& key : settings.allKeys()) values[key] = settings.value(key).toString();
  return values;
}

QString quillowKey(const char* name) {
  return SettingsStore::groupFor(kSection) + '/' + SettingsStore::entryFor(name);
}

// Keeps the store's lock, as another host in the middle of a write would, until its input closes.
int holdLock(const QStringList& args) {
  QLockFile lock(args.value(0) + ".lock");
  if (!lock.lock()) return 1;
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// A second user of the store: "set NAME VALUE" writes (answering "ok" or "refused"), "get NAME"
// answers the value.
int storeCommands(const QStringList& args) {
  int argc = 1;
  char name[] = "store";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  SettingsStore store(args.value(0));
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList words = QString::fromStdString(line).split(' ');
    if (words.value(0) == "set" && words.size() == 3) {
      const bool ok = store.write(kSection, words[1].toStdString(), words[2].toStdString());
      std::cout << (ok ? "ok" : "refused") << std::endl;
    } else if (words.value(0) == "get" && words.size() == 2) {
      std::cout << store.read(kSection, words[1].toStdString()) << std::endl;
    } else {
      std::cout << "?" << std::endl;
    }
  }
  return 0;
}

// The host program as main() runs it, with a user who opens the practice keyboard and strikes a
// key; while the feedback pause runs, `how` ends the host from its side: "quit" asks the
// application to quit (which closes the windows first), "exit" ends every event loop at once,
// "close all" closes every window.
int hostEndsDuringAPause(const QStringList& args) {
  const QString how = args.value(0);
  int argc = 1;
  char name[] = "quillow-host";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  HostWindow window(HostProfile::fromEnvironment());
  window.start();
  window.show();
  bool seen = false, acted = false, actedInPause = false;
  QTimer::singleShot(200, &window, [&] {
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      QTimer::singleShot(30, [how, &acted] {
        acted = true;
        if (how == "quit") QApplication::quit();
        if (how == "exit") QApplication::exit(0);
        if (how == "close all") QApplication::closeAllWindows();
      });
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), 'a');
      // The keystroke returns when its feedback pause is over.
      actedInPause = acted;
    }, &seen);
    if (QAction* keys = quillowButton(window, 0)) keys->trigger();
  });
  const int code = QApplication::exec();
  std::printf("practice keyboard %s, host ended %s, exec %d\n", seen ? "seen" : "never seen",
              actedInPause ? "during the pause" : "outside the pause", code);
  return seen ? 0 : 4;
}

const bool registered = [] {
  registerHelper("hold-lock", holdLock);
  registerHelper("store", storeCommands);
  registerHelper("host-ends-in-pause", hostEndsDuringAPause);
  return true;
}();

#define REQUIRE_PRIVATE_MOUNTS()                                                                    \
  if (!privateMounts()) QSKIP(qPrintable("no file system of its own can be mounted: " + whyNoPrivateMounts()))

// Kills `pid` if `seconds` pass before it is told to stand down: a host stuck behind a lock that
// is never released must fail the test, not hang it.
class Watchdog {
 public:
  Watchdog(qint64 pid, int seconds)
      : thread_([this, pid, seconds] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            fired_ = true;
            ::kill(static_cast<pid_t>(pid), SIGKILL);
          }
        }) {}
  ~Watchdog() { standDown(); }
  bool standDown() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace

class HostUnderFaults : public QObject {
  Q_OBJECT

 private slots:
  // The add-in folder turns read-only while the host runs. The options dialog's OK cannot save the
  // custom text and keys and leaves them as they were; the practice keyboard still opens on them and
  // practises, and closing it stores the settings, which live in the host's profile.
  void readOnlyAddInFolder() {
    REQUIRE_PRIVATE_MOUNTS();
    Installation inst(true, false);
    QVERIFY2(inst.ok, qPrintable(inst.problems));
    HostWindow w(inst.host());
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(inst.addInFs->remountReadOnly());
    const auto before = snapshot(inst.addIn);

    bool optionsSeen = false, warned = false;
    whenModal("quillow::frmOptions2", [&warned](QWidget* d) {
      d->findChild<QPlainTextEdit*>("txtMyText")->setPlainText("a text that cannot be saved");
      // The user is told that the text could not be saved, and the dialog stays open with it.
      whenModal("QMessageBox", [](QWidget* box) { box->close(); }, &warned);
      d->findChild<QPushButton*>("cmdOK")->click();
      QVERIFY(d->isVisible());
      d->findChild<QPushButton*>("cmdCancel")->click();
    }, &optionsSeen);
    quillowButton(w, 1)->trigger();
    QVERIFY(optionsSeen);
    QVERIFY(warned);
    QVERIFY(snapshot(inst.addIn) == before);

    bool keysSeen = false;
    QString phrase, input, sound;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      keys->findChild<QComboBox*>("cboLists")->setCurrentIndex(21);  // My Custom Text
      phrase = labelText(keys, "lblPhrase");
      typeOn(keys, "first");
      input = labelText(keys, "lblInput");
      QTest::mouseClick(keys->findChild<QWidget*>("lblSoundLink"), Qt::LeftButton);
      sound = labelText(keys, "lblSoundLink");
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &keysSeen);
    quillowButton(w, 0)->trigger();
    QVERIFY(keysSeen);
    QCOMPARE(phrase, QString("first row of mine"));
    QCOMPARE(input, QString("first"));
    QCOMPARE(sound, QString("Sound off"));
    QCOMPARE(w.store().read(kSection, "CurrentList"), std::string("22"));
    QCOMPARE(w.store().read(kSection, "UseSound"), std::string("False"));
    QVERIFY(snapshot(inst.addIn) == before);
    QVERIFY(w.close());
    QCOMPARE(w.store().read(kSection, "TBMainVisible"), std::string("True"));
  }

  // The settings store cannot be written while the host runs: its folder turned read-only, or
  // another process holding the store's lock. The host and the add-in keep working, the file keeps
  // every byte it had, and once the fault is gone the next writes land.
  void settingsStoreUnwritableWhileTheHostRuns_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only profile folder") << "read-only";
    QTest::newRow("store locked by another process") << "locked";
  }
  void settingsStoreUnwritableWhileTheHostRuns() {
    REQUIRE_PRIVATE_MOUNTS();
    QFETCH(QString, fault);
    Installation inst(false, true);
    QVERIFY2(inst.ok, qPrintable(inst.problems));
    HostWindow w(inst.host());
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QByteArray before = readBytes(inst.settingsFile());
    QVERIFY(!before.isEmpty());

    std::unique_ptr<Helper> holder;
    std::unique_ptr<Watchdog> watchdog;
    if (fault == "read-only") {
      QVERIFY(inst.profileFs->remountReadOnly());
    } else {
      holder = std::make_unique<Helper>("hold-lock", QStringList{inst.settingsFile()});
      QCOMPARE(holder->readLine(), QByteArray("locked"));
      watchdog = std::make_unique<Watchdog>(holder->process().processId(), 25);
    }

    // Practise a little, change list, turn the sound off, close; then OK in the options dialog.
    bool keysSeen = false, optionsSeen = false;
    QString phrase;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      typeOn(keys, "asdf");
      keys->findChild<QComboBox*>("cboLists")->setCurrentIndex(10);
      phrase = labelText(keys, "lblPhrase");
      QTest::mouseClick(keys->findChild<QWidget*>("lblSoundLink"), Qt::LeftButton);
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &keysSeen);
    quillowButton(w, 0)->trigger();
    QVERIFY(keysSeen);
    QVERIFY(!phrase.isEmpty() && phrase != "<end of List>");
    whenModal("quillow::frmOptions2", [](QWidget* d) { d->findChild<QPushButton*>("cmdOK")->click(); },
              &optionsSeen);
    quillowButton(w, 1)->trigger();
    QVERIFY(optionsSeen);
    // The practice keyboard opens again on what the store still holds.
    QString reopenedSound;
    keysSeen = false;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      reopenedSound = labelText(keys, "lblSoundLink");
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &keysSeen);
    quillowButton(w, 0)->trigger();
    if (watchdog) QVERIFY2(!watchdog->standDown(), "the host waited for the store's lock without end");
    QVERIFY(keysSeen);
    QCOMPARE(reopenedSound, QString("Sound on"));
    QCOMPARE(readBytes(inst.settingsFile()), before);

    // The fault goes away: the next closing of the practice keyboard is stored.
    if (fault == "read-only") {
      QVERIFY(inst.profileFs->remountWritable());
    } else {
      QVERIFY(holder->finish());
    }
    keysSeen = false;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      keys->findChild<QComboBox*>("cboLists")->setCurrentIndex(12);
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &keysSeen);
    quillowButton(w, 0)->trigger();
    QVERIFY(keysSeen);
    QCOMPARE(w.store().read(kSection, "CurrentList"), std::string("13"));
    QVERIFY(w.close());

    // Nothing the file had is gone, and the new values are in it.
    QString problem;
    QTemporaryDir copies;
    QVERIFY(writeBytes(copies.filePath("before.ini"), before));
    const auto old = parseSettings(copies.filePath("before.ini"), &problem);
    const auto now = parseSettings(inst.settingsFile(), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const auto& [key, value] : old) QVERIFY2(now.count(key), qPrintable("lost: " + key));
    QCOMPARE(now.at(quillowKey("CurrentList")), QString("13"));
    QCOMPARE(now.at(quillowKey("UseSound")), QString("True"));
  }

  // Two hosts started at once on the same profile, each connecting the add-in and quitting, again
  // and again: the settings file always parses and keeps every value.
  void twoHostsStartedAtOnce() {
    Installation inst(false, false);
    QVERIFY2(inst.ok, qPrintable(inst.problems));
    QString problem;
    auto expected = parseSettings(inst.settingsFile(), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (int round = 1; round <= 4; ++round) {
      const QStringList args{"--exit-after-startup"};
      QProcess first, second;
      for (QProcess* p : {&first, &second}) {
        p->setProcessEnvironment(inst.environment());
        p->start(QUILLOW_HOST, args);
      }
      for (QProcess* p : {&first, &second}) {
        const bool ended = p->waitForFinished(30000);
        if (!ended) p->kill();
        p->waitForFinished(5000);
        QVERIFY2(ended, "a host did not end in time");
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(p->readAllStandardError())));
        QVERIFY(p->readAllStandardOutput().contains("toolbars"));
      }
      const auto now = parseSettings(inst.settingsFile(), &problem);
      QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problem)));
      for (const auto& [key, value] : expected) {
        QVERIFY2(now.count(key), qPrintable(QStringLiteral("round %1 lost %2").arg(round).arg(key)));
      }
      QCOMPARE(now.at(quillowKey("FirstUse")), QString("False"));
      for (const char* name : {"TBMainTop", "TBMainLeft", "TBMainHeight", "TBMainWidth", "TBMainPosition",
                               "TBMainRowIndex", "TBMainVisible"}) {
        QVERIFY2(now.count(quillowKey(name)), name);
      }
      expected = now;
    }
  }

  // Two processes writing the same store in turns, each holding the file as it last read it: every
  // value either wrote is there, and where both wrote the same value the later write stands.
  void twoWritersInTurnsLastOneWins() {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    Helper a("store", {file}), b("store", {file});
    // Both have read the (empty) file before either writes.
    QCOMPARE(a.ask("get Shared"), QByteArray());
    QCOMPARE(b.ask("get Shared"), QByteArray());
    std::map<std::string, std::string> last;
    for (int i = 0; i < 40; ++i) {
      Helper& writer = i % 2 ? b : a;
      const std::string who = i % 2 ? "b" : "a";
      // A value both write, one each writes alone, and one both write with texts of one length.
      const std::string shared = who + std::to_string(i);
      const std::string own = "Own" + who + std::to_string(i);
      const std::string same = i % 2 ? "bb" : "aa";
      const std::array<std::pair<std::string, std::string>, 3> writes{
          {{"Shared", shared}, {own, "v"}, {"Same", same}}};
      for (const auto& [name, value] : writes) {
        QCOMPARE(writer.ask(QByteArray::fromStdString("set " + name + " " + value)), QByteArray("ok"));
        last[name] = value;
      }
    }
    QVERIFY(a.finish());
    QVERIFY(b.finish());
    QString problem;
    const auto now = parseSettings(file, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const auto& [name, value] : last) {
      const QString key = quillowKey(name.c_str());
      QVERIFY2(now.count(key), qPrintable("lost " + key));
      QCOMPARE(now.at(key), QString::fromStdString(value));
    }
  }

  // The host ends from its side while the practice keyboard waits out the flash of a keystroke:
  // no crash (the suite runs under AddressSanitizer too), the practice keyboard's closing stores the
  // settings, and the host's own disconnection still runs.
  void hostEndsDuringAPause_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("application asked to quit") << "quit";
    QTest::newRow("application event loops ended") << "exit";
    QTest::newRow("every window closed") << "close all";
  }
  void hostEndsDuringAPause() {
    QFETCH(QString, how);
    Installation inst(false, false);
    QVERIFY2(inst.ok, qPrintable(inst.problems));
    {
      // A stored choice, and one toolbar value missing that only the host's closing writes back.
      SettingsStore store(inst.settingsFile());
      QVERIFY(store.write(kSection, "UseSound", "False"));
      QSettings raw(inst.settingsFile(), QSettings::IniFormat);
      raw.remove(quillowKey("TBMainRowIndex"));
      raw.sync();
      QVERIFY(!raw.contains(quillowKey("TBMainRowIndex")));
    }
    const RunResult run = runProgram(QCoreApplication::applicationFilePath(),
                                     {"--helper", "host-ends-in-pause", how}, inst.environment(), 30000);
    QVERIFY2(!run.timedOut, "the host did not end");
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    QVERIFY2(run.out.contains("practice keyboard seen, host ended during the pause"), run.out);
    SettingsStore store(inst.settingsFile());
    const auto stored = [&](const char* name) { return QString::fromStdString(store.read(kSection, name)); };
    // Only the practice keyboard's closing stores the list.
    QCOMPARE(stored("CurrentList"), QString("1"));
    QCOMPARE(stored("UseSound"), QString("False"));
    // Disconnection as the host closes stores where the toolbar was.
    QVERIFY(store.contains(kSection, "TBMainRowIndex"));
  }
};

QUILLOW_FAULTS_MAIN(HostUnderFaults)
#include "host_test.moc"
