/*
 * Presents SessionHistory rows as a sortable, filterable Qt table model without copying them:
 * shown_ holds indexes into history_.rows, rebuilt by arrange from the list filter and the sort
 * column. The history must therefore outlive the model and stay unchanged while it lives. A sort
 * keeps the views' persistent indexes on the same sessions through a layout change, while a change
 * of filter resets the model. Each ordering breaks ties by rank, so repeated sorts give the same
 * order.
 */
#include "progress/session_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillow::progress {
namespace {

// Orders two rows by one column; the store's order (newest first) settles ties, whichever way the
// column runs, so equal values never shuffle between sorts.
template <typename Key>
bool before(const SessionRow& a, const SessionRow& b, Key key, bool descending) {
  const auto ka = key(a), kb = key(b);
  if (ka != kb) return descending ? kb < ka : ka < kb;
  // rank is unique per row, so this tie-break makes the order total even though std::sort is not
  // stable.
  return a.rank < b.rank;
}

}  // namespace

QString formatDuration(double seconds) {
  // Negative or NaN seconds become 0 and fractions are dropped. For example, 3725.9 gives
  // "1:02:05"; hours are not padded or wrapped.
  const long long s = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

SessionTableModel::SessionTableModel(const SessionHistory& history, QObject* parent)
    : QAbstractTableModel(parent), history_(history) {
  // Arranges at once so the row count is right before any view asks.
  arrange();
}

int SessionTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int SessionTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SessionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Start: return tr("Started");
    case Duration: return tr("Duration");
    case List: return tr("List");
    case Attempts: return tr("Attempts");
    case Hits: return tr("Hits");
    case Misses: return tr("Misses");
    case Accuracy: return tr("Accuracy");
    case Speed: return tr("Speed (wpm)");
    case NetSpeed: return tr("Net speed (wpm)");
    default: return {};
  }
}

QVariant SessionTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const SessionRow& r = rowAt(index.row());
  if (role == Qt::TextAlignmentRole) {
    // Columns numbered up to List are left-aligned, the rest right-aligned.
    return index.column() <= List ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && index.column() == List) return tr("List %1").arg(r.listNumber);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Start: return QString::fromStdString(r.startLocal);
    case Duration: return formatDuration(r.durationSeconds);
    case List: return QString::fromStdString(history_.names[static_cast<std::size_t>(r.listName)]);
    case Attempts: return QString::number(r.attempts);
    case Hits: return QString::number(r.hits);
    case Misses: return QString::number(r.misses);
    case Accuracy: return QStringLiteral("%1 %").arg(r.accuracy(), 0, 'f', 1);
    // A session shorter than a second has no speed.
    case Speed: return r.speed > 0 ? QString::number(r.speed, 'f', 1) : QStringLiteral("-");
    // Net speed is hidden whenever speed is, even if netSpeed is set.
    case NetSpeed: return r.speed > 0 ? QString::number(r.netSpeed, 'f', 1) : QStringLiteral("-");
    default: return {};
  }
}

void SessionTableModel::sort(int column, Qt::SortOrder order) {
  // An unknown column leaves the current order and state untouched.
  if (column < 0 || column >= ColumnCount) return;
  sortColumn_ = column;
  sortOrder_ = order;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selection and the current cell follow their sessions to the new rows.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> sessions;
  sessions.reserve(static_cast<std::size_t>(before.size()));
  // Notes the session behind each persistent index before arrange rebuilds shown_.
  for (const QModelIndex& i : before) sessions.push_back(shown_[static_cast<std::size_t>(i.row())]);
  arrange();
  // Sorting keeps the filter, so each session noted above is still shown and gets its new row
  // here.
  std::vector<int> rowOf(history_.rows.size(), -1);
  for (std::size_t r = 0; r < shown_.size(); ++r) rowOf[shown_[r]] = static_cast<int>(r);
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    after.push_back(index(rowOf[sessions[static_cast<std::size_t>(i)]], before[i].column()));
  }
  // Without this the selection would stay on the same row numbers, which now hold other sessions.
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SessionTableModel::setListFilter(int list) {
  // Reselecting the current filter skips the reset, which would drop the views' selection.
  if (list == filter_) return;
  beginResetModel();
  filter_ = list;
  arrange();
  endResetModel();
}

// Filters, then sorts; it emits no signals itself, so each caller wraps it in the model's change
// notifications.
void SessionTableModel::arrange() {
  shown_.clear();
  shown_.reserve(history_.rows.size());
  for (std::size_t i = 0; i < history_.rows.size(); ++i) {
    if (filter_ == 0 || history_.rows[i].listNumber == filter_) shown_.push_back(i);
  }
  const bool desc = sortOrder_ == Qt::DescendingOrder;
  const auto& rows = history_.rows;
  auto by = [&](auto key) {
    std::sort(shown_.begin(), shown_.end(),
              [&](std::size_t a, std::size_t b) { return before(rows[a], rows[b], key, desc); });
  };
  switch (sortColumn_) {
    // The newest has the lowest rank, so a descending date is an ascending rank.
    case Start: by([](const SessionRow& r) { return -r.rank; }); break;
    case Duration: by([](const SessionRow& r) { return r.durationSeconds; }); break;
    case List: by([](const SessionRow& r) { return r.listNumber; }); break;
    case Attempts: by([](const SessionRow& r) { return r.attempts; }); break;
    case Hits: by([](const SessionRow& r) { return r.hits; }); break;
    case Misses: by([](const SessionRow& r) { return r.misses; }); break;
    case Accuracy: by([](const SessionRow& r) { return r.accuracy(); }); break;
    case Speed: by([](const SessionRow& r) { return r.speed; }); break;
    case NetSpeed: by([](const SessionRow& r) { return r.netSpeed; }); break;
    // Any other column leaves the filtered store order, newest first.
    default: break;
  }
}

}  // namespace quillow::progress
