// The Progress window on history files written by the real store in a temporary folder: the session
// table, its filter and sorting, the charts and their trend, the heat map, the weakest keys, the
// export, the weak-key practice and the empty and faulty states.
#include <QChart>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "progress/frm_progress.h"
#include "progress/key_heat_map.h"
#include "progress/progress_data.h"
#include "progress/session_model.h"
#include "tests/support/addin_folder.h"
#include "tests/support/dialog_rig.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFirst = 1796112000;  // 2026-12-01 00:00 UTC

struct Keys {
  int key, attempts, misses;
};

SessionRecord session(std::int64_t startUtc, const std::string& local, int list, std::int64_t attempts,
                      std::int64_t misses, double speed, std::initializer_list<Keys> keys = {}) {
  SessionRecord r;
  r.startUtc = startUtc;
  r.startLocal = local;
  r.durationSeconds = 120;
  r.listNumber = list;
  r.listName = list == 2 ? "Home keys" : "Common words";
  r.attempts = attempts;
  r.misses = misses;
  r.hits = attempts - misses;
  r.speed = speed;
  r.netSpeed = attempts > 0 ? speed * static_cast<double>(r.hits) / static_cast<double>(attempts) : 0;
  for (const Keys& k : keys) r.keys[static_cast<std::size_t>(k.key)] = {k.attempts, k.misses};
  return r;
}

// A history file in a temporary folder, and the store open on it.
struct History {
  TempFolder dir;
  HistoryStore store;
  History() { QVERIFY(store.open(dir.path("history.sqlite"))); }
  void add(const SessionRecord& r) { QVERIFY2(store.add(r), store.lastError().c_str()); }
};

// Four sessions on two lists. The newest by the clock (UTC) shows an earlier local time: the clock
// was set back meanwhile, and the table must still put it first.
void addFourSessions(History& h) {
  h.add(session(kFirst + 9 * 3600, "2026-12-01 09:00:00", 11, 500, 20, 20.0,
                {{1, 100, 30}, {2, 100, 0}, {4, 50, 5}, {8, 40, 2}}));
  h.add(session(kFirst + kDay + 9 * 3600, "2026-12-02 09:00:00", 2, 80, 8, 0.0, {{1, 20, 2}}));
  h.add(session(kFirst + 2 * kDay + 9 * 3600, "2026-12-03 09:00:00", 11, 700, 14, 26.0, {{4, 50, 0}}));
  h.add(session(kFirst + 3 * kDay + 9 * 3600, "2026-11-30 08:00:00", 11, 400, 40, 23.0));
}

std::vector<std::string> column(const frmProgress& w, int c) {
  std::vector<std::string> out;
  auto* model = w.sessionModel();
  for (int r = 0; r < model->rowCount(); ++r) out.push_back(model->index(r, c).data().toString().toStdString());
  return out;
}

void clickHeader(frmProgress& w, int section) {
  QHeaderView* header = w.sessionTable()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(section) + 6, header->height() / 2));
}

QLineSeries* series(QChart* chart, const QString& name) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name() == name) return qobject_cast<QLineSeries*>(s);
  }
  return nullptr;
}

