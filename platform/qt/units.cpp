#include "platform/qt/units.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QGuiApplication>
#include <QScreen>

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
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointsToPixels(points, zoom)))));
  if (family.compare(QStringLiteral("Arial Black"), Qt::CaseInsensitive) == 0) {
    // The face is heavy by design; its stand-in gets the heaviest weight it has.
    font.setWeight(QFont::Black);
  } else if (bold) {
    font.setWeight(QFont::Bold);
  }
  return font;
}

}  // namespace quillow
