/*
 * A dialog that shows the practice history. The constructor reads the store once (the summarised
 * sessions, the recent key totals and the weakest keys) and builds the widgets from that data: two
 * charts, a key heat map, a weakest-keys list and a sortable session table. The list combo box and
 * the per-session/per-day choice drive refreshCharts, and a list change also filters the table
 * model. The export writes the store's CSV through QSaveFile. The practise button hands the weak
 * characters to a callback and then closes the dialog if it still exists.
 */
#include "progress/frm_progress.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QGuiApplication>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "platform/qt/file_names.h"
#include "platform/qt/message_box.h"
#include "platform/qt/owner_window.h"
#include "platform/qt/qt_text.h"
#include "progress/key_heat_map.h"
#include "progress/session_model.h"

namespace quillow {
namespace {

using progress::SessionRow;

// The time axes work in milliseconds since the epoch, so trend slopes come out per millisecond and
// are scaled by this constant.
constexpr double kMsPerDay = 24.0 * 3600.0 * 1000.0;
// About one slice of the time axis per pixel of a chart at the window's usual size: more points
// than that cannot be told apart on screen, and five years of sessions drawn point by point cost
// most of the window's opening time.
constexpr int kChartSlices = 600;

// Used both as the window title and as the title of the export's warning box.
const QString kTitle = QStringLiteral("Quillow Progress");

// Animation is off, so each refresh redraws the charts at once.
QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

QLineSeries* addSeries(QChart* chart, const QString& name, QColor colour, Qt::PenStyle style) {
  auto* series = new QLineSeries;
  series->setName(name);
  QPen pen(colour);
  pen.setWidthF(style == Qt::SolidLine ? 1.5 : 2.0);
  pen.setStyle(style);
  pen.setCosmetic(true);
  series->setPen(pen);
  chart->addSeries(series);
  return series;
}

// The format and range are set on every refreshCharts, from the span of the points.
QDateTimeAxis* timeAxis(QChart* chart) {
  auto* axis = new QDateTimeAxis;
  axis->setTickCount(6);
  chart->addAxis(axis, Qt::AlignBottom);
  return axis;
}

QValueAxis* valueAxis(QChart* chart, const QString& title) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axis, Qt::AlignLeft);
  return axis;
}

// Called only after both axes have been added to the chart, so that the series is plotted against
// them.
void attach(QLineSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  series->attachAxis(x);
  series->attachAxis(y);
}

// The trend of `points` as a two-point line across their span, and its slope per 30 days.
std::optional<double> drawTrend(const std::vector<progress::Point>& points, QLineSeries* trend) {
  // When progress::leastSquares gives no fit, the trend line is cleared so that an older trend
  // does not remain on screen.
  std::vector<double> xs, ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  for (const progress::Point& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  const auto fit = progress::leastSquares(xs, ys);
  if (!fit) {
    trend->clear();
    return std::nullopt;
  }
  // The first and last x are taken as the ends of the line, which spans the data when the points
  // are in time order.
  const double x0 = xs.front(), x1 = xs.back();
  trend->replace(QList<QPointF>{{x0, fit->at(x0)}, {x1, fit->at(x1)}});
  // Example: a slope of 1e-9 per millisecond times 30 days (2.592e9 ms) gives 2.592 per 30 days.
  return fit->slope * 30.0 * kMsPerDay;
}

// A value that would round to zero at the given decimals is shown as 0.0 with no sign, rather than
// "-0.0". Positive values get "+", and negatives keep the minus from QString::number. Example with
// one decimal: -0.04 gives "0.0" and 1.26 gives "+1.3".
QString signedFigure(double v, int decimals = 1) {
  const double shown = std::abs(v) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : v;
  return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'f', decimals);
}

}  // namespace

