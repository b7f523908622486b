// The practice keyboard's responsiveness: a keystroke from the key event on the keyboard frame to
// the flash colour on the key label, the whole keystroke with its repaint, opening the window, and
// the CPU a practice run costs with its real pauses.
//
// Goals: under 0.5 ms per keystroke, under 25 ms to open, under 0.7 ms of CPU per keystroke over
// 500 keystrokes including their feedback pauses.
//
//   QT_QPA_PLATFORM=offscreen bench_window
//
// A shorter run of the practice under a profiler, counting the keystrokes alone:
//
//   QUILLOW_BENCH_KEYSTROKES=40 valgrind --tool=callgrind --toggle-collect='*practiseDrill*'
//       bench_window --benchmark_filter=PractiseWithRealPauses
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "bench/bench_input.h"
#include "engine/practice.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "platform/qt/event_waiter.h"
#include "settings/options.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using Clocked = std::chrono::steady_clock;
using quillow::bench::cpuSeconds;
using quillow::bench::press;

namespace {

#ifndef QUILLOW_DATA_DIR
#define QUILLOW_DATA_DIR "data"
#endif

// The feedback pause cut to nothing: events are still processed once, so the flash is painted,
// and `onWait` marks the moment the flash colour has been set.
class ZeroWaiter final : public Waiter {
 public:
  void wait(double /*seconds*/) override {
    if (onWait) onWait();
    inner_.wait(0);
  }
  std::function<void()> onWait;

 private:
  EventLoopWaiter inner_;
};

// An add-in folder with the shipped lists and an in-memory store pointing at it.
struct Fixture {
  testing::AddInFolder addIn;
  testing::FakeHost& host = addIn.host;
  ModuleState module;
  testing::SeededRandom random;

  explicit Fixture(int list) {
    addIn.dir.copyShippedFiles(QUILLOW_DATA_DIR);
    host.setValue("UseSound", "False");
    host.setValue("UseColor", "True");
    host.setValue("UseHelp", "True");
    host.setValue("AutoRetrieve", "True");
    host.setValue("Theme", "1");
    host.setValue("CurrentList", std::to_string(list));
  }
};

// Key event on the frame → flash colour set on the label (the drill judge reaches its pause).
void BM_KeyEventToFlash(benchmark::State& state) {
  Fixture f(10);
  ZeroWaiter waiter;
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, &waiter, nullptr});
  window.show();
  QCoreApplication::processEvents();
  Clocked::time_point start, flashed;
  waiter.onWait = [&] { flashed = Clocked::now(); };
  const char keys[] = "asdfjkl;ghqwertyuiop";
  std::size_t i = 0;
  for (auto _ : state) {
    start = Clocked::now();
    press(window.keyboardFrame(), keys[i++ % (sizeof keys - 1)]);
    state.SetIterationTime(std::chrono::duration<double>(flashed - start).count());
  }
  window.reject();
}
BENCHMARK(BM_KeyEventToFlash)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// Counts the widgets painted, the measure of how much a keystroke disturbs the window.
class PaintCounter final : public QObject {
 public:
  long paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// A whole drill keystroke with a zero-length pause: judge, flash painted, restore, next target.
void BM_DrillKeystroke(benchmark::State& state) {
  Fixture f(10);
  ZeroWaiter waiter;
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, &waiter, nullptr});
  window.show();
  QCoreApplication::processEvents();
  PaintCounter counter;
  QCoreApplication::instance()->installEventFilter(&counter);
  const char keys[] = "asdfjkl;ghqwertyuiop";
  std::size_t i = 0;
  for (auto _ : state) {
    press(window.keyboardFrame(), keys[i++ % (sizeof keys - 1)]);
    QCoreApplication::processEvents();
  }
  QCoreApplication::instance()->removeEventFilter(&counter);
  state.counters["widgets_painted_per_keystroke"] =
      static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
  window.reject();
}
BENCHMARK(BM_DrillKeystroke)->Unit(benchmark::kMicrosecond);

// A whole text keystroke: judged, appended to the input line, lines fetched as they complete.
void BM_TextKeystroke(benchmark::State& state) {
  Fixture f(20);
  ZeroWaiter waiter;
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, &waiter, nullptr});
  window.show();
  QCoreApplication::processEvents();
  std::size_t pos = 0;
  for (auto _ : state) {
    const std::string& line = window.phraseText();
    const std::string& typed = window.inputText();
    pos = typed.size();
    press(window.keyboardFrame(), pos < line.size() ? line[pos] : 'x');
    QCoreApplication::processEvents();
  }
  window.reject();
}
BENCHMARK(BM_TextKeystroke)->Unit(benchmark::kMicrosecond);

// Opening: build, initialise (settings, key table, list set-up, catalogue) and the first paint.
void BM_OpenWindow(benchmark::State& state) {
  Fixture f(20);
  ZeroWaiter waiter;
  for (auto _ : state) {
    const auto start = Clocked::now();
    auto window = std::make_unique<frmKeys>(f.module, f.host,
                                            KeysWindowServices{systemClock(), f.random, &waiter, nullptr});
    window->show();
    benchmark::DoNotOptimize(window->grab());
    state.SetIterationTime(std::chrono::duration<double>(Clocked::now() - start).count());
    window->reject();
    window.reset();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_OpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The drill keystrokes of BM_PractiseWithRealPauses, each with its pause; kept out of line so that a
// profiler can count them alone (see the top of this file).
[[gnu::noinline]] void practiseDrill(QWidget* frame, int keystrokes) {
  const char keys[] = "asdfjkl;ghqwertyuiop";
  for (int i = 0; i < keystrokes; ++i) press(frame, keys[i % (sizeof keys - 1)]);
}

// The number of keystrokes of BM_PractiseWithRealPauses: 500, or QUILLOW_BENCH_KEYSTROKES for a
// shorter run under a profiler.
int practiseKeystrokes() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("QUILLOW_BENCH_KEYSTROKES", &ok);
  return ok && n > 0 ? n : 500;
}

// 500 drill keystrokes with the real 0.09 s pauses in a nested event loop: CPU per keystroke.
void BM_PractiseWithRealPauses(benchmark::State& state) {
  const int keystrokes = practiseKeystrokes();
  Fixture f(10);
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, nullptr, nullptr});
  window.show();
  QCoreApplication::processEvents();
  double cpu = 0;
  for (auto _ : state) {
    const double before = cpuSeconds();
    practiseDrill(window.keyboardFrame(), keystrokes);
    cpu = cpuSeconds() - before;
  }
  state.counters["cpu_ms_per_keystroke"] = cpu * 1000.0 / keystrokes;
  window.reject();
}
BENCHMARK(BM_PractiseWithRealPauses)->Iterations(1)->Unit(benchmark::kSecond);

// The pause alone: 100 waits of 0.09 s with nothing to do, the share of the waiting itself.
void BM_IdlePause(benchmark::State& state) {
  Fixture f(10);
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, nullptr, nullptr});
  window.show();
  QCoreApplication::processEvents();
  EventLoopWaiter waiter;
  double cpu = 0;
  for (auto _ : state) {
    const double before = cpuSeconds();
    for (int i = 0; i < 100; ++i) waiter.wait(kDrillPause);
    cpu = cpuSeconds() - before;
  }
  state.counters["cpu_ms_per_pause"] = cpu * 1000.0 / 100;
  window.reject();
}
BENCHMARK(BM_IdlePause)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
