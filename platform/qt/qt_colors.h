#pragma once
// Colours as the windows store them (engine/colors.h), turned into Qt colours when painted.
#include <QColor>
#include <QPalette>

#include "engine/colors.h"

namespace quillow {

// An RGB value 0x00BBGGRR gives that colour; a system colour 0x800000nn gives the palette's colour of
// the same purpose (15 button face, 18 button text, 12 application workspace, 3 inactive title bar
// and the other desktop colours).
QColor resolveColor(OleColor c, const QPalette& p);

}  // namespace quillow
