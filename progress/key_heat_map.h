#pragma once
// The practice keyboard drawn as a heat map: each of the 72 typing keys filled by its miss rate on a
// sequential colour scale, grey when it was not typed, with the scale's legend underneath. The keys
// stand where the practice window draws them (the keyboard layout table); a two-symbol key cap is
// split into its shifted half above and its plain half below. Tooltips give attempts and misses.
#include <array>

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "engine/session_record.h"

namespace quillow::progress {

class KeyHeatMap final : public QWidget {
  Q_OBJECT

 public:
  explicit KeyHeatMap(QWidget* parent = nullptr);

  // Attempts and misses per key (1..72; element 0 is ignored) over the sessions the map stands for,
  // named in the legend ("the last 20 sessions").
  void setCounts(const std::array<KeyCount, kTypingKeys + 1>& keys, const QString& period);

  // What a key looks like now: its fill, where it is in the widget, the key under a point (0 for
  // none), and its tooltip.
  QColor keyColour(int key) const;
  QRectF keyRect(int key) const;
  int keyAt(QPointF position) const;
  QString toolTipFor(int key) const;
  // The miss rate (0..1) at the top of the scale.
  double scaleTop() const { return top_; }
  // The colour of keys that were not typed.
  static QColor untriedColour();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Frame {
    double scale;
    QPointF origin;
  };
  Frame frame() const;
  QRectF legendRect() const;

  std::array<KeyCount, kTypingKeys + 1> keys_{};
  double top_ = 0.10;
  QString period_;
};

}  // namespace quillow::progress
