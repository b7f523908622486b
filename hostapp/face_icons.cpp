#include "hostapp/face_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace quillow::hostapp {
namespace {

// All drawings are made on a 16 x 16 grid and scaled, so each size is as sharp as the other.
constexpr double kGrid = 16.0;

void drawKeyboard(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 0.8));
  p.setBrush(QColor(236, 236, 236));
  p.drawRoundedRect(QRectF(0.8, 3.5, 14.4, 9.0), 1.2, 1.2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 70));
  // Three rows of keys, staggered like a real keyboard, and a space bar.
  const double rows[3] = {4.9, 7.0, 9.1};
  const double shifts[3] = {2.0, 2.5, 3.0};
  const int counts[3] = {6, 6, 5};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < counts[r]; ++k) p.drawRect(QRectF(shifts[r] + k * 2.0, rows[r], 1.4, 1.3));
  }
  p.drawRect(QRectF(4.5, 11.0, 7.0, 0.9));
}

void drawGear(QPainter& p) {
  const QPointF c(8.0, 8.0);
  QPainterPath gear;
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    // Alternating outer and inner radii, two points per step for square-ish teeth.
    const double r = (i % 2 == 0) ? 7.2 : 5.4;
    const double a0 = (i - 0.35) * M_PI / teeth;
    const double a1 = (i + 0.35) * M_PI / teeth;
    const QPointF p0(c.x() + r * qCos(a0), c.y() + r * qSin(a0));
    const QPointF p1(c.x() + r * qCos(a1), c.y() + r * qSin(a1));
    if (i == 0) gear.moveTo(p0);
    else gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(c, 2.2, 2.2);
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(QColor(50, 60, 80), 0.6));
  p.setBrush(QColor(120, 135, 160));
  p.drawPath(gear);
}

void drawGuide(QPainter& p) {
  // A closed book seen from the front, with a question mark on the cover.
  p.setPen(QPen(QColor(40, 50, 90), 0.8));
  p.setBrush(QColor(60, 90, 170));
  p.drawRoundedRect(QRectF(2.5, 1.0, 11.0, 14.0), 1.0, 1.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(245, 245, 235));
  p.drawRect(QRectF(3.2, 13.0, 10.0, 1.3));
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 230, 120));
  p.drawText(QRectF(2.5, 1.0, 11.0, 12.0), Qt::AlignCenter, QStringLiteral("?"));
}

void drawNeutral(QPainter& p) {
  p.setPen(QPen(QColor(110, 110, 110), 0.8));
  p.setBrush(QColor(200, 200, 200));
  p.drawRoundedRect(QRectF(2.0, 2.0, 12.0, 12.0), 2.0, 2.0);
}

QPixmap render(int faceId, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kGrid, size / kGrid);
  switch (faceId) {
    case kFaceKeyboard: drawKeyboard(p); break;
    case kFaceGear: drawGear(p); break;
    case kFaceGuide: drawGuide(p); break;
    default: drawNeutral(p); break;
  }
  return pixmap;
}

}  // namespace

QIcon faceIcon(int faceId) {
  QIcon icon;
  for (int size : {16, 24, 32}) icon.addPixmap(render(faceId, size));
  return icon;
}

}  // namespace quillow::hostapp
