// The Qt services of the engine: the feedback pause, colours, sounds and design fonts.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QTimer>
#include <QtTest>

#include "engine/colors.h"
#include "platform/qt/event_waiter.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/sound_player.h"
#include "platform/qt/units.h"

using namespace quillow;

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times the threads of this process have been switched to (woken) so far, summed over the threads
// whose name starts with `prefix`; -1 when there is no such thread.
long long wakeUps(const std::string& prefix) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc/self/task"), closedir);
  long long total = -1;
  while (const dirent* e = dir ? readdir(dir.get()) : nullptr) {
    if (e->d_name[0] == '.') continue;
    const std::string task = std::string("/proc/self/task/") + e->d_name;
    std::string name;
    std::getline(std::ifstream(task + "/comm"), name);
    if (name.rfind(prefix, 0) != 0) continue;
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total = std::max(total, 0LL) + std::stoll(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

}  // namespace

class ServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void waitLastsItsTimeAndKeepsEventsFlowing() {
    EventLoopWaiter waiter;
    int timerEvents = 0;
    bool queuedCall = false;
    QTimer::singleShot(20, [&] { ++timerEvents; });
    QTimer::singleShot(60, [&] { ++timerEvents; });
    QMetaObject::invokeMethod(this, [&] { queuedCall = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    waiter.wait(0.09);
    QVERIFY2(clock.nsecsElapsed() >= 90'000'000, qPrintable(QString::number(clock.nsecsElapsed())));
    QCOMPARE(timerEvents, 2);
    QVERIFY(queuedCall);
  }

  void waitLeavesTheProcessorIdle() {
    EventLoopWaiter waiter;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    waiter.wait(0.5);
    const double cpu = cpuSeconds() - cpuBefore;
    QVERIFY(clock.nsecsElapsed() >= 500'000'000);
    QVERIFY2(cpu < 0.1, qPrintable(QString("CPU seconds during the wait: %1").arg(cpu)));
  }

  void waitOfNothingProcessesPendingEvents() {
    EventLoopWaiter waiter;
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
      bool ran = false;
      QMetaObject::invokeMethod(this, [&] { ran = true; }, Qt::QueuedConnection);
      waiter.wait(seconds);
      QVERIFY2(ran, qPrintable(QString::number(seconds)));
    }
  }

  void nestedWaitsEndInOrder() {
    // A handler that pauses while another pause runs (the window processes events during a pause).
    EventLoopWaiter waiter;
    QElapsedTimer inner;
    qint64 innerElapsed = 0;
    QTimer::singleShot(10, [&] {
      inner.start();
      waiter.wait(0.05);
      innerElapsed = inner.nsecsElapsed();
    });
    QElapsedTimer outer;
    outer.start();
    waiter.wait(0.03);
    QVERIFY(outer.nsecsElapsed() >= 30'000'000);
    QVERIFY(innerElapsed >= 50'000'000);
  }

  void resolveColor_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red") << quint32(colors::kRed) << QColor(255, 0, 0);
    QTest::newRow("green") << quint32(colors::kGreen) << QColor(0, 255, 0);
    QTest::newRow("yellow") << quint32(colors::kYellow) << QColor(255, 255, 0);
    QTest::newRow("bytes in BGR order") << quint32(0x00123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("top byte of an RGB value ignored") << quint32(0x7F0000FF) << QColor(255, 0, 0);
    QTest::newRow("button face") << quint32(colors::kButtonFace) << QColor(1, 1, 1);
    QTest::newRow("button text") << quint32(colors::kButtonText) << QColor(2, 2, 2);
    QTest::newRow("application workspace") << quint32(colors::kAppWorkspace) << QColor(3, 3, 3);
    QTest::newRow("inactive title bar") << quint32(colors::kInactiveTitleBar) << QColor(4, 4, 4);
    QTest::newRow("window background") << quint32(0x80000005) << QColor(5, 5, 5);
    QTest::newRow("unknown index") << quint32(0x800000FE) << QColor(6, 6, 6);
  }
  void resolveColor() {
    QFETCH(quint32, value);
    QFETCH(QColor, expected);
    // A palette whose roles are told apart by their colour.
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 1, 1));
    palette.setColor(QPalette::ButtonText, QColor(2, 2, 2));
    palette.setColor(QPalette::Dark, QColor(3, 3, 3));
    palette.setColor(QPalette::Mid, QColor(4, 4, 4));
    palette.setColor(QPalette::Base, QColor(5, 5, 5));
    palette.setColor(QPalette::Window, QColor(6, 6, 6));
    QCOMPARE(quillow::resolveColor(value, palette), expected);
  }

  // Files that cannot be played are silent, and none of them keeps the window waiting: a named pipe
  // is never opened for reading (that would wait for a writer).
  void soundPlayerIgnoresFilesItCannotPlay() {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string missing = folder + "missing.wav";
    const std::string notWave = folder + "text.wav";
    const std::string pipe = folder + "pipe.wav";
    const std::string directory = folder + "folder.wav";
    QFile text(QString::fromStdString(notWave));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("RIFF....WAVEfmt this is no sound");
    text.close();
    QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
    QVERIFY(QDir().mkdir(QString::fromStdString(directory)));

    PulseSoundPlayer player;
    const std::vector<std::string> paths{missing, notWave, pipe, directory, ""};
    player.preload(paths);
    for (const std::string& path : paths) {
      QVERIFY2(!player.isLoaded(path), path.c_str());
      player.play(path);
    }
    QVERIFY(!player.isConnected());  // nothing playable, so no stream was opened
  }

  void soundPlayerLoadsOnlyWhenAsked() {
    const std::string hit = QUILLOW_DATA_DIR "/keyclick.wav";
    const std::string miss = QUILLOW_DATA_DIR "/missedclick.wav";
    PulseSoundPlayer player;
    QVERIFY(!player.isLoaded(hit));
    player.preload({hit});
    QVERIFY(player.isLoaded(hit));
    QVERIFY(!player.isLoaded(miss));
    // With or without a sound server, plays return at once and one cuts off the other.
    player.play(hit);
    player.play(miss);
    player.play(hit);
    QVERIFY(player.isLoaded(miss));
  }

  // No server where the environment points: clicks are dropped without a word, the player tries
  // again in the background when clicks are asked for, without costing the window anything, never
  // wakes up while no click is asked for, and it closes at once.
  void soundPlayerWithoutServerIsSilent() {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.path().toLocal8Bit() + "/no-server");
    const auto restore = qScopeGuard([&] {
      if (saved.isNull()) qunsetenv("PULSE_SERVER"); else qputenv("PULSE_SERVER", saved);
    });
    auto player = std::make_unique<PulseSoundPlayer>();
    player->preload({QUILLOW_DATA_DIR "/keyclick.wav"});
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 20; ++i) {
      player->play(QUILLOW_DATA_DIR "/keyclick.wav");
      QTest::qWait(50);  // long enough for several attempts to reach the server
    }
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));  // no play waited
    QVERIFY(!player->isConnected());
    // The client library's thread sleeps until the next click: a window left open on a machine
    // without a server costs nothing.
    QTest::qWait(300);  // the last attempt has failed
    const long long woken = wakeUps("threaded-ml");
    QVERIFY(woken >= 0);
    QTest::qWait(1500);
    QCOMPARE(wakeUps("threaded-ml"), woken);
    player->play(QUILLOW_DATA_DIR "/keyclick.wav");
    QTRY_VERIFY(wakeUps("threaded-ml") > woken);  // and a click wakes it to try again
    clock.restart();
    player.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
  }

  void designFontsUseFacesOfTheSameMetrics_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
    QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
  }
  void designFontsUseFacesOfTheSameMetrics() {
    QFETCH(QString, family);
    QFETCH(QString, face);
    const QFont font = designFont(family, 8.25, false, 1.2);
    QCOMPARE(QFontInfo(font).family(), face);
    // Sized like the layout: 8.25 pt magnified 1.2 times.
    QCOMPARE(font.pixelSize(), qRound(pointsToPixels(8.25 * 1.2)));
  }
};

QTEST_MAIN(ServicesTest)
#include "services_test.moc"
