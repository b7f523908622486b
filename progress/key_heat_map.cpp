#include "progress/key_heat_map.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include "engine/key_layout.h"
#include "platform/qt/qt_text.h"
#include "progress/progress_data.h"

namespace quillow::progress {
namespace {

namespace kb = quillow::keyboard;

// One drawn box: a typing key (key 1..72) or, for orientation only, a key the practice does not
// count (Caps Lock, Shift, Ctrl, Alt; key 0). Design points inside the keyboard frame.
struct Cell {
  int key;
  QRectF rect;
  QString caption;
};

QString captionOf(std::string_view caption) {
  while (!caption.empty() && caption.front() == ' ') caption.remove_prefix(1);
  while (!caption.empty() && caption.back() == ' ') caption.remove_suffix(1);
  return fromCp1252(caption);
}

// Built once from the layout table. The function-key row is left out: none of its keys is practised.
const std::vector<Cell>& cells() {
  static const std::vector<Cell> table = [] {
    std::vector<Cell> out;
    for (const kb::LayoutElement& e : kb::keyboardLayout()) {
      const QRectF rect(e.left, e.top, e.width, e.height);
      switch (e.kind) {
        case kb::ElementKind::LetterKey:
        case kb::ElementKind::NamedKey:
          if (e.key >= 1 && e.key <= kTypingKeys) {
            out.push_back({e.key, rect, e.key == kSpacebarKey ? QStringLiteral("Space") : captionOf(e.caption)});
          } else {
            out.push_back({0, rect, captionOf(e.caption)});
          }
          break;
        case kb::ElementKind::Symbol: {
          // The symbol labels are small and overlap their cap's edges; the heat map gives each
          // symbol a clean half of the cap instead: shifted above, plain below.
          const kb::LayoutElement* cap = kb::findElement(e.container);
          if (cap == nullptr || e.key < 1 || e.key > kTypingKeys) break;
          const double half = cap->height / 2;
          const bool upper = e.shift != kb::ShiftSide::None;
          out.push_back({e.key, QRectF(cap->left, cap->top + (upper ? 0 : half), cap->width, half),
                         captionOf(e.caption)});
          break;
        }
        default:
          break;
      }
    }
    return out;
  }();
  return table;
}

// The part of the frame drawn: from the number row to the space bar.
constexpr double kLeft = 4.0, kTop = 33.0, kWidth = kb::kFrameWidth - 6.0, kHeight = 130.0;
constexpr int kLegendHeight = 38;

}  // namespace

KeyHeatMap::KeyHeatMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("heatMap"));
  // As tall as the keyboard is at the width given, so the space below goes to the weakest keys.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QColor KeyHeatMap::untriedColour() { return QColor(176, 176, 176); }

void KeyHeatMap::setCounts(const std::array<KeyCount, kTypingKeys + 1>& keys, const QString& period) {
  keys_ = keys;
  top_ = heatScaleTop(keys);
  period_ = period;
  update();
}

QColor KeyHeatMap::keyColour(int key) const {
  if (key < 1 || key > kTypingKeys || keys_[key].attempts <= 0) return untriedColour();
  const double rate = static_cast<double>(keys_[key].misses) / keys_[key].attempts;
  const Rgb c = sequentialColour(rate / top_);
  return QColor(c.r, c.g, c.b);
}

KeyHeatMap::Frame KeyHeatMap::frame() const {
  const double w = width(), h = std::max(0, height() - kLegendHeight);
  const double scale = std::max(0.1, std::min(w / kWidth, h / kHeight));
  // Centred across, at the top: the legend follows right underneath.
  const QPointF origin((w - kWidth * scale) / 2 - kLeft * scale, 2 - kTop * scale);
  return {scale, origin};
}

QRectF KeyHeatMap::keyRect(int key) const {
  const Frame f = frame();
  for (const Cell& c : cells()) {
    if (c.key == key && key != 0) {
      return QRectF(f.origin.x() + c.rect.left() * f.scale, f.origin.y() + c.rect.top() * f.scale,
                    c.rect.width() * f.scale, c.rect.height() * f.scale);
    }
  }
  return {};
}

int KeyHeatMap::keyAt(QPointF position) const {
  const Frame f = frame();
  const QPointF design((position.x() - f.origin.x()) / f.scale, (position.y() - f.origin.y()) / f.scale);
  for (const Cell& c : cells()) {
    if (c.key != 0 && c.rect.contains(design)) return c.key;
  }
  return 0;
}

