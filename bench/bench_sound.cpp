// The practice keyboard's clicks at a real sound server: from the key event to the click's first
// loud sample at the sink, and the CPU a practice run costs with the sound on.
//
// Goals: the click starts within 20 ms of the key event (median; 90th percentile within 30 ms),
// every keystroke has its click, and the CPU per keystroke stays that of the silent window.
//
// Needs a PulseAudio server with the sink "quillow_sink"; run it on the private desktop, alone or
// with all the others:
//
//   scripts/desktop.sh build/bench/bench_sound
//   scripts/desktop.sh bench/run
//
// The latency is read from the sink's monitor: a click is timed by the read that brought its first
// loud sample (see SinkRecorder for why the latency the server reports for a monitor is not used). Both players are measured: the window's own
// (the server's sample cache) and, for comparison, Qt's QSoundEffect that it replaced.
#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include "bench/bench_input.h"
#include "engine/practice.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "platform/qt/event_waiter.h"
#include "platform/qt/sound_player.h"
#include "settings/options.h"
#include "tests/support/sink_recorder.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using quillow::bench::cpuSeconds;
using quillow::bench::press;
using namespace std::chrono_literals;
using Clocked = std::chrono::steady_clock;

namespace {

#ifndef QUILLOW_DATA_DIR
#define QUILLOW_DATA_DIR "data"
#endif

// The player the window used before: one QSoundEffect per file.
class EffectPlayer final : public SoundPlayer {
 public:
  void preload(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      auto effect = std::make_unique<QSoundEffect>();
      effect->setSource(QUrl::fromLocalFile(QString::fromStdString(p)));
      effects_.emplace(p, std::move(effect));
    }
  }
  void play(const std::string& path) override {
    const auto it = effects_.find(path);
    if (it == effects_.end()) return;
    if (current_ != nullptr) current_->stop();
    current_ = it->second.get();
    current_->play();
  }

 private:
  std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
  QSoundEffect* current_ = nullptr;
};

struct Fixture {
  testing::AddInFolder addIn;
  testing::FakeHost& host = addIn.host;
  ModuleState module;
  testing::SeededRandom random;

  Fixture(int list, bool sound) {
    addIn.dir.copyShippedFiles(QUILLOW_DATA_DIR);
    host.setValue("UseSound", sound ? "True" : "False");
    host.setValue("UseColor", "True");
    host.setValue("UseHelp", "True");
    host.setValue("AutoRetrieve", "True");
    host.setValue("Theme", "1");
    host.setValue("CurrentList", std::to_string(list));
  }
  std::string folder() const { return addIn.dir.folder(); }
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

int keystrokes(const char* variable, int fallback) {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue(variable, &ok);
  return ok && n > 0 ? n : fallback;
}

// 200 drill keystrokes 8 a second, each timed from its key event to its click at the sink.
// Arg 0: the window's own player; arg 1: QSoundEffect.
void BM_KeyEventToClick(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
    state.SkipWithError("no sound server: run through scripts/desktop.sh");
    return;
  }
  const bool effect = state.range(0) == 1;
  const int count = keystrokes("QUILLOW_BENCH_CLICKS", 200);
  Fixture f(10, true);
  EffectPlayer effectPlayer;
  if (effect) effectPlayer.preload({f.folder() + "keyclick.wav", f.folder() + "missedclick.wav"});
  testing::SinkRecorder recorder;
  std::string error;
  if (!recorder.start("quillow_sink.monitor", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  frmKeys window(f.module, f.host,
                 KeysWindowServices{systemClock(), f.random, nullptr, effect ? &effectPlayer : nullptr});
  window.show();
  EventLoopWaiter waiter;
  waiter.wait(0.5);  // the stream opens and the sounds load while the window shows
  std::vector<Clocked::time_point> sent;
  const char keys[] = "asdfjkl;ghqwertyuiop";
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const auto at = Clocked::now();
      sent.push_back(at);
      press(window.keyboardFrame(), keys[i % (sizeof keys - 1)]);
      const double left = 0.125 - std::chrono::duration<double>(Clocked::now() - at).count();
      if (left > 0) waiter.wait(left);
    }
    waiter.wait(0.3);
  }
  window.reject();
  recorder.stop();

  // Each keystroke's click is the first onset from just before it up to the next keystroke.
  const std::vector<testing::Click> clicks = recorder.clicks();
  std::vector<double> atSink;
  std::size_t next = 0;
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const auto until = k + 1 < sent.size() ? sent[k + 1] - 5ms : sent[k] + 300ms;
    while (next < clicks.size() && clicks[next].at < sent[k] - 5ms) ++next;
    if (next == clicks.size() || clicks[next].at >= until) continue;
    atSink.push_back(std::chrono::duration<double, std::milli>(clicks[next].at - sent[k]).count());
    ++next;
  }
  state.counters["keystrokes"] = double(sent.size());
  state.counters["clicks_heard"] = double(atSink.size());
  state.counters["median_ms"] = percentile(atSink, 0.5);
  state.counters["p90_ms"] = percentile(atSink, 0.9);
}
BENCHMARK(BM_KeyEventToClick)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// bench_window's practice run (500 drill keystrokes with their real pauses) with the sound off and
// on: the CPU per keystroke, the player's own thread included.
void BM_PractiseWithRealPauses(benchmark::State& state) {
  if (state.range(0) == 1 && qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
    state.SkipWithError("no sound server: run through scripts/desktop.sh");
    return;
  }
  const int count = keystrokes("QUILLOW_BENCH_KEYSTROKES", 500);
  Fixture f(10, state.range(0) == 1);
  frmKeys window(f.module, f.host, KeysWindowServices{systemClock(), f.random, nullptr, nullptr});
  window.show();
  QCoreApplication::processEvents();
  EventLoopWaiter().wait(0.3);
  double cpu = 0;
  const char keys[] = "asdfjkl;ghqwertyuiop";
  for (auto _ : state) {
    const double before = cpuSeconds();
    for (int i = 0; i < count; ++i) press(window.keyboardFrame(), keys[i % (sizeof keys - 1)]);
    cpu = cpuSeconds() - before;
  }
  state.counters["cpu_ms_per_keystroke"] = cpu * 1000.0 / count;
  window.reject();
}
BENCHMARK(BM_PractiseWithRealPauses)->ArgName("sound")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
