#pragma once
// Windows are designed in points; the screen is drawn in pixels.
#include <QFont>
#include <QString>

namespace quillow {

// Pixels for a length in points at the primary screen's logical resolution (96 dots per inch when
// there is no screen), magnified by `zoom` (the practice keyboard is shown at 1.2).
double pointsToPixels(double points, double zoom = 1.0);

// A font of the designed family and point size, sized in pixels by the same rule as the layout so
// that texts fit their boxes. "Arial", "Arial Black", "Tahoma" and "Courier New" are drawn with
// installed faces of the same metrics.
QFont designFont(const QString& family, double points, bool bold, double zoom = 1.0);

}  // namespace quillow
