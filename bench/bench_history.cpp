// The learner's history on disk: storing one finished session (what the end of a session costs the
// practice window), and reading what the Progress window shows first (the sessions, the days and
// the weakest keys) from 5,000 and 10,000 stored sessions, five years of daily practice.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <unistd.h>

#include "history/history_store.h"

using namespace quillow;
namespace fs = std::filesystem;

namespace {

fs::path benchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("quillow-bench-history-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Session n of a learner who practises about five times a day: some 40 keys struck, a few missed.
SessionRecord session(int n, std::mt19937& gen) {
  std::uniform_int_distribution<int> attempts(5, 60), missPercent(0, 15), key(1, kTypingKeys);
  SessionRecord r;
  r.startUtc = 1600000000 + static_cast<std::int64_t>(n) * 17280;
  const auto t = static_cast<std::time_t>(r.startUtc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  r.startLocal = text;
  r.durationSeconds = 240.0 + n % 300;
  r.listNumber = 1 + n % 23;
  r.listName = "Commonly misspelled words: A-B";
  for (int i = 0; i < 40; ++i) {
    KeyCount& c = r.keys[static_cast<std::size_t>(key(gen))];
    const int a = attempts(gen);
    c.attempts += a;
    c.misses += a * missPercent(gen) / 100;
  }
  for (int k = 1; k <= kTypingKeys; ++k) {
    r.attempts += r.keys[static_cast<std::size_t>(k)].attempts;
    r.misses += r.keys[static_cast<std::size_t>(k)].misses;
  }
  r.hits = r.attempts - r.misses;
  r.speed = static_cast<double>(r.attempts) / 5.0 / (r.durationSeconds / 60.0);
  r.netSpeed = static_cast<double>(r.hits) / 5.0 / (r.durationSeconds / 60.0);
  return r;
}

// A history file holding `count` sessions, written once per run through the store itself.
std::string historyWith(int count) {
  static std::map<int, std::string> made;
  if (auto found = made.find(count); found != made.end()) return found->second;
  const std::string path = (benchDir() / ("history-" + std::to_string(count) + ".sqlite")).string();
  fs::remove(path);
  HistoryStore store;
  if (!store.open(path)) return std::string();
  std::mt19937 gen(15);
  for (int n = 0; n < count; ++n) {
    if (!store.add(session(n, gen))) return std::string();
  }
  return made[count] = path;
}

// One session written as the practice window's end of session writes it: its own transaction on a
// file on disk in WAL mode, into a history already holding range(0) sessions.
void BM_StoreSession(benchmark::State& state) {
  const int before = static_cast<int>(state.range(0));
  const std::string source = before > 0 ? historyWith(before) : std::string();
  const std::string path = (benchDir() / "store.sqlite").string();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  if (!source.empty()) fs::copy_file(source, path);
  HistoryStore store;
  if (!store.open(path)) {
    state.SkipWithError(store.lastError().c_str());
    return;
  }
  std::mt19937 gen(3);
  int n = before;
  for (auto _ : state) {
    if (!store.add(session(n++, gen))) state.SkipWithError(store.lastError().c_str());
  }
}
BENCHMARK(BM_StoreSession)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the Progress window reads before its first paint, on a file opened afresh each time.
void BM_LoadProgress(benchmark::State& state) {
  const std::string path = historyWith(static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("the history could not be made");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    HistoryStore store;
    if (!store.open(path)) state.SkipWithError(store.lastError().c_str());
    const auto sessions = store.sessions();
    const auto days = store.days();
    const auto weak = store.weakestKeys();
    rows = sessions.size() + days.size() + weak.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["sessions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadProgress)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every session's key counts, for a reader that wants them all.
void BM_LoadSessionsWithKeys(benchmark::State& state) {
  const std::string path = historyWith(static_cast<int>(state.range(0)));
  HistoryStore store;
  if (path.empty() || !store.open(path)) {
    state.SkipWithError("the history could not be opened");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.sessions(0, 0, true).size());
}
BENCHMARK(BM_LoadSessionsWithKeys)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
