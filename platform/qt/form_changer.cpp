#include "platform/qt/form_changer.h"

#include <utility>

#include "platform/codepage.h"
#include "platform/qt/owner_window.h"
#include "platform/qt/qt_text.h"
#include "platform/textfile.h"

namespace quillow {

CFormChanger::~CFormChanger() {
  // The window holds its own copy of the picture, so it keeps its icon after this release.
  if (loadedIcon_ != 0) win::destroyIcon(loadedIcon_);
}

void CFormChanger::setForm(QWidget* oForm) {
  win::Handle found = 0;
  if (win::isFormWindow(oForm)) {
    // The search by caption would meet this window too, but of two windows sharing a caption it
    // might meet the other one first; the form in hand is the one meant.
    found = win::handleOf(oForm);
  } else if (oForm != nullptr) {
    found = win::findWindow(win::kFormClass, toCp1252(oForm->windowTitle()));
  }
  hWndForm = found;
  moForm = oForm;
  ApplyWindowStyles();
  ApplyWindowIcon();
}

void CFormChanger::setShowIcon(bool bIcon) {
  mbIcon = !bIcon;
  ApplyWindowIcon();
}

void CFormChanger::setIconPath(std::string sNewPath) {
  msIconPath = std::move(sNewPath);
  ApplyWindowIcon();
}

namespace {
std::int32_t withBit(std::int32_t word, std::int32_t bit, bool on) {
  return on ? (word | bit) : (word & ~bit);
}
}  // namespace

void CFormChanger::ApplyWindowStyles() {
  if (hWndForm == 0) return;
  std::int32_t style = win::getWindowLong(hWndForm, win::GWL_STYLE);
  style = withBit(style, win::WS_THICKFRAME, mbSizeable);
  style = withBit(style, win::WS_MINIMIZEBOX, mbMinimize);
  style = withBit(style, win::WS_MAXIMIZEBOX, mbMaximize);
  win::setWindowLong(hWndForm, win::GWL_STYLE, style);

  std::int32_t ex = win::getWindowLong(hWndForm, win::GWL_EXSTYLE);
  ex = withBit(ex, win::WS_EX_DLGMODALFRAME, mbIcon);
  ex = withBit(ex, win::WS_EX_APPWINDOW, mbAppWindow);
  ex = withBit(ex, win::WS_EX_TOOLWINDOW, mbToolWindow);
  win::setWindowLong(hWndForm, win::GWL_EXSTYLE, ex);

  if (mbCloseBtn) {
    // Restoring the default system menu brings back a Close command removed earlier.
    win::getSystemMenu(hWndForm, true);
  } else {
    win::deleteMenu(win::getSystemMenu(hWndForm, false), win::SC_CLOSE, win::MF_BYCOMMAND);
  }
  // The window is still being built; its owner shows it when it is ready.
  win::showWindow(hWndForm, win::SW_HIDE);
  win::drawMenuBar(hWndForm);
}

void CFormChanger::ApplyWindowIcon() {
  if (hWndForm == 0) return;
  win::IconHandle icon = 0;
  if (!msIconPath.empty() && !mbIcon && textfile::exists(msIconPath)) {
    icon = win::extractIcon(msIconPath, 0);
  }
  win::sendMessage(hWndForm, win::WM_SETICON, win::ICON_BIG, icon);
  win::sendMessage(hWndForm, win::WM_SETICON, win::ICON_SMALL, icon);
  // The icon shown before is no longer on the window.
  if (loadedIcon_ != 0) win::destroyIcon(loadedIcon_);
  loadedIcon_ = icon;
}

std::unique_ptr<CFormChanger> applyStandardFrame(QWidget* window) {
  win::markAsForm(window);
  auto changer = std::make_unique<CFormChanger>();
  changer->setSizeable(false);
  changer->setShowCloseBtn(true);
  changer->setShowMaximizeBtn(false);
  changer->setShowMinimizeBtn(false);
  changer->setShowIcon(false);
  changer->setForm(window);
  // A window manager that does not honour the frame may still offer to minimise the window; it then
  // goes down and comes back together with the window it belongs to.
  keepWithOwner(window);
  return changer;
}

}  // namespace quillow
