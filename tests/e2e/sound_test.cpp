// The practice keyboard's clicks as they reach a real sound server: the real host with the real
// add-in library, keystrokes into the practice keyboard, and the sink's monitor recorded and its
// clicks counted. Runs on the private desktop (the host needs a display), with PulseAudio servers of
// its own whose null sinks it records.
#include <csignal>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "tests/support/bytes.h"
#include "tests/support/installed_profile.h"
#include "tests/support/modal_watch.h"
#include "platform/qt/sound_player.h"
#include "tests/support/sink_recorder.h"

using namespace quillow::hostapp;
using namespace quillow::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";
// The hit click stays audible about 30 ms, the miss click over 50 ms.
constexpr double kMissLongerThanMs = 42;

// The add-in installed into a temporary profile, its custom text one line of f's, so that in list 22
// every f is a hit and every x a miss.
struct Installation : InstalledProfile {
  bool install(const char* list) {
    if (!InstalledProfile::install(QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA)).ok) return false;
    if (!writeBytes(addIn(QStringLiteral("list22.txt")), QByteArray(40, 'f') + "\r\n")) return false;
    SettingsStore store(profile.settingsFile());
    return store.write(kSection, "CurrentList", list);
  }
};

// Opens the practice keyboard from the host's toolbar and runs `drive` on its keyboard frame.
bool practise(HostWindow& host, const std::function<void(QWidget* keys, QWidget* frame)>& drive) {
  QAction* keysButton = quillowButton(host, 0);
  if (keysButton == nullptr) return false;
  bool seen = false;
  whenModal("quillow::frmKeys", [&](QWidget* keys) {
    QWidget* frame = keys->findChild<QWidget*>(QStringLiteral("fraKeys"));
    if (frame != nullptr) drive(keys, frame);
    QTest::keyClick(keys->findChild<QWidget*>(QStringLiteral("fraKeys")), Qt::Key_Escape);
  }, &seen);
  keysButton->trigger();
  return seen;
}

// Types `keys` with `gap` between them and returns when each key event was sent.
std::vector<Clock::time_point> type(QWidget* frame, const std::string& keys, std::chrono::milliseconds gap) {
  std::vector<Clock::time_point> sent;
  for (char c : keys) {
    sent.push_back(Clock::now());
    QTest::keyClick(frame, c);
    QTest::qWait(int(gap.count()));
  }
  return sent;
}

QString describe(const std::vector<Click>& clicks, const std::vector<Clock::time_point>& keys) {
  QStringList parts;
  for (const Click& c : clicks) {
    const auto after = keys.empty() ? 0.0 : std::chrono::duration<double, std::milli>(c.at - keys.front()).count();
    parts << QStringLiteral("%1 ms (%2 ms long)").arg(after, 0, 'f', 1).arg(c.lengthMs, 0, 'f', 1);
  }
  return QStringLiteral("%1 keys, %2 clicks: %3").arg(keys.size()).arg(clicks.size()).arg(parts.join(", "));
}

// The clicks heard from just before the first key until `settle` after the last.
std::vector<Click> heard(const SinkRecorder& recorder, const std::vector<Clock::time_point>& keys,
                         std::chrono::milliseconds settle = 300ms) {
  if (qEnvironmentVariableIsSet("QUILLOW_SOUND_DEBUG")) {
    QStringList k, c;
    for (auto t : keys) k << QString::number(std::chrono::duration<double, std::milli>(t - keys.front()).count(), 'f', 1);
    for (const Click& x : recorder.clicks()) {
      c << QStringLiteral("%1 (%2)")
               .arg(std::chrono::duration<double, std::milli>(x.at - keys.front()).count(), 0, 'f', 1)
               .arg(x.lengthMs, 0, 'f', 1);
    }
    qDebug("keys %s\nclicks %s\nsamples %zu", qPrintable(k.join(' ')), qPrintable(c.join(' ')), recorder.sampleCount());
  }
  return recorder.clicksBetween(keys.front() - 50ms, keys.back() + settle);
}

// A PulseAudio server of the test's own, with one null sink, in a private runtime folder: it can be
// killed and started again without touching the desktop's server.
class PrivateServer {
 public:
  explicit PrivateServer(std::string sink) : sink_(std::move(sink)) {
    address_ = "unix:" + runtime_.path().toStdString() + "/pulse/native";
  }
  ~PrivateServer() { kill(); }

