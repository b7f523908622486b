#pragma once
// The session table of the progress window: a read-only model over the rows the window loaded once.
// Sorting and the list filter rearrange an index over those rows; nothing is asked of the database
// again and no item object is made per cell, so 10,000 sessions open, sort and filter at once.
#include <vector>

#include <QAbstractTableModel>

#include "progress/progress_data.h"

namespace quillow::progress {

class SessionTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Start, Duration, List, Attempts, Hits, Misses, Accuracy, Speed, NetSpeed, ColumnCount };

  explicit SessionTableModel(const SessionHistory& history, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Shows the sessions of list `list` only; 0 shows every list. The current sort order stays.
  void setListFilter(int list);
  int listFilter() const { return filter_; }

  // The row shown at table row `row`.
  const SessionRow& rowAt(int row) const { return history_.rows[shown_[static_cast<std::size_t>(row)]]; }

 private:
  void arrange();

  const SessionHistory& history_;
  std::vector<std::size_t> shown_;
  int filter_ = 0;
  int sortColumn_ = Start;
  Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
};

// "h:mm:ss" for a duration in seconds (whole seconds, rounded down).
QString formatDuration(double seconds);

}  // namespace quillow::progress
