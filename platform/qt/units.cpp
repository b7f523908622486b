#include "platform/qt/units.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillow {
namespace {

double logicalDpi() {
  if (qGuiApp == nullptr) return 96.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 96.0;
  const double dpi = screen->logicalDotsPerInch();
  return dpi > 0 ? dpi : 96.0;
}

// The windows were designed with these faces; the installed faces of the same metrics stand in.
void installSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
  });
}

}  // namespace

double pointsToPixels(double points, double zoom) {
  return points * zoom * logicalDpi() / 72.0;
}

QFont designFont(const QString& family, double points, bool bold, double zoom) {
  installSubstitutions();
  QFont font(family);
  font.setPixelSize(std::max(1, px(points, zoom)));
  if (family.compare(QStringLiteral("Arial Black"), Qt::CaseInsensitive) == 0) {
    // The face is heavy by design; its stand-in gets the heaviest weight it has.
    font.setWeight(QFont::Black);
  } else if (bold) {
    font.setWeight(QFont::Bold);
  }
  return font;
}

QFont windowFont(const QString& family, double points, bool bold, double zoom) {
  QFont font = designFont(family, points, bold, zoom);
  // Always set, so that no font inherits the stretch of its parent's.
  font.setStretch(QFont::Unstretched);
  if (family.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0 &&
      QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) {
    font.setStretch(QFont::SemiCondensed);
  }
  return font;
}

int px(double points, double zoom) { return static_cast<int>(std::lround(pointsToPixels(points, zoom))); }

void place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(px(left), px(top), px(width), px(height));
}

QRect designRect(double left, double top, double width, double height, double zoom) {
  const int x0 = px(left, zoom);
  const int y0 = px(top, zoom);
  const int x1 = px(left + width, zoom);
  const int y1 = px(top + height, zoom);
  // A hairline of design (the home-key marks are under a point high) still gets a pixel.
  return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

}  // namespace quillow