  bool start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
                    "--log-level=error", "-L",
                    QStringLiteral("module-null-sink sink_name=%1 rate=48000").arg(QString::fromStdString(sink_)),
                    "-L", "module-native-protocol-unix auth-anonymous=1"});
    if (!process_.waitForStarted(5000)) return false;
    // Up once its socket accepts a recording.
    for (int i = 0; i < 100; ++i) {
      SinkRecorder probe;
      if (probe.start(monitor(), nullptr, address_)) return true;
      QTest::qWait(50);
    }
    return false;
  }

  void kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  const std::string& address() const { return address_; }
  std::string monitor() const { return sink_ + ".monitor"; }

 private:
  std::string sink_;
  QTemporaryDir runtime_;
  std::string address_;
  QProcess process_;
};

// The names in the sample cache of the server in PULSE_SERVER.
QStringList cachedSamples() {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {"list", "samples", "short"});
  if (!pactl.waitForFinished(5000)) return {QStringLiteral("pactl did not answer")};
  QStringList names;
  for (const QString& line : QString::fromLocal8Bit(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    names << line.section('\t', 1, 1);
  }
  return names;
}

}  // namespace

class SoundTest : public QObject {
  Q_OBJECT

 private slots:
  // The suite records a server of its own rather than the desktop's: other suites of the same run
  // open practice windows too, and their clicks must not be counted here.
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) QSKIP("no sound server: run through scripts/desktop.sh");
    desktopServer_ = qgetenv("PULSE_SERVER");
    QVERIFY(server_.start());
    qputenv("PULSE_SERVER", QByteArray::fromStdString(server_.address()));
  }
  void cleanupTestCase() {
    if (!desktopServer_.isEmpty()) qputenv("PULSE_SERVER", desktopServer_);
  }

  // Every judged keystroke starts its click, slow or fast; a miss sounds different from a hit; with
  // the sound link off nothing is heard.
  void everyKeystrokeIsHeard() {
    Installation installed;
    QVERIFY(installed.install("1"));
    SinkRecorder recorder;
    std::string error;
    QVERIFY2(recorder.start(server_.monitor(), &error), error.c_str());

    HostWindow host(installed.profile);
    host.start();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    std::vector<Clock::time_point> slow, fast, text, muted;
    const bool opened = practise(host, [&](QWidget* keys, QWidget* frame) {
      QTest::qWait(300);  // the stream to the server opens while the window shows
      // Key drill: every keystroke is a hit or a miss, and each has a click.
      slow = type(frame, "asdfjkl;gh", 600ms);
      fast = type(frame, "asdfjkl;ghasdfjk", 125ms);
      // Custom text of f's: f is a hit, x a miss.
      auto* lists = keys->findChild<QComboBox*>(QStringLiteral("cboLists"));
      if (lists == nullptr) return;
      lists->setCurrentIndex(21);
      QTest::qWait(200);
      text = type(frame, "ffxfxxf", 200ms);
      QTest::mouseClick(keys->findChild<QWidget*>(QStringLiteral("lblSoundLink")), Qt::LeftButton);
      muted = type(frame, "fffxf", 150ms);
      QTest::qWait(300);
    });
    QVERIFY(opened);
    QCOMPARE(text.size(), std::size_t(7));

    const std::vector<Click> slowClicks = heard(recorder, slow);
    QVERIFY2(slowClicks.size() == slow.size(), qPrintable(describe(slowClicks, slow)));
    // Each click follows its own key, not a later or an earlier one.
    for (std::size_t i = 0; i < slow.size(); ++i) {
      const double ms = std::chrono::duration<double, std::milli>(slowClicks[i].at - slow[i]).count();
      QVERIFY2(ms > -20 && ms < 200, qPrintable(describe(slowClicks, slow)));
    }
    const std::vector<Click> fastClicks = heard(recorder, fast);
    QVERIFY2(fastClicks.size() == fast.size(), qPrintable(describe(fastClicks, fast)));

    const std::vector<Click> textClicks = heard(recorder, text);
    QVERIFY2(textClicks.size() == text.size(), qPrintable(describe(textClicks, text)));
    QString kinds;
    for (const Click& c : textClicks) kinds += c.lengthMs > kMissLongerThanMs ? 'x' : 'f';
    QVERIFY2(kinds == "ffxfxxf", qPrintable(kinds + ": " + describe(textClicks, text)));

    const std::vector<Click> mutedClicks = heard(recorder, muted);
    QVERIFY2(mutedClicks.empty(), qPrintable(describe(mutedClicks, muted)));
  }

  // One sound at a time: a click cuts off the one still sounding, at the server, so the long miss
  // click followed 15 ms later by the short hit click is heard as one click shorter than the miss.
  void aNewClickCutsOffTheOneStillPlaying() {
    SinkRecorder recorder;
    std::string error;
    QVERIFY2(recorder.start(server_.monitor(), &error), error.c_str());
    const std::string hit = QUILLOW_DATA "/keyclick.wav";
    const std::string miss = QUILLOW_DATA "/missedclick.wav";
    std::vector<Clock::time_point> sent;
    {
      quillow::PulseSoundPlayer player;
      player.preload({hit, miss});
      QTRY_VERIFY(player.isConnected());
      QCOMPARE(cachedSamples().size(), 2);
      for (int i = 0; i < 3; ++i) {
        sent.push_back(Clock::now());
        player.play(miss);
        std::this_thread::sleep_for(15ms);
        player.play(hit);
        QTest::qWait(200);
      }
    }
    // The server's sample cache outlives its clients: a closed window takes its sounds out of it.
    QCOMPARE(cachedSamples(), QStringList());
    const std::vector<Click> clicks = heard(recorder, sent);
    QVERIFY2(clicks.size() == 3, qPrintable(describe(clicks, sent)));
    for (const Click& c : clicks) QVERIFY2(c.lengthMs < kMissLongerThanMs, qPrintable(describe(clicks, sent)));
  }

  // The sound server dies and comes back while the window is open: keystrokes go on being judged at
  // once, and the clicks come back with the server.
  void clicksComeBackAfterTheServerRestarts() {
    PrivateServer server("restart_sink");
    QVERIFY(server.start());
    qputenv("PULSE_SERVER", QByteArray::fromStdString(server.address()));
    const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", QByteArray::fromStdString(server_.address())); });

    Installation installed;
    QVERIFY(installed.install("22"));
    HostWindow host(installed.profile);
    host.start();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    std::vector<Clock::time_point> before, after;
    std::vector<Click> beforeClicks, afterClicks;
    double slowestKeyMs = 0;
    bool cameBack = false, startedAgain = false;
    const bool opened = practise(host, [&](QWidget*, QWidget* frame) {
      QTest::qWait(300);
      {
        SinkRecorder recorder;
        if (!recorder.start(server.monitor(), nullptr, server.address())) return;
        before = type(frame, "fff", 200ms);
        QTest::qWait(100);
        beforeClicks = heard(recorder, before);
      }
      server.kill();
      // Without a server every keystroke is still judged: nothing waits for the server (a wait for
      // it would last seconds).
      for (char c : std::string("fxfxfxfx")) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(frame, c);
        slowestKeyMs = std::max(slowestKeyMs, timer.nsecsElapsed() / 1e6);
        QTest::qWait(100);
      }
      startedAgain = server.start();
      if (!startedAgain) return;
      // Keep typing until a click is heard again, for at most ten seconds.
      SinkRecorder recorder;
      if (!recorder.start(server.monitor(), nullptr, server.address())) return;
      for (int i = 0; i < 40 && !cameBack; ++i) {
        const auto sent = type(frame, "f", 250ms);
        cameBack = !heard(recorder, sent, 200ms).empty();
      }
      after = type(frame, "fxfff", 200ms);
      QTest::qWait(100);
      afterClicks = heard(recorder, after);
    });
    QVERIFY(opened);
    QCOMPARE(before.size(), std::size_t(3));
    QVERIFY2(beforeClicks.size() == before.size(), qPrintable(describe(beforeClicks, before)));
    QVERIFY2(slowestKeyMs < 1000, qPrintable(QString::number(slowestKeyMs)));
    QVERIFY(startedAgain);
    QVERIFY(cameBack);
    QVERIFY2(afterClicks.size() == after.size(), qPrintable(describe(afterClicks, after)));
  }
 private:
  PrivateServer server_{"sound_test_sink"};
  QByteArray desktopServer_;
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
