// The host with the add-in: how long from starting the host to the "Quillow" toolbar on screen, and
// how much memory the host takes with the practice keyboard open.
//
// Goals: under 60 ms to the toolbar, under 45 MB peak resident memory.
//
//   QT_QPA_PLATFORM=offscreen bench_host
//
// BM_StartToToolbar starts the real program quillow-host (with --exit-after-startup) and times it
// from the spawn to the moment it reports the toolbar shown: loading Qt, the window, the add-in
// library, connecting it, laying out the toolbar. BM_StartToToolbarInProcess repeats the part after
// the process start in one process (the library is loaded once, so it is the warm figure).
// BM_PeakMemory runs this program again as a child that starts the host, opens the practice
// keyboard from the toolbar and reads its own peak resident size while the keyboard is open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "hostapp/installer.h"
#include "hostapp/main_window.h"

using namespace quillow::hostapp;
using Clocked = std::chrono::steady_clock;

namespace {

const char* gSelf = nullptr;

// A host profile with Quillow installed, shared by every benchmark of the run.
struct Installed {
  QTemporaryDir profile;
  QTemporaryDir addIn;
  bool ok = false;
  Installed() {
    qputenv("QUILLOW_HOST_PROFILE", profile.path().toLocal8Bit());
    SettingsStore store(HostProfile{profile.path()}.settingsFile());
    ok = installQuillow({QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA_DIR), addIn.path()}, store).ok;
  }
};

Installed& installed() {
  static Installed once;
  return once;
}

QToolBar* quillowBar(QMainWindow& w) {
  for (auto* tb : w.findChildren<QToolBar*>()) {
    if (tb->objectName() == QLatin1String("Quillow") && tb->isVisible()) return tb;
  }
  return nullptr;
}

// VmHWM of /proc/self/status: the peak resident set size, in kB.
long peakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

void BM_StartToToolbar(benchmark::State& state) {
  if (!installed().ok) {
    state.SkipWithError("Quillow could not be installed");
    return;
  }
  double inMain = 0;
  for (auto _ : state) {
    QProcess host;
    host.setProcessChannelMode(QProcess::SeparateChannels);
    const auto begin = Clocked::now();
    host.start(QStringLiteral(QUILLOW_HOST), {QStringLiteral("--exit-after-startup")});
    QByteArray line;
    while (!line.contains('\n') && host.waitForReadyRead(10000)) line += host.readAllStandardOutput();
    const auto end = Clocked::now();
    host.waitForFinished(10000);
    if (!line.startsWith("startup-ms") || !line.contains("toolbars 1")) {
      state.SkipWithError("the host did not report its toolbar");
      return;
    }
    inMain += line.split(' ').value(1).toDouble();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  state.counters["in_main_ms"] = benchmark::Counter(inMain, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToToolbar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToToolbarInProcess(benchmark::State& state) {
  if (!installed().ok) {
    state.SkipWithError("Quillow could not be installed");
    return;
  }
  const HostProfile profile{installed().profile.path()};
  for (auto _ : state) {
    const auto begin = Clocked::now();
    auto w = std::make_unique<HostWindow>(profile);
    w->start();
    w->show();
    while (!(w->windowHandle() && w->windowHandle()->isExposed() && quillowBar(*w))) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clocked::now() - begin).count());
    w->close();
    w.reset();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_StartToToolbarInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PeakMemory(benchmark::State& state) {
  if (!installed().ok) {
    state.SkipWithError("Quillow could not be installed");
    return;
  }
  double peak = 0, started = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QString::fromLocal8Bit(gSelf), {QStringLiteral("--measure-memory")});
    child.waitForFinished(60000);
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 4 || words[0] != "started_kb" || words[2] != "keyboard_kb") {
      state.SkipWithError("the child did not report its memory");
      return;
    }
    started = words[1].toDouble() / 1024.0;
    peak = words[3].toDouble() / 1024.0;
  }
  state.counters["peak_rss_mb"] = peak;
  state.counters["started_rss_mb"] = started;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The child of BM_PeakMemory: the host as a user starts it, the practice keyboard opened from the
// toolbar, the peak read while it is on screen.
int measureMemory() {
  HostWindow w(HostProfile::fromEnvironment());
  w.start();
  w.show();
  if (!QTest::qWaitForWindowExposed(&w) || !quillowBar(w)) return 1;
  QCoreApplication::processEvents();
  const long started = peakResidentKb();
  long withKeyboard = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || QByteArray(modal->metaObject()->className()) != "quillow::frmKeys") return;
    poll.stop();
    QTest::qWait(200);  // painted, and a few keystrokes' worth of event processing
    withKeyboard = peakResidentKb();
    modal->close();
  });
  poll.start(5);
  for (QAction* a : quillowBar(w)->actions()) {
    if (a->isSeparator()) continue;
    a->trigger();  // the first button: the practice keyboard
    break;
  }
  if (withKeyboard < 0) return 1;
  std::printf("started_kb %ld keyboard_kb %ld\n", started, withKeyboard);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  gSelf = argv[0];
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--measure-memory") == 0) return measureMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
