#include "platform/qt/qt_colors.h"

namespace quillow {
namespace {

// The desktop colours by their system index, each with the palette role of the same purpose.
QColor systemColor(int index, const QPalette& p) {
  switch (index) {
    case 0:   // scroll bar
    case 4:   // menu
    case 10:  // active border
    case 11:  // inactive border
    case 15:  // button face
    case 30:  // menu bar
      return p.color(QPalette::Button);
    case 1:   // desktop
    case 12:  // application workspace
    case 16:  // button shadow
      return p.color(QPalette::Dark);
    case 2:   // active title bar
    case 13:  // highlight
    case 27:  // active title bar gradient
    case 29:  // menu highlight
      return p.color(QPalette::Highlight);
    case 3:   // inactive title bar
    case 28:  // inactive title bar gradient
      return p.color(QPalette::Mid);
    case 5:  // window background
      return p.color(QPalette::Base);
    case 6:  // window frame
    case 21:  // 3-D dark shadow
      return p.color(QPalette::Shadow);
    case 7:   // menu text
    case 19:  // inactive title text
      return p.color(QPalette::WindowText);
    case 8:  // window text
      return p.color(QPalette::Text);
    case 9:   // title text
    case 14:  // highlighted text
      return p.color(QPalette::HighlightedText);
    case 17:  // grey (disabled) text
      return p.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return p.color(QPalette::ButtonText);
    case 20:  // button highlight
      return p.color(QPalette::Light);
    case 22:  // 3-D light
      return p.color(QPalette::Midlight);
    case 23:  // tooltip text
      return p.color(QPalette::ToolTipText);
    case 24:  // tooltip background
      return p.color(QPalette::ToolTipBase);
    case 26:  // hot-tracked item
      return p.color(QPalette::Link);
    default:
      return p.color(QPalette::Window);
  }
}

}  // namespace

QColor resolveColor(OleColor c, const QPalette& p) {
  if (colors::isSystem(c)) return systemColor(colors::systemIndex(c), p);
  return QColor(colors::red(c), colors::green(c), colors::blue(c));
}

}  // namespace quillow
