// The Progress window on a long history: from the click to its first paint on 10,000 sessions (five
// years of daily practice), on 5,000 for the growth, and the resident memory of a process that holds
// it open.
//
// Goals: under 150 ms to the first paint on 10,000 sessions; under 60 MB resident for the process
// with the window open; twice the sessions cost at most about twice the time.
//
//   QT_QPA_PLATFORM=offscreen bench_progress
//
// BM_MemoryWithWindowOpen runs this program again as a child that opens the store and the window,
// waits for the paint and reports its own VmRSS and VmHWM, so the parent's fixture building and
// earlier windows do not count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include "history/history_store.h"
#include "progress/frm_progress.h"
#include "progress/key_heat_map.h"
#include "progress/session_model.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using Clocked = std::chrono::steady_clock;

namespace {

const char* gSelf = nullptr;
// The size the window takes on a desktop screen.
const QSize kDesktopSize(1120, 820);

// A history of `count` sessions, five or six a day from 2021 on, on the text and drill lists, with
// the keys a session of that list would touch.
struct HistoryFile {
  QTemporaryDir dir;
  std::string path;
  bool ok = false;
  explicit HistoryFile(int count) {
    path = dir.filePath(QStringLiteral("history.sqlite")).toStdString();
    HistoryStore store;
    if (!store.open(path)) return;
    testing::SeededRandom random;
    const std::int64_t start = 1609488000;  // 2021-01-01 08:00 UTC
    const double perDay = count / 1826.0;
    for (int i = 0; i < count; ++i) {
      SessionRecord r;
      r.startUtc = start + static_cast<std::int64_t>(i / perDay * 86400.0) + static_cast<std::int64_t>(random.next() * 600);
      const std::time_t t = static_cast<std::time_t>(r.startUtc);
      char local[32];
      std::strftime(local, sizeof local, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
      r.startLocal = local;
      r.durationSeconds = 120 + random.next() * 600;
      r.listNumber = 1 + static_cast<int>(random.next() * 23);
      r.listName = "Practice list " + std::to_string(r.listNumber);
      const int keys = r.listNumber <= 10 ? 8 : 45;
      for (int k = 0; k < keys; ++k) {
        const int key = 1 + static_cast<int>(random.next() * kTypingKeys);
        const auto attempts = static_cast<std::int32_t>(5 + random.next() * 60);
        const auto misses = static_cast<std::int32_t>(attempts * random.next() * 0.2);
        r.keys[static_cast<std::size_t>(key)].attempts += attempts;
        r.keys[static_cast<std::size_t>(key)].misses += misses;
        r.attempts += attempts;
        r.misses += misses;
      }
      r.hits = r.attempts - r.misses;
      if (r.listNumber > 10) {
        r.speed = r.attempts / 5.0 / (r.durationSeconds / 60.0);
        r.netSpeed = r.hits / 5.0 / (r.durationSeconds / 60.0);
      }
      if (!store.add(r)) {
        std::fprintf(stderr, "cannot store a session: %s\n", store.lastError().c_str());
        return;
      }
    }
    ok = true;
  }
};

HistoryFile& history(int count) {
  static std::map<int, std::unique_ptr<HistoryFile>> files;
  auto& file = files[count];
  if (!file) file = std::make_unique<HistoryFile>(count);
  return *file;
}

// Waits until every part of the window that draws something has painted once.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(frmProgress& w) {
    watch(w.sessionTable()->viewport());
    watch(w.heatMap());
    for (auto* view : w.findChildren<QChartView*>()) watch(view->viewport());
  }
  void wait() {
    QElapsedTimer guard;
    guard.start();
    while (!pending_.empty() && guard.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents);
    }
  }
  bool done() const { return pending_.empty(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) pending_.erase(o);
    return false;
  }

 private:
  void watch(QObject* o) {
    o->installEventFilter(this);
    pending_.insert(o);
  }
  std::set<QObject*> pending_;
};