// When no message service is given, the standard message boxes are used.
frmProgress::frmProgress(HistoryStore& store, QWidget* parent, PractiseWeakKeys practise,
                         MessageBoxService* messages)
    : QDialog(parent),
      store_(store),
      practiseCallback_(std::move(practise)),
      messages_(messages != nullptr ? *messages : standardMessageBoxes()) {
  setWindowTitle(kTitle);
  setObjectName(QStringLiteral("frmProgress"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(true);

  // One reading of the store: every session, the recent key totals and the weakest keys.
  history_ = progress::summarise(store_.sessions());
  const auto recent = store_.recentKeyTotals(kRecentSessions);
  const auto weakest = store_.weakestKeys(kWeakestCount, kRecentSessions, kWeakMinAttempts);
  weakChars_ = progress::weakCharacters(weakest);

  auto* layout = new QVBoxLayout(this);
  fault_ = new QLabel(this);
  fault_->setObjectName(QStringLiteral("lblFault"));
  fault_->setTextFormat(Qt::PlainText);
  fault_->setWordWrap(true);
  fault_->setFrameShape(QFrame::StyledPanel);
  fault_->setMargin(4);
  fault_->hide();
  layout->addWidget(fault_);
  // The fault label appears only when the store is not open. The message ends with the store's
  // reason, or with a full stop when there is none.
  if (!store_.isOpen()) {
    const std::string why = store_.lastError();
    setDatabaseFault("The practice history could not be opened" + (why.empty() ? "." : ": " + why));
  }

  // Exactly one of empty_ and content_ is shown, chosen further down by whether the history has
  // any rows.
  empty_ = new QLabel(tr("No practice sessions yet: open the practice keyboard and type a few lines."), this);
  empty_->setObjectName(QStringLiteral("lblEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  layout->addWidget(empty_, 1);

  content_ = new QWidget(this);
  auto* contentLayout = new QVBoxLayout(content_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_, 1);

  // What the charts and the table show: which lists, and sessions or days.
  auto* choices = new QHBoxLayout;
  auto* filterLabel = new QLabel(tr("&List:"), content_);
  filter_ = new QComboBox(content_);
  filter_->setObjectName(QStringLiteral("cboLists"));
  // The data value 0 stands for every list; refreshCharts and the model's filter treat 0 as "no
  // filter".
  filter_->addItem(tr("All lists"), 0);
  for (const progress::ListChoice& l : history_.lists) {
    filter_->addItem(QStringLiteral("%1  %2").arg(l.number).arg(QString::fromStdString(l.name)), l.number);
  }
  filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterLabel->setBuddy(filter_);
  perSession_ = new QRadioButton(tr("Per &session"), content_);
  perSession_->setObjectName(QStringLiteral("optPerSession"));
  perDay_ = new QRadioButton(tr("Per &day"), content_);
  perDay_->setObjectName(QStringLiteral("optPerDay"));
  perSession_->setChecked(true);
  // The group makes the two radio buttons exclusive, so per-day off always means per-session.
  auto* group = new QButtonGroup(this);
  group->addButton(perSession_);
  group->addButton(perDay_);
  trend_ = new QLabel(content_);
  trend_->setObjectName(QStringLiteral("lblTrend"));
  choices->addWidget(filterLabel);
  choices->addWidget(filter_);
  choices->addSpacing(16);
  choices->addWidget(perSession_);
  choices->addWidget(perDay_);
  choices->addSpacing(16);
  choices->addWidget(trend_, 1);
  contentLayout->addLayout(choices);

  auto* split = new QSplitter(Qt::Vertical, content_);
  // Neither the charts nor the table can be dragged down to nothing.
  split->setChildrenCollapsible(false);
  contentLayout->addWidget(split, 1);

  auto* upper = new QWidget(split);
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  auto* charts = new QVBoxLayout;
  // Must run before the loop below, which reads speedChart_ and accuracyChart_.
  buildCharts();
  for (QChart* chart : {speedChart_, accuracyChart_}) {
    auto* view = new QChartView(chart, upper);
    view->setMinimumSize(360, 170);
    view->setRenderHint(QPainter::Antialiasing, true);
    charts->addWidget(view);
  }
  upperLayout->addLayout(charts, 3);

  auto* keys = new QVBoxLayout;
  auto* heatTitle = new QLabel(tr("Miss rate per key over the last %1 sessions (every list)").arg(kRecentSessions), upper);
  keys->addWidget(heatTitle);
  heatMap_ = new progress::KeyHeatMap(upper);
  // The heat map always covers every list and is not changed by the list filter.
  heatMap_->setCounts(recent, tr("the last %1 sessions").arg(kRecentSessions));
  keys->addWidget(heatMap_);
  auto* weakTitle = new QLabel(tr("Weakest keys"), upper);
  keys->addWidget(weakTitle);
  weakest_ = new QTreeWidget(upper);
  weakest_->setObjectName(QStringLiteral("lstWeakest"));
  weakest_->setRootIsDecorated(false);
  weakest_->setUniformRowHeights(true);
  weakest_->setSelectionMode(QAbstractItemView::NoSelection);
  weakest_->setHeaderLabels({tr("Key"), tr("Attempts"), tr("Misses"), tr("Miss rate"), tr("Trend")});
  // Column 4 is the Trend column.
  weakest_->headerItem()->setToolTip(
      4, tr("Change of the miss rate since the sessions before, in percentage points (\u2191 more misses, \u2193 fewer)"));
  keys->addWidget(weakest_, 1);
  fillWeakest(weakest);
  upperLayout->addLayout(keys, 2);

  model_ = new progress::SessionTableModel(history_, this);
  table_ = new QTableView(split);
  table_->setObjectName(QStringLiteral("tblSessions"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Fixed row heights and column widths from the font: sizing to the contents would measure every
  // one of thousands of rows.
  const QFontMetrics fm(table_->font());
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  // One sample text per column, in table column order, each given 24 pixels of room. The last
  // section stretches to the rest.
  const int widths[] = {fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")),
                        fm.horizontalAdvance(QStringLiteral("00:00:00")),
                        fm.horizontalAdvance(QStringLiteral("Home row and top row words")),
                        fm.horizontalAdvance(QStringLiteral("Attempts")),
                        fm.horizontalAdvance(QStringLiteral("Misses")),
                        fm.horizontalAdvance(QStringLiteral("Misses")),
                        fm.horizontalAdvance(QStringLiteral("Accuracy")),
                        fm.horizontalAdvance(QStringLiteral("Speed (wpm)"))};
  for (int c = 0; c < static_cast<int>(std::size(widths)); ++c) table_->setColumnWidth(c, widths[c] + 24);
  // The indicator is set before sorting is turned on, so the first sort is newest first by start.
  header->setSortIndicator(progress::SessionTableModel::Start, Qt::DescendingOrder);
  table_->setSortingEnabled(true);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  // The buttons.
  auto* buttons = new QHBoxLayout;
  export_ = new QPushButton(tr("&Export CSV..."), this);
  export_->setObjectName(QStringLiteral("cmdExport"));
  practise_ = new QPushButton(tr("&Practise my weak keys"), this);
  practise_->setObjectName(QStringLiteral("cmdPractise"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatus"));
  status_->setTextFormat(Qt::PlainText);
  close_ = new QPushButton(tr("Close"), this);
  close_->setObjectName(QStringLiteral("cmdClose"));
  close_->setDefault(true);
  buttons->addWidget(export_);
  buttons->addWidget(practise_);
  buttons->addWidget(status_, 1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  const bool empty = history_.rows.empty();
  empty_->setVisible(empty);
  content_->setVisible(!empty);
  export_->setEnabled(!empty);
  // Enabled only when the weak characters include a letter and a callback was given.
  practise_->setEnabled(progress::hasLetter(weakChars_) && static_cast<bool>(practiseCallback_));
  if (practise_->isEnabled()) {
    practise_->setToolTip(tr("Lines of words rich in %1, added to My Custom Keys").arg(fromCp1252(weakChars_)));
  } else if (!weakChars_.empty()) {
    // Words hold letters only: weak digits and symbols are for the key drills.
    practise_->setToolTip(tr("No letter key was missed lately; practise %1 in the key drills").arg(fromCp1252(weakChars_)));
  }

  // Only perDay_ is connected: toggled fires when it turns on and when it turns off, so switching
  // either way refreshes once.
  connect(filter_, &QComboBox::currentIndexChanged, this, [this] { filterChanged(); });
  connect(perDay_, &QRadioButton::toggled, this, [this] { refreshCharts(); });
  connect(export_, &QPushButton::clicked, this, [this] { exportCsv(); });
  connect(practise_, &QPushButton::clicked, this, [this] { practiseWeakKeys(); });
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });

  // The charts are hidden when there are no rows, so they are not filled.
  if (!empty) refreshCharts();
  // Roomy where the screen allows; never larger than the screen.
  QSize size(1120, 820);
  // The screen is the parent's screen, or the primary screen when there is no parent. The size is
  // capped at 95% of its available area.
  if (const QScreen* screen = (parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())) {
    size = size.boundedTo(screen->availableSize() * 0.95);
  }
  resize(size);
  if (parent != nullptr) keepWithOwner(this);
}

frmProgress::~frmProgress() = default;

// An empty message hides the label again.
void frmProgress::setDatabaseFault(const std::string& message) {
  fault_->setText(QString::fromStdString(message));
  fault_->setVisible(!message.empty());
}

void frmProgress::buildCharts() {
  // Colours apart in hue and lightness, so the lines stay apart for colour-blind eyes too.
  const QColor blue(0x00, 0x72, 0xB2), orange(0xD5, 0x5E, 0x00), green(0x00, 0x9E, 0x73);
  speedChart_ = newChart(tr("Speed"));
  speed_ = addSeries(speedChart_, tr("Speed"), blue, Qt::SolidLine);
  netSpeed_ = addSeries(speedChart_, tr("Net speed"), orange, Qt::SolidLine);
  speedTrend_ = addSeries(speedChart_, tr("Speed trend"), blue.darker(130), Qt::DashLine);
  netSpeedTrend_ = addSeries(speedChart_, tr("Net speed trend"), orange.darker(130), Qt::DashLine);
  speedTime_ = timeAxis(speedChart_);
  speedAxis_ = valueAxis(speedChart_, tr("words per minute"));
  for (QLineSeries* s : {speed_, netSpeed_, speedTrend_, netSpeedTrend_}) attach(s, speedTime_, speedAxis_);

  accuracyChart_ = newChart(tr("Accuracy"));
  accuracy_ = addSeries(accuracyChart_, tr("Accuracy"), green, Qt::SolidLine);
  accuracyTrend_ = addSeries(accuracyChart_, tr("Accuracy trend"), green.darker(140), Qt::DashLine);
  accuracyTime_ = timeAxis(accuracyChart_);
  accuracyAxis_ = valueAxis(accuracyChart_, tr("per cent hits"));
  for (QLineSeries* s : {accuracy_, accuracyTrend_}) attach(s, accuracyTime_, accuracyAxis_);
}

void frmProgress::fillWeakest(const std::vector<WeakKey>& weakest) {
  weakest_->clear();
  for (const WeakKey& w : weakest) {
    // A key never missed is not weak, however high the ranking put it for want of others.
    if (w.misses <= 0) continue;
    // Column 0 keeps the key code under Qt::UserRole beside its shown name.
    auto* item = new QTreeWidgetItem(weakest_);
    item->setText(0, fromCp1252(progress::keyName(w.key)));
    item->setData(0, Qt::UserRole, w.key);
    item->setText(1, QString::number(w.attempts));
    item->setText(2, QString::number(w.misses));
    item->setText(3, QStringLiteral("%1 %").arg(100.0 * w.missRate, 0, 'f', 1));
    if (w.previousRate) {
      // Change in percentage points. Example: a miss rate of 0.12 against 0.08 before gives 4.0,
      // shown as "↑ +4.0". The ±0.05 arrow threshold matches the point below which signedFigure
      // shows 0.0.
      const double change = 100.0 * (w.missRate - *w.previousRate);
      const QString arrow = change >= 0.05 ? QStringLiteral("\u2191 ") : change <= -0.05 ? QStringLiteral("\u2193 ") : QString();
      item->setText(4, arrow + signedFigure(change));
      item->setToolTip(4, tr("%1 % now, %2 % in the sessions before")
                              .arg(100.0 * w.missRate, 0, 'f', 1)
                              .arg(100.0 * *w.previousRate, 0, 'f', 1));
    } else {
      // With no earlier rate, the key is marked as new.
      item->setText(4, tr("new"));
      item->setToolTip(4, tr("Not typed in the sessions before"));
    }
    for (int c = 1; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  // A placeholder row with no item flags, so it cannot be selected or focused, spans all columns
  // when nothing qualifies.
  if (weakest_->topLevelItemCount() == 0) {
    auto* item = new QTreeWidgetItem(weakest_);
    item->setText(0, tr("No key missed lately"));
    item->setFirstColumnSpanned(true);
    item->setFlags(Qt::NoItemFlags);
  }
  for (int c = 0; c < weakest_->columnCount(); ++c) weakest_->resizeColumnToContents(c);
}

// The model is filtered first, then the charts are redrawn from the same list number.
void frmProgress::filterChanged() {
  model_->setListFilter(filter_->currentData().toInt());
  refreshCharts();
}

void frmProgress::refreshCharts() {
  using progress::Point;
  const int list = filter_->currentData().toInt();
  std::vector<Point> speed, net, accuracy;
  // Per-day points stand at local noon of their ISO date, and unparsable dates are skipped.
  // netSpeed is read whenever speed is present.
  if (perDay_->isChecked()) {
    for (const progress::DayPoint& d : progress::perDay(history_.rows, list)) {
      const QDate date = QDate::fromString(QString::fromStdString(d.day), Qt::ISODate);
      if (!date.isValid()) continue;
      const double x = static_cast<double>(QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch());
      if (d.speed) {
        speed.push_back({x, *d.speed});
        net.push_back({x, *d.netSpeed});
      }
      if (d.attempts > 0) accuracy.push_back({x, d.accuracy()});
    }
  } else {
    // Oldest first; plotted by the UTC start, so a session stands at the time it was typed.
    for (auto it = history_.rows.rbegin(); it != history_.rows.rend(); ++it) {
      const SessionRow& r = *it;
      if (list != 0 && r.listNumber != list) continue;
      const double x = static_cast<double>(r.startUtc) * 1000.0;
      // Sessions without a speed are left out of the speed chart but still count for accuracy when
      // they have attempts.
      if (r.speed > 0) {
        speed.push_back({x, r.speed});
        net.push_back({x, r.netSpeed});
      }
      if (r.attempts > 0) accuracy.push_back({x, r.accuracy()});
    }
    auto byTime = [](const Point& a, const Point& b) { return a.x < b.x; };
    std::stable_sort(speed.begin(), speed.end(), byTime);
    std::stable_sort(net.begin(), net.end(), byTime);
    std::stable_sort(accuracy.begin(), accuracy.end(), byTime);
  }

  // The trends from every point; the lines from as many as the chart can show apart.
  const auto speedSlope = drawTrend(speed, speedTrend_);
  drawTrend(net, netSpeedTrend_);
  const auto accuracySlope = drawTrend(accuracy, accuracyTrend_);
  auto draw = [](const std::vector<Point>& points, QLineSeries* series) {
    QList<QPointF> shown;
    // progress::envelope reduces the points to at most kChartSlices slices of the time axis for
    // drawing.
    for (const Point& p : progress::envelope(points, kChartSlices)) shown.push_back({p.x, p.y});
    // A line through a handful of points is mostly gaps; a lone session would not show at all.
    series->setPointsVisible(shown.size() <= 60);
    series->replace(shown);
  };
  draw(speed, speed_);
  draw(net, netSpeed_);
  draw(accuracy, accuracy_);

  // Axes: the span of the points (a lone point gets a day either side), speed from 0, accuracy up
  // to 100 %.
  double x0 = 0, x1 = 0, top = 0, low = 100;
  bool any = false;
  // The x span covers all three series. The flag makes the first point seed both ends, so the 0
  // start values never widen the range.
  for (const std::vector<Point>* points : {&speed, &net, &accuracy}) {
    for (const Point& p : *points) {
      x0 = any ? std::min(x0, p.x) : p.x;
      x1 = any ? std::max(x1, p.x) : p.x;
      any = true;
    }
  }
  for (const Point& p : speed) top = std::max(top, p.y);
  for (const Point& p : net) top = std::max(top, p.y);
  for (const Point& p : accuracy) low = std::min(low, p.y);
  // Example: a lone session at time t gives the range t - 1 day to t + 1 day. With no points at
  // all, the range is one day either side of the epoch.
  if (x1 - x0 < kMsPerDay) {
    x0 -= kMsPerDay;
    x1 += kMsPerDay;
  }
  // Spans longer than 90 days label months and years; shorter spans label days.
  const QString format = x1 - x0 > 90 * kMsPerDay ? QStringLiteral("MMM yyyy") : QStringLiteral("d MMM");
  for (QDateTimeAxis* axis : {speedTime_, accuracyTime_}) {
    axis->setFormat(format);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0)),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1)));
  }
  // Round figures on the value axes: speed from 0, accuracy up to 100 %.
  speedAxis_->setRange(0, std::max(10.0, top * 1.05));
  speedAxis_->applyNiceNumbers();
  // The lower bound is floored to tens. Example: a low of 87.3 gives 80..100. A low of 100, which
  // is also what no points leaves, gives 90 so that a flat line is not drawn on the edge.
  accuracyAxis_->setRange(std::max(0.0, std::floor(low / 10.0) * 10.0 - (low >= 100 ? 10 : 0)), 100);

  QStringList trend;
  if (speedSlope) trend << tr("speed %1 wpm").arg(signedFigure(*speedSlope));
  if (accuracySlope) trend << tr("accuracy %1 points").arg(signedFigure(*accuracySlope));
  // Each slope appears only when its trend could be fitted. With neither fitted, the label is
  // empty.
  trend_->setText(trend.isEmpty() ? QString() : tr("Trend per 30 days: %1").arg(trend.join(QStringLiteral(", "))));
}

void frmProgress::exportCsv() {
  // The suggestion is the documents folder, or home when there is none, with today's ISO date in
  // the file name.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString suggested = QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                .filePath(QStringLiteral("quillow-progress-%1.csv")
                                              .arg(QDate::currentDate().toString(Qt::ISODate)));
  // chooseFile_, when set, takes the place of the save dialog.
  const QString path =
      chooseFile_ ? chooseFile_(this, suggested)
                  : QFileDialog::getSaveFileName(this, tr("Export Progress"), suggested,
                                                 tr("CSV files (*.csv);;All files (*)"));
  // An empty path means the choice was cancelled.
  if (path.isEmpty()) return;
  writeCsv(path);
}

bool frmProgress::writeCsv(const QString& path) {
  const QString shown = platform::displayName(path);
  // Each failure clears the status line, shows a warning naming the file and the reason, and
  // returns false.
  auto fail = [&](const QString& reason) {
    status_->clear();
    messages_.showMessage(kTitle.toStdString(),
                          tr("The history could not be exported to %1:\n%2").arg(shown, reason).toStdString(),
                          MessageIcon::warning);
    return false;
  };
  std::ostringstream csv;
  // The whole CSV is built in memory first, so a failure to read the store writes no file at all.
  if (!store_.exportCsv(csv)) {
    const std::string why = store_.lastError();
    return fail(why.empty() ? tr("the history could not be read") : QString::fromStdString(why));
  }
  const std::string bytes = csv.str();
  // Written beside and renamed over: a failed export leaves an older file of the same name whole.
  QSaveFile file(path);
  // A short write reads the reason first, then cancels, so that commit cannot replace the target
  // with partial content.
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    const QString why = file.errorString();
    file.cancelWriting();
    return fail(why);
  }
  if (!file.commit()) return fail(file.errorString());
  // The status line reports success; failures use a message box instead.
  status_->setText(tr("Exported to %1").arg(shown));
  return true;
}

void frmProgress::practiseWeakKeys() {
  // The guard keeps the callback from running while the button is disabled, including when no
  // callback was given.
  if (!practise_->isEnabled()) return;
  // The callback may open the practice keyboard, or close and delete this window itself.
  const QPointer<frmProgress> self(this);
  practiseCallback_(weakChars_);
  // accept runs only if the callback left the window alive.
  if (self) accept();
}

}  // namespace quillow
