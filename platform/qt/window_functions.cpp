#include "platform/qt/window_functions.h"

#include <unistd.h>

#include <string>
#include <unordered_map>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "platform/codepage.h"
#include "platform/qt/qt_text.h"
#include "platform/textfile.h"

namespace quillow::win {
namespace {

constexpr char kClassProperty[] = "quillowWindowClass";
constexpr char kHandleProperty[] = "quillowWindowHandle";

constexpr std::int32_t kMappedStyle = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr std::int32_t kMappedExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;

// A top-level window starts with a caption and a system menu, as a form frame does.
constexpr std::int32_t kInitialStyle = WS_CAPTION | WS_SYSMENU;

struct Window {
  QPointer<QWidget> widget;
  // The bits without a Qt counterpart, as last written; the mapped bits are read from the widget.
  std::int32_t style = kInitialStyle;
  std::int32_t exStyle = 0;
  std::uint64_t markOrder = 0;  // 0 = not marked as a form; larger = marked later
  MenuHandle menu = 0;
  IconHandle bigIcon = 0;
  IconHandle smallIcon = 0;
  QIcon bigImage;
  QIcon smallImage;
  // The size limits the window had before its frame was fixed, given back when it becomes
  // resizable again.
  bool haveFreeLimits = false;
  QSize freeMinimum;
  QSize freeMaximum;
};

struct Registry {
  std::unordered_map<Handle, Window> windows;
  std::unordered_map<MenuHandle, Handle> menus;
  std::unordered_map<IconHandle, QIcon> icons;
  // Windows, menus and icons share one sequence, so a handle of one kind never names another.
  std::int32_t lastHandle = 0;
  std::uint64_t lastMark = 0;

  std::int32_t newHandle() {
    // Handles are not reused; two billion windows, menus and icons outlast any session.
    if (lastHandle == INT32_MAX) lastHandle = 0;
    return ++lastHandle;
  }