void showAndWait(QWidget& w) {
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void tableListsEverySessionNewestFirstAndSortsByTheClickedColumn() {
    History h;
    addFourSessions(h);
    MessageLog messages;
    frmProgress w(h.store, nullptr, {}, &messages);
    QCOMPARE(w.windowTitle(), QString("Quillow Progress"));
    showAndWait(w);
    using M = progress::SessionTableModel;
    QCOMPARE(w.sessionModel()->rowCount(), 4);
    QCOMPARE(column(w, M::Start), (std::vector<std::string>{"2026-11-30 08:00:00", "2026-12-03 09:00:00",
                                                            "2026-12-02 09:00:00", "2026-12-01 09:00:00"}));
    QCOMPARE(column(w, M::Duration)[0], std::string("0:02:00"));
    QCOMPARE(column(w, M::List)[2], std::string("Home keys"));
    QCOMPARE(column(w, M::Accuracy)[0], std::string("90.0 %"));
    QCOMPARE(column(w, M::Speed)[2], std::string("-"));  // a drill has no speed
    QCOMPARE(column(w, M::NetSpeed)[1], std::string("25.5"));

    clickHeader(w, M::Attempts);
    const auto once = column(w, M::Attempts);
    clickHeader(w, M::Attempts);
    const auto twice = column(w, M::Attempts);
    // One click sorts one way, the next the other way.
    const std::vector<std::string> up = {"80", "400", "500", "700"}, down = {"700", "500", "400", "80"};
    QVERIFY((once == up && twice == down) || (once == down && twice == up));
    // Numbers sort as numbers, not as text ("80" after "700").
    w.sessionModel()->sort(M::Misses, Qt::AscendingOrder);
    QCOMPARE(column(w, M::Misses), (std::vector<std::string>{"8", "14", "20", "40"}));
    // Back to the date: the store's order again, oldest first when ascending.
    w.sessionModel()->sort(M::Start, Qt::AscendingOrder);
    QCOMPARE(column(w, M::Start).front(), std::string("2026-12-01 09:00:00"));
    QCOMPARE(column(w, M::Start).back(), std::string("2026-11-30 08:00:00"));
    QVERIFY(messages.shown.empty());
  }

  void listFilterNarrowsTheTableAndTheCharts() {
    History h;
    addFourSessions(h);
    frmProgress w(h.store, nullptr, {});
    QComboBox* filter = w.listFilter();
    QCOMPARE(filter->count(), 3);
    QCOMPARE(filter->itemText(0), QString("All lists"));
    QCOMPARE(filter->itemData(1).toInt(), 2);
    QCOMPARE(filter->itemData(2).toInt(), 11);
    QLineSeries* accuracy = series(w.accuracyChart(), "Accuracy");
    QLineSeries* speed = series(w.speedChart(), "Speed");
    QVERIFY(accuracy && speed);
    QCOMPARE(accuracy->count(), 4);
    QCOMPARE(speed->count(), 3);  // the drill has no speed to draw

    filter->setCurrentIndex(1);
    QCOMPARE(w.sessionModel()->rowCount(), 1);
    QCOMPARE(column(w, progress::SessionTableModel::List), std::vector<std::string>{"Home keys"});
    QCOMPARE(accuracy->count(), 1);
    QCOMPARE(speed->count(), 0);
    filter->setCurrentIndex(2);
    QCOMPARE(w.sessionModel()->rowCount(), 3);
    filter->setCurrentIndex(0);
    QCOMPARE(w.sessionModel()->rowCount(), 4);
  }

  void chartsShowSessionsOrDaysWithALeastSquaresTrend() {
    History h;
    // Two sessions a day for five days, speed rising 2 wpm a day.
    for (int d = 0; d < 5; ++d) {
      for (int s = 0; s < 2; ++s) {
        const std::string local = "2026-12-0" + std::to_string(d + 1) + (s == 0 ? " 09:00:00" : " 18:00:00");
        h.add(session(kFirst + d * kDay + (s == 0 ? 9 : 18) * 3600, local, 11, 300, 30 - 3 * d, 20.0 + 2 * d + s));
      }
    }
    frmProgress w(h.store, nullptr, {});
    QLineSeries* speed = series(w.speedChart(), "Speed");
    QLineSeries* trend = series(w.speedChart(), "Speed trend");
    QVERIFY(speed && trend && series(w.speedChart(), "Net speed") && series(w.accuracyChart(), "Accuracy trend"));
    QCOMPARE(speed->count(), 10);
    QCOMPARE(trend->count(), 2);
    // The trend runs from the first session to the last, rising as the points do.
    QCOMPARE(trend->at(0).x(), speed->at(0).x());
    QCOMPARE(trend->at(1).x(), speed->at(9).x());
    QVERIFY(trend->at(1).y() > trend->at(0).y() + 7);
    QVERIFY2(w.trendLine()->text().contains("speed +"), qPrintable(w.trendLine()->text()));
    QVERIFY2(w.trendLine()->text().contains("accuracy +"), qPrintable(w.trendLine()->text()));

    w.perDayButton()->setChecked(true);
    QCOMPARE(speed->count(), 5);
    QCOMPARE(speed->at(0).y(), 20.5);  // the day's two sessions, equally long
    QCOMPARE(series(w.accuracyChart(), "Accuracy")->at(4).y(), 100.0 * (600 - 36) / 600);
    w.perSessionButton()->setChecked(true);
    QCOMPARE(speed->count(), 10);
  }

  void heatMapColoursKeysByMissRateAndUntriedKeysGrey() {
    History h;
    addFourSessions(h);
    frmProgress w(h.store, nullptr, {});
    w.resize(1200, 900);
    showAndWait(w);
    progress::KeyHeatMap* map = w.heatMap();
    // A: 32 misses in 120 attempts; S: none in 100; Q: never typed.
    const QColor a = map->keyColour(1), s = map->keyColour(2), q = map->keyColour(13);
    const progress::Rgb none = progress::sequentialColour(0.0);
    QCOMPARE(s, QColor(none.r, none.g, none.b));
    QCOMPARE(q, progress::KeyHeatMap::untriedColour());
    QVERIFY(a != s && a != q && s != q);
    QCOMPARE(map->scaleTop(), 0.30);  // 26.7 % rounded up
    // What is painted is what the map says, near each key's corner where no caption lies.
    const QImage shot = map->grab().toImage();
    for (int key : {1, 2, 13}) {
      const QRectF r = map->keyRect(key);
      QVERIFY(!r.isEmpty());
      QCOMPARE(map->keyAt(r.center()), key);
      const QPoint corner = (r.topLeft() + QPointF(3, 3)).toPoint() * shot.devicePixelRatio();
      QCOMPARE(shot.pixelColor(corner), map->keyColour(key));
    }
    QCOMPARE(map->toolTipFor(1), QString("A: 120 attempts, 32 misses (26.7 %)"));
    QVERIFY(map->toolTipFor(13).startsWith("Q: not typed"));
    // The halves of a two-symbol cap are keys of their own: ':' above ';'.
    QVERIFY(map->keyRect(53).bottom() <= map->keyRect(8).top() + 0.01);
  }

  void weakestKeysRankedWithTheirTrend() {
    History h;
    // Forty sessions: over the older twenty, K was missed 5 % of the time and J 20 %; over the newer
    // twenty, K 20 % and J 10 %. L was always hit.
    for (int i = 0; i < 40; ++i) {
      const bool newer = i >= 20;
      h.add(session(kFirst + i * 3600, "2026-12-01 10:00:00", 11, 100, 5, 25.0,
                    {{6, 20, newer ? 4 : 1}, {5, 10, newer ? 1 : 2}, {7, 20, 0}}));
    }
    int calls = 0;
    std::string chars;
    frmProgress w(h.store, nullptr, [&](const std::string& weak) {
      ++calls;
      chars = weak;
    });
    QTreeWidget* list = w.weakestKeys();
    QCOMPARE(list->topLevelItemCount(), 2);  // L was never missed: not weak
    QCOMPARE(list->topLevelItem(0)->text(0), QString("K"));
    QCOMPARE(list->topLevelItem(0)->text(3), QString("20.0 %"));
    QCOMPARE(list->topLevelItem(0)->text(4), QString("\u2191 +15.0"));
    QCOMPARE(list->topLevelItem(1)->text(0), QString("J"));
    QCOMPARE(list->topLevelItem(1)->text(4), QString("\u2193 -10.0"));

    showAndWait(w);
    QVERIFY(w.practiseButton()->isEnabled());
    QTest::mouseClick(w.practiseButton(), Qt::LeftButton);
    QCOMPARE(calls, 1);
    QCOMPARE(chars, std::string("kj"));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  void nothingToPractiseWithoutAMissedLetter() {
    History h;
    h.add(session(kFirst, "2026-12-01 09:00:00", 11, 100, 0, 20.0, {{1, 50, 0}, {12, 50, 0}}));
    bool called = false;
    {
      frmProgress w(h.store, nullptr, [&](const std::string&) { called = true; });
      QVERIFY(!w.practiseButton()->isEnabled());
      QCOMPARE(w.weakestKeys()->topLevelItemCount(), 1);
      QCOMPARE(w.weakestKeys()->topLevelItem(0)->text(0), QString("No key missed lately"));
      QTest::mouseClick(w.practiseButton(), Qt::LeftButton);
    }
    // Missed digits and the space bar: weak keys, but no word to build from them.
    h.add(session(kFirst + 60, "2026-12-01 09:01:00", 11, 100, 9, 20.0, {{35, 10, 4}, {12, 20, 5}}));
    frmProgress w(h.store, nullptr, [&](const std::string&) { called = true; });
    QCOMPARE(w.weakestKeys()->topLevelItemCount(), 2);
    QCOMPARE(w.weakChars(), std::string("4"));
    QVERIFY(!w.practiseButton()->isEnabled());
    QVERIFY(w.practiseButton()->toolTip().contains("drills"));
    QVERIFY(!called);
  }

  void exportWritesTheStoresCsvOrSaysWhyNot() {
    History h;
    addFourSessions(h);
    MessageLog messages;
    frmProgress w(h.store, nullptr, {}, &messages);
    std::ostringstream expected;
    QVERIFY(h.store.exportCsv(expected));

    QString chosen = QString::fromStdString(h.dir.path("export.csv"));
    QString suggested;
    w.setSaveFileChooser([&](QWidget*, const QString& s) {
      suggested = s;
      return chosen;
    });
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    QVERIFY(suggested.endsWith(".csv"));
    QCOMPARE(h.dir.read("export.csv"), expected.str());
    QVERIFY(w.statusLine()->text().contains("export.csv"));
    QVERIFY(messages.shown.empty());

    // Cancelled: nothing written, nothing said.
    chosen.clear();
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    QVERIFY(messages.shown.empty());

    // A folder that does not exist: the learner is told where and why, once.
    chosen = QString::fromStdString(h.dir.path("missing/export.csv"));
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), std::size_t(1));
    QCOMPARE(messages.shown[0].icon, MessageIcon::warning);
    QVERIFY2(messages.shown[0].text.find("missing/export.csv") != std::string::npos, messages.shown[0].text.c_str());
    QVERIFY(messages.shown[0].text.find(":\n") != std::string::npos);  // followed by the reason
    QVERIFY(w.statusLine()->text().isEmpty());

    // The store closed under the window: its reason is given.
    h.store.close();
    chosen = QString::fromStdString(h.dir.path("again.csv"));
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), std::size_t(2));
    QVERIFY2(messages.shown[1].text.find("not open") != std::string::npos, messages.shown[1].text.c_str());
    QCOMPARE(h.dir.read("again.csv"), std::string());
  }

  void emptyHistoryShowsAFriendlyLineInsteadOfCharts() {
    History h;
    frmProgress w(h.store, nullptr, [](const std::string&) {});
    showAndWait(w);
    QVERIFY(w.emptyLine()->isVisible());
    QCOMPARE(w.emptyLine()->text(),
             QString("No practice sessions yet: open the practice keyboard and type a few lines."));
    QVERIFY(!w.sessionTable()->isVisible());
    QVERIFY(!w.heatMap()->isVisible());
    QVERIFY(!w.exportButton()->isEnabled());
    QVERIFY(!w.practiseButton()->isEnabled());
    QVERIFY(!w.faultLine()->isVisible());
    QVERIFY(w.closeButton()->isEnabled());
  }

  void databaseFaultsAreShownAsALine() {
    History h;
    addFourSessions(h);
    frmProgress w(h.store, nullptr, {});
    showAndWait(w);
    QVERIFY(!w.faultLine()->isVisible());
    w.setDatabaseFault("The practice history could not be saved: the disk is full.");
    QVERIFY(w.faultLine()->isVisible());
    QCOMPARE(w.faultLine()->text(), QString("The practice history could not be saved: the disk is full."));
    QVERIFY(w.sessionTable()->isVisible());  // what was read stays on view
    w.setDatabaseFault("");
    QVERIFY(!w.faultLine()->isVisible());

    // A store that could not be opened: the empty state, and the reason.
    TempFolder dir;
    dir.write("history.sqlite", "this is not a database file, it is plain text of some length...");
    HistoryStore broken;
    QVERIFY(!broken.open(dir.path("history.sqlite")));
    frmProgress faulty(broken, nullptr, {});
    showAndWait(faulty);
    QVERIFY(faulty.faultLine()->isVisible());
    QVERIFY2(faulty.faultLine()->text().startsWith("The practice history could not be opened: "),
             qPrintable(faulty.faultLine()->text()));
    QVERIFY(faulty.emptyLine()->isVisible());
  }
};

QTEST_MAIN(ProgressWindowTest)
#include "frm_progress_test.moc"