void BM_OpenToFirstPaint(benchmark::State& state) {
  HistoryFile& file = history(static_cast<int>(state.range(0)));
  if (!file.ok) {
    state.SkipWithError("the history could not be built");
    return;
  }
  HistoryStore store;
  if (!store.open(file.path)) {
    state.SkipWithError("the history could not be opened");
    return;
  }
  for (auto _ : state) {
    const auto t0 = Clocked::now();
    frmProgress w(store, nullptr, [](const std::string&) {});
    w.resize(kDesktopSize);  // the offscreen screen is smaller than a desktop's
    PaintWatch paint(w);
    w.show();
    paint.wait();
    const auto t1 = Clocked::now();
    if (!paint.done()) {
      state.SkipWithError("the window did not paint");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["sessions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(5000)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The session table's model against the obvious alternative, a QStandardItemModel with one item
// per cell: filling 10,000 sessions and sorting them once by misses (and filling alone).
void BM_SessionTable(benchmark::State& state) {
  HistoryFile& file = history(10000);
  HistoryStore store;
  if (!file.ok || !store.open(file.path)) {
    state.SkipWithError("the history could not be opened");
    return;
  }
  const progress::SessionHistory h = progress::summarise(store.sessions());
  const bool standard = state.range(0) >= 1;
  const bool sortToo = state.range(0) != 2;
  for (auto _ : state) {
    if (standard) {
      QStandardItemModel model(static_cast<int>(h.rows.size()), progress::SessionTableModel::ColumnCount);
      progress::SessionTableModel source(h);
      for (int r = 0; r < source.rowCount(); ++r) {
        for (int c = 0; c < progress::SessionTableModel::ColumnCount; ++c) {
          auto* item = new QStandardItem(source.index(r, c).data().toString());
          if (c >= progress::SessionTableModel::Attempts) {
            item->setData(source.index(r, c).data().toString().toDouble(), Qt::UserRole);
          }
          model.setItem(r, c, item);
        }
      }
      model.setSortRole(Qt::UserRole);
      if (sortToo) model.sort(progress::SessionTableModel::Misses);
      benchmark::DoNotOptimize(model.rowCount());
    } else {
      progress::SessionTableModel model(h);
      model.sort(progress::SessionTableModel::Misses);
      benchmark::DoNotOptimize(model.rowCount());
    }
  }
  state.SetLabel(!standard ? "own model, filled and sorted"
                            : sortToo ? "QStandardItemModel, filled and sorted" : "QStandardItemModel, filled");
}
BENCHMARK(BM_SessionTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// VmRSS and VmHWM of /proc/self/status, in kB.
std::pair<long, long> residentKb() {
  long rss = -1, hwm = -1;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return {rss, hwm};
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed().split(' ').value(0).toLong();
    if (line.startsWith("VmHWM:")) hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return {rss, hwm};
}

void BM_MemoryWithWindowOpen(benchmark::State& state) {
  HistoryFile& file = history(10000);
  if (!file.ok) {
    state.SkipWithError("the history could not be built");
    return;
  }
  double rss = 0, hwm = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QString::fromLocal8Bit(gSelf), {QStringLiteral("--measure-memory"), QString::fromStdString(file.path)});
    child.waitForFinished(60000);
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 4 || words[0] != "rss_kb" || words[2] != "hwm_kb") {
      state.SkipWithError("the child did not report its memory");
      return;
    }
    rss = words[1].toDouble() / 1024.0;
    hwm = words[3].toDouble() / 1024.0;
  }
  state.counters["rss_mb"] = rss;
  state.counters["peak_rss_mb"] = hwm;
}
BENCHMARK(BM_MemoryWithWindowOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The child of BM_MemoryWithWindowOpen.
int measureMemory(const char* path) {
  HistoryStore store;
  if (!store.open(path)) return 1;
  frmProgress w(store, nullptr, [](const std::string&) {});
  w.resize(kDesktopSize);
  PaintWatch paint(w);
  w.show();
  paint.wait();
  if (!paint.done()) return 1;
  const auto [rss, hwm] = residentKb();
  std::printf("rss_kb %ld hwm_kb %ld\n", rss, hwm);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gSelf = argv[0];
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--measure-memory") == 0) return measureMemory(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