  // Forgets the windows that have been destroyed, with their menus.
  void prune() {
    for (auto it = windows.begin(); it != windows.end();) {
      if (it->second.widget.isNull()) {
        if (it->second.menu != 0) menus.erase(it->second.menu);
        it = windows.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Never destroyed: widgets and icons may outlive static destruction order, and the process is
// ending anyway when it would matter.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// The record of a live window, or null.
Window* find(Handle h) {
  if (h == 0) return nullptr;
  auto& windows = registry().windows;
  const auto it = windows.find(h);
  if (it == windows.end() || it->second.widget.isNull()) return nullptr;
  return &it->second;
}

Qt::WindowType windowType(const QWidget* w) {
  return static_cast<Qt::WindowType>((w->windowFlags() & Qt::WindowType_Mask).toInt());
}

bool isResizable(const QWidget* w) {
  if (w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)) return false;
  return w->minimumSize() != w->maximumSize();
}

std::int32_t readStyle(const Window& rec) {
  const QWidget* w = rec.widget.data();
  std::int32_t s = rec.style & ~kMappedStyle;
  if (isResizable(w)) s |= WS_THICKFRAME;
  if (w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) s |= WS_MINIMIZEBOX;
  if (w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) s |= WS_MAXIMIZEBOX;
  return s;
}

std::int32_t readExStyle(const Window& rec) {
  std::int32_t s = rec.exStyle & ~kMappedExStyle;
  switch (windowType(rec.widget.data())) {
    case Qt::Tool:
      // A tool window's type hides whether it also has the dialog frame; that stays as written.
      s |= WS_EX_TOOLWINDOW | (rec.exStyle & WS_EX_DLGMODALFRAME);
      break;
    case Qt::Dialog:
    case Qt::Sheet:
      s |= WS_EX_DLGMODALFRAME;
      break;
    default:
      break;
  }
  return s;
}

// Qt re-creates a top-level window when its flags change and leaves it hidden; a window that was
// on screen is shown again, one that was hidden stays hidden.
void changeFlags(QWidget* w, Qt::WindowFlags flags) {
  if (w->windowFlags() == flags) return;
  const bool wasVisible = w->isVisible();
  w->setWindowFlags(flags);
  if (wasVisible) w->show();
}

// Flags that spell out the caption buttons, so Qt does not add its defaults back.
Qt::WindowFlags customized(Qt::WindowFlags flags) {
  return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
}

void applyStyle(Window& rec, std::int32_t word) {
  QWidget* w = rec.widget.data();
  const bool sizeable = (word & WS_THICKFRAME) != 0;
  Qt::WindowFlags flags = customized(w->windowFlags());
  flags.setFlag(Qt::WindowMinimizeButtonHint, (word & WS_MINIMIZEBOX) != 0);
  flags.setFlag(Qt::WindowMaximizeButtonHint, (word & WS_MAXIMIZEBOX) != 0);
  flags.setFlag(Qt::MSWindowsFixedSizeDialogHint, !sizeable);
  if (!sizeable && w->minimumSize() != w->maximumSize()) {
    if (!rec.haveFreeLimits) {
      rec.freeMinimum = w->minimumSize();
      rec.freeMaximum = w->maximumSize();
      rec.haveFreeLimits = true;
    }
    // A window that was never sized would be sized from its contents when shown; fix it at that
    // size rather than at the placeholder geometry of an unshown window.
    if (!w->isVisible() && !w->testAttribute(Qt::WA_Resized)) w->adjustSize();
    w->setFixedSize(w->size());
  } else if (sizeable && w->minimumSize() == w->maximumSize()) {
    if (rec.haveFreeLimits) {
      w->setMinimumSize(rec.freeMinimum);
      w->setMaximumSize(rec.freeMaximum);
      rec.haveFreeLimits = false;
    } else {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
  changeFlags(w, flags);
}

void applyExStyle(const Window& rec, std::int32_t word) {
  QWidget* w = rec.widget.data();
  Qt::WindowFlags flags = w->windowFlags();
  const Qt::WindowType type = windowType(w);
  // Only the ordinary frame types are switched; a popup or a splash screen keeps its own.
  if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) {
    Qt::WindowType wanted = Qt::Window;
    if (word & WS_EX_TOOLWINDOW) {
      wanted = Qt::Tool;
    } else if (word & WS_EX_DLGMODALFRAME) {
      wanted = type == Qt::Sheet ? Qt::Sheet : Qt::Dialog;
    }
    flags = (flags & ~Qt::WindowType_Mask) | wanted;
  }
  changeFlags(w, flags);
}

void showIcons(Window& rec) {
  QIcon icon = rec.bigImage;
  if (!rec.smallImage.isNull() && rec.smallIcon != rec.bigIcon) {
    if (icon.isNull()) {
      icon = rec.smallImage;
    } else {
      // The caption uses the small size and the task switcher the big one: one Qt icon holds both.
      for (const QSize& size : rec.smallImage.availableSizes()) icon.addPixmap(rec.smallImage.pixmap(size));
    }
  }
  rec.widget->setWindowIcon(icon);
}


}  // namespace

void markAsForm(QWidget* w) {
  if (w == nullptr) return;
  const Handle h = handleOf(w);
  w->setProperty(kClassProperty, QString::fromLatin1(kFormClass.data(), qsizetype(kFormClass.size())));
  registry().windows[h].markOrder = ++registry().lastMark;
}

bool isFormWindow(const QWidget* w) {
  return w != nullptr && w->isWindow() &&
         w->property(kClassProperty).toString() ==
             QLatin1StringView(kFormClass.data(), qsizetype(kFormClass.size()));
}

Handle handleOf(QWidget* w) {
  if (w == nullptr) return 0;
  bool ok = false;
  const Handle known = w->property(kHandleProperty).toInt(&ok);
  if (ok) {
    const Window* rec = find(known);
    if (rec != nullptr && rec->widget == w) return known;
  }
  Registry& reg = registry();
  reg.prune();
  const Handle h = reg.newHandle();
  Window& rec = reg.windows[h];
  rec.widget = w;
  w->setProperty(kHandleProperty, h);
  return h;
}

QWidget* widgetOf(Handle h) {
  const Window* rec = find(h);
  return rec != nullptr ? rec->widget.data() : nullptr;
}

Handle findWindow(std::string_view formClass, std::string_view caption) {
  const QString wantedClass = fromCp1252(formClass);
  const QString wantedCaption = fromCp1252(caption);
  Handle best = 0;
  std::uint64_t bestOrder = 0;
  // Like a search from the top of the window stack: of several matches the newest form wins.
  for (const auto& [h, rec] : registry().windows) {
    const QWidget* w = rec.widget.data();
    if (w == nullptr || rec.markOrder <= bestOrder || !w->isWindow()) continue;
    if (w->property(kClassProperty).toString() != wantedClass) continue;
    if (w->windowTitle() != wantedCaption) continue;
    best = h;
    bestOrder = rec.markOrder;
  }
  return best;
}

std::int32_t getWindowLong(Handle h, int index) {
  const Window* rec = find(h);
  if (rec == nullptr) return 0;
  if (index == GWL_STYLE) return readStyle(*rec);
  if (index == GWL_EXSTYLE) return readExStyle(*rec);
  return 0;
}

std::int32_t setWindowLong(Handle h, int index, std::int32_t word) {
  Window* rec = find(h);
  if (rec == nullptr) return 0;
  if (index == GWL_STYLE) {
    const std::int32_t previous = readStyle(*rec);
    rec->style = word;
    applyStyle(*rec, word);
    return previous;
  }
  if (index == GWL_EXSTYLE) {
    const std::int32_t previous = readExStyle(*rec);
    rec->exStyle = word;
    applyExStyle(*rec, word);
    return previous;
  }
  return 0;
}

MenuHandle getSystemMenu(Handle h, bool revert) {
  Window* rec = find(h);
  if (rec == nullptr) return 0;
  if (revert) {
    QWidget* w = rec->widget.data();
    changeFlags(w, customized(w->windowFlags()) | Qt::WindowCloseButtonHint);
    return 0;
  }
  if (rec->menu == 0) {
    rec->menu = registry().newHandle();
    registry().menus[rec->menu] = h;
  }
  return rec->menu;
}

bool deleteMenu(MenuHandle menu, std::uint32_t command, std::uint32_t flags) {
  if (command != SC_CLOSE || (flags & MF_BYPOSITION) != 0) return false;
  const auto& menus = registry().menus;
  const auto it = menus.find(menu);
  if (it == menus.end()) return false;
  const Window* rec = find(it->second);
  if (rec == nullptr) return false;
  QWidget* w = rec->widget.data();
  if (!w->windowFlags().testFlag(Qt::WindowCloseButtonHint)) return false;
  changeFlags(w, customized(w->windowFlags()) & ~Qt::WindowCloseButtonHint);
  return true;
}

bool showWindow(Handle h, int command) {
  const Window* rec = find(h);
  if (rec == nullptr) return false;
  QWidget* w = rec->widget.data();
  const bool wasVisible = w->isVisible();
  switch (command) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWNORMAL:
      w->showNormal();
      break;
    case SW_SHOW:
      w->show();
      break;
    default:
      break;
  }
  return wasVisible;
}

bool drawMenuBar(Handle h) {
  const Window* rec = find(h);
  if (rec == nullptr) return false;
  rec->widget->update();
  return true;
}

IconHandle extractIcon(std::string_view path, int index) {
  // A file holds one icon (in one or more sizes); there is no second one to extract.
  if (path.empty() || index != 0 || qGuiApp == nullptr) return 0;
  // Read from a regular file only (a FIFO in its place would hold the window), through a name Qt can
  // open whatever bytes the folder names hold.
  const int fd = textfile::openRegularFile(std::string(path));
  if (fd < 0) return 0;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return 0;
  }
  QImageReader reader(&file);
  const bool sizesOfOneIcon = reader.format() == "ico" || reader.format() == "cur" || reader.format() == "icns";
  QIcon icon;
  // The sizes of an icon file are images of the same picture; of any other image the first frame.
  for (int i = 0; i < 64; ++i) {
    const QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
    if (!sizesOfOneIcon || !reader.jumpToNextImage()) break;
  }
  if (icon.isNull()) return 0;
  Registry& reg = registry();
  const IconHandle h = reg.newHandle();
  reg.icons[h] = icon;
  return h;
}

QIcon iconOf(IconHandle icon) {
  const auto& icons = registry().icons;
  const auto it = icons.find(icon);
  return it != icons.end() ? it->second : QIcon();
}

bool destroyIcon(IconHandle icon) {
  return registry().icons.erase(icon) != 0;
}

std::int32_t sendMessage(Handle h, std::uint32_t message, std::int32_t wParam, std::int32_t lParam) {
  Window* rec = find(h);
  if (rec == nullptr) return 0;
  if (message == WM_GETICON) {
    if (wParam == ICON_BIG) return rec->bigIcon;
    if (wParam == ICON_SMALL) return rec->smallIcon;
    return 0;
  }
  if (message != WM_SETICON || (wParam != ICON_BIG && wParam != ICON_SMALL)) return 0;
  QIcon image;
  if (lParam != 0) {
    image = iconOf(lParam);
    if (image.isNull()) return 0;  // not an icon: the window keeps what it has
  }
  IconHandle& slot = wParam == ICON_BIG ? rec->bigIcon : rec->smallIcon;
  const IconHandle previous = slot;
  slot = lParam;
  (wParam == ICON_BIG ? rec->bigImage : rec->smallImage) = image;
  showIcons(*rec);
  return previous;
}

}  // namespace quillow::win
