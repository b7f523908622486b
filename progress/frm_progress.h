#pragma once
// frmProgress: the learner's progress over every stored practice session. Speed and accuracy over
// time (per session or per day, each with its least-squares trend), the table of sessions, the
// keyboard as a heat map of recent miss rates, the ten weakest keys with their trend, export as CSV,
// and a button that hands the weakest keys' characters to the practice.
//
// The store is read once when the window opens; everything the window shows afterwards (sorting,
// filtering by list, switching between sessions and days) is worked out from that one reading.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "history/history_store.h"
#include "platform/message_box.h"
#include "progress/progress_data.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeWidget;
class QWidget;

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace quillow {

namespace progress {
class KeyHeatMap;
class SessionTableModel;
}  // namespace progress

class frmProgress final : public QDialog {
  Q_OBJECT

 public:
  // Told the characters of the weakest keys (cp1252, weakest first) when the learner asks to
  // practise them; the window closes right after.
  using PractiseWeakKeys = std::function<void(const std::string& weakChars)>;
  // Picks the file Export CSV writes to; an empty name means the learner cancelled.
  using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

  // The sessions of the last this many sessions make up the heat map and the weakest keys.
  static constexpr int kRecentSessions = 20;
  static constexpr int kWeakestCount = 10;
  // Keys typed fewer times than this over the recent sessions are not ranked: one miss in two
  // attempts says little.
  static constexpr int kWeakMinAttempts = 5;

  // `store` is open (or failed to open: the window then shows the empty state and the fault line)
  // and outlives the window: it is read here, and again only by Export CSV. Failures of the export
  // are told through `messages` (the standard message boxes when null).
  frmProgress(HistoryStore& store, QWidget* parent, PractiseWeakKeys practise,
              MessageBoxService* messages = nullptr);
  ~frmProgress() override;

  // A fault of the history the caller knows of ("the history could not be saved: disk full"),
  // shown as a line at the top; empty hides the line. UTF-8.
  void setDatabaseFault(const std::string& message);
  // Replaces the file dialog of Export CSV (tests choose the file here).
  void setSaveFileChooser(SaveFileChooser chooser) { chooseFile_ = std::move(chooser); }

  // The characters Practise my weak keys hands on; empty when no key was missed recently. The
  // button is offered when they hold a letter.
  const std::string& weakChars() const { return weakChars_; }
  const progress::SessionHistory& history() const { return history_; }

  // The elements, for the tests and the integration.
  QTableView* sessionTable() const { return table_; }
  progress::SessionTableModel* sessionModel() const { return model_; }
  QComboBox* listFilter() const { return filter_; }
  QRadioButton* perDayButton() const { return perDay_; }
  QRadioButton* perSessionButton() const { return perSession_; }
  progress::KeyHeatMap* heatMap() const { return heatMap_; }
  QTreeWidget* weakestKeys() const { return weakest_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* practiseButton() const { return practise_; }
  QPushButton* closeButton() const { return close_; }
  QLabel* faultLine() const { return fault_; }
  QLabel* emptyLine() const { return empty_; }
  QLabel* statusLine() const { return status_; }
  QLabel* trendLine() const { return trend_; }
  QChart* speedChart() const { return speedChart_; }
  QChart* accuracyChart() const { return accuracyChart_; }

 private:
  void buildCharts();
  void fillWeakest(const std::vector<WeakKey>& weakest);
  void filterChanged();
  void refreshCharts();
  void exportCsv();
  bool writeCsv(const QString& path);
  void practiseWeakKeys();

  HistoryStore& store_;
  PractiseWeakKeys practiseCallback_;
  MessageBoxService& messages_;
  SaveFileChooser chooseFile_;
  progress::SessionHistory history_;
  std::string weakChars_;

  QWidget* content_ = nullptr;
  QLabel* fault_ = nullptr;
  QLabel* empty_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* trend_ = nullptr;
  QComboBox* filter_ = nullptr;
  QRadioButton* perSession_ = nullptr;
  QRadioButton* perDay_ = nullptr;
  QTableView* table_ = nullptr;
  progress::SessionTableModel* model_ = nullptr;
  progress::KeyHeatMap* heatMap_ = nullptr;
  QTreeWidget* weakest_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* practise_ = nullptr;
  QPushButton* close_ = nullptr;

  QChart* speedChart_ = nullptr;
  QChart* accuracyChart_ = nullptr;
  QLineSeries* speed_ = nullptr;
  QLineSeries* netSpeed_ = nullptr;
  QLineSeries* speedTrend_ = nullptr;
  QLineSeries* netSpeedTrend_ = nullptr;
  QLineSeries* accuracy_ = nullptr;
  QLineSeries* accuracyTrend_ = nullptr;
  QDateTimeAxis* speedTime_ = nullptr;
  QDateTimeAxis* accuracyTime_ = nullptr;
  QValueAxis* speedAxis_ = nullptr;
  QValueAxis* accuracyAxis_ = nullptr;
};

}  // namespace quillow