QString KeyHeatMap::toolTipFor(int key) const {
  if (key < 1 || key > kTypingKeys) return {};
  const QString name = fromCp1252(keyName(key));
  const KeyCount& k = keys_[key];
  if (k.attempts <= 0) return tr("%1: not typed in %2").arg(name, period_);
  return tr("%1: %2 attempts, %3 misses (%4 %)")
      .arg(name)
      .arg(k.attempts)
      .arg(k.misses)
      .arg(100.0 * k.misses / k.attempts, 0, 'f', 1);
}

QSize KeyHeatMap::sizeHint() const { return QSize(440, heightForWidth(440)); }
bool KeyHeatMap::hasHeightForWidth() const { return true; }
int KeyHeatMap::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(width * kHeight / kWidth)) + 4 + kLegendHeight;
}
QSize KeyHeatMap::minimumSizeHint() const { return QSize(300, 100 + kLegendHeight); }

QRectF KeyHeatMap::legendRect() const {
  const Frame f = frame();
  const double left = f.origin.x() + kLeft * f.scale;
  return QRectF(left, 2 + kHeight * f.scale + 8, std::min(220.0, width() * 0.4), 12);
}

void KeyHeatMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  const Frame f = frame();
  QFont font = this->font();
  font.setPixelSize(std::max(7, static_cast<int>(std::lround(8.5 * f.scale))));
  p.setFont(font);
  const QColor outline = palette().color(QPalette::Mid);
  for (const Cell& c : cells()) {
    const QRectF r(f.origin.x() + c.rect.left() * f.scale, f.origin.y() + c.rect.top() * f.scale,
                   c.rect.width() * f.scale, c.rect.height() * f.scale);
    const QRectF box = r.adjusted(1, 1, -1, -1);
    if (c.key == 0) {
      // Keys the practice does not count: an outline and a faint caption, for orientation only.
      p.setPen(outline);
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
      p.setPen(palette().color(QPalette::PlaceholderText));
      p.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, c.caption);
      continue;
    }
    const QColor fill = keyColour(c.key);
    p.setPen(palette().color(QPalette::Shadow));
    p.setBrush(fill);
    p.drawRect(box);
    const Rgb rgb{static_cast<std::uint8_t>(fill.red()), static_cast<std::uint8_t>(fill.green()),
                  static_cast<std::uint8_t>(fill.blue())};
    p.setPen(luminance(rgb) > 0.3 ? Qt::black : Qt::white);
    p.drawText(box, Qt::AlignCenter, c.caption);
  }

  // The legend: the scale from no misses to the top rate, and the colour of untried keys.
  const QRectF bar = legendRect();
  QLinearGradient gradient(bar.topLeft(), bar.topRight());
  for (int i = 0; i <= 10; ++i) {
    const Rgb c = sequentialColour(i / 10.0);
    gradient.setColorAt(i / 10.0, QColor(c.r, c.g, c.b));
  }
  QFont legendFont = this->font();
  p.setFont(legendFont);
  p.setPen(palette().color(QPalette::Shadow));
  p.setBrush(gradient);
  p.drawRect(bar);
  p.setPen(palette().color(QPalette::WindowText));
  const QFontMetricsF fm(legendFont);
  const double textY = bar.bottom() + 2;
  p.drawText(QRectF(bar.left(), textY, bar.width(), fm.height()), Qt::AlignLeft, QStringLiteral("0 %"));
  p.drawText(QRectF(bar.left(), textY, bar.width(), fm.height()), Qt::AlignRight,
             QString::number(std::lround(top_ * 100)) +
                 (top_ >= 1.0 ? QStringLiteral(" %") : QStringLiteral(" % or more")));
  const QRectF swatch(bar.right() + 16, bar.top(), 18, bar.height());
  p.setPen(palette().color(QPalette::Shadow));
  p.setBrush(untriedColour());
  p.drawRect(swatch);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRectF(swatch.right() + 6, bar.top() - 3, width() - swatch.right() - 8, fm.height()),
             Qt::AlignLeft | Qt::AlignVCenter, tr("not typed"));
}

bool KeyHeatMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int key = keyAt(help->pos());
    if (key != 0) {
      QToolTip::showText(help->globalPos(), toolTipFor(key), this, keyRect(key).toRect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace quillow::progress
