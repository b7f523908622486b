#pragma once
// The window functions the window style adjuster works with, on Qt top-level widgets.
//
// A window is addressed by a small integer handle that this layer hands out for a QWidget and maps
// back through a registry of guarded pointers, so a handle of a window that has been destroyed
// addresses nothing and every operation on it fails harmlessly. Style words are 32-bit values with
// the frame bits below; the bits with a Qt counterpart are carried onto the widget's window flags,
// every other bit is remembered per window so that a read returns what was written.
//
// Only the user-interface thread may call these functions.
#include <cstdint>
#include <string_view>

#include <QIcon>

class QWidget;

namespace quillow::win {

using Handle = std::int32_t;      // a window; 0 = none
using MenuHandle = std::int32_t;  // a window's system menu; 0 = none
using IconHandle = std::int32_t;  // an icon in the icon registry; 0 = none

// Window class of the add-in's form windows: only widgets marked with it are found by findWindow.
inline constexpr std::string_view kFormClass = "QuillowForm";

// Indices of the two style words.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

// Style bits (GWL_STYLE).
inline constexpr std::int32_t WS_MAXIMIZEBOX = 0x10000;  // Qt::WindowMaximizeButtonHint
inline constexpr std::int32_t WS_MINIMIZEBOX = 0x20000;  // Qt::WindowMinimizeButtonHint
inline constexpr std::int32_t WS_THICKFRAME = 0x40000;   // resizable; cleared = fixed size
inline constexpr std::int32_t WS_SYSMENU = 0x80000;
inline constexpr std::int32_t WS_CAPTION = 0xC00000;

// Extended style bits (GWL_EXSTYLE).
inline constexpr std::int32_t WS_EX_DLGMODALFRAME = 0x1;  // dialog frame without a caption icon: Qt::Dialog
inline constexpr std::int32_t WS_EX_TOOLWINDOW = 0x80;    // small caption: Qt::Tool
inline constexpr std::int32_t WS_EX_APPWINDOW = 0x40000;  // forced task-bar button: kept as stored

// System menu commands and flags.
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0;
inline constexpr std::uint32_t MF_BYPOSITION = 0x400;

// showWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Messages and their parameters.
inline constexpr std::uint32_t WM_GETICON = 0x7F;
inline constexpr std::uint32_t WM_SETICON = 0x80;
inline constexpr std::int32_t ICON_SMALL = 0;
inline constexpr std::int32_t ICON_BIG = 1;

// Gives `w` the add-in's form window class (a dynamic property) and a handle. Later marks make a
// window newer for findWindow. Null is ignored.
void markAsForm(QWidget* w);
// True when `w` is a live top-level widget marked with kFormClass.
bool isFormWindow(const QWidget* w);

// The handle of `w`, handed out on first use and kept for the widget's lifetime; 0 for null.
Handle handleOf(QWidget* w);
// The widget behind `h`, or null when the handle is unknown or its window has been destroyed.
QWidget* widgetOf(Handle h);

// The newest top-level widget marked with `formClass` whose window title equals `caption` exactly
// (caption in cp1252, as the engine keeps its texts); 0 when none matches.
Handle findWindow(std::string_view formClass, std::string_view caption);

// The style word at `index` (GWL_STYLE or GWL_EXSTYLE); 0 for an unknown window or index.
std::int32_t getWindowLong(Handle h, int index);
// Writes a style word and carries its mapped bits onto the widget. A hidden window stays hidden; a
// visible one is shown again after Qt re-creates it. Returns the previous word, 0 on failure.
std::int32_t setWindowLong(Handle h, int index, std::int32_t word);

// With `revert` true restores the default system menu (Close included) and returns 0; otherwise
// returns the window's system menu, 0 for an unknown window.
MenuHandle getSystemMenu(Handle h, bool revert);
// Removes a command from a system menu. Only the Close command exists to be removed (by command):
// without it the caption has no close button. False when the menu or the item is not there.
bool deleteMenu(MenuHandle menu, std::uint32_t command, std::uint32_t flags);

// SW_HIDE hides the window, SW_SHOW and SW_SHOWNORMAL show it. Returns whether it was visible.
bool showWindow(Handle h, int command);
// Repaints the window after a change of its frame; false for an unknown window.
bool drawMenuBar(Handle h);

// Loads the image number `index` (0 = first) of a file as an icon and returns its handle; 0 when the
// file is missing or holds no readable image. `path` is a file-system path.
IconHandle extractIcon(std::string_view path, int index);
// The icon behind a handle; a null icon for 0 or a released handle.
QIcon iconOf(IconHandle icon);
// Releases an icon. Windows that were given it keep showing it (they hold their own copy).
bool destroyIcon(IconHandle icon);

// WM_SETICON sets (or with icon 0 removes) the big or the small icon of a window and returns the
// previous one; WM_GETICON returns the icon set. Other messages return 0.
std::int32_t sendMessage(Handle h, std::uint32_t message, std::int32_t wParam, std::int32_t lParam);

}  // namespace quillow::win
