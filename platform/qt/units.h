#pragma once
// Windows are designed in points; the screen is drawn in pixels.
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace quillow {

// Pixels for a length in points at the primary screen's logical resolution (96 dots per inch when
// there is no screen), magnified by `zoom` (the practice keyboard is shown at 1.2).
double pointsToPixels(double points, double zoom = 1.0);

// A font of the designed family and point size, sized in pixels by the same rule as the layout so
// that texts fit their boxes. "Arial", "Arial Black", "Tahoma" and "Courier New" are drawn with
// installed faces of the same metrics.
QFont designFont(const QString& family, double points, bool bold, double zoom = 1.0);

// The same font for the practice keyboard and the statistics window. Where the design face is
// missing and a wider face stands in for it (Tahoma is narrow for its height), the condensed cut of
// the stand-in is taken, so that captions fit the boxes designed for them.
QFont windowFont(const QString& family, double points, bool bold, double zoom);

// A length in points as whole pixels, rounded to the nearest.
int px(double points, double zoom = 1.0);

// Where the dialogs put a control: position and size each rounded on their own, as they were laid
// out.
void place(QWidget* w, double left, double top, double width, double height);

// Where the practice keyboard and the statistics window put an element. Both edges are rounded,
// not the size, so that neighbouring elements meet without gaps or overlaps.
QRect designRect(double left, double top, double width, double height, double zoom);

}  // namespace quillow
