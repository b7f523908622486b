#pragma once
// Fixes the frame of a window after its content has been built and before it is shown: whether it
// can be resized, which caption buttons it has, whether the caption shows an icon and whether Close
// is offered. Every window of the add-in uses it the same way, through applyStandardFrame.
#include <cstdint>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/qt/window_functions.h"

namespace quillow {

class CFormChanger {
 public:
  CFormChanger() = default;
  ~CFormChanger();
  CFormChanger(const CFormChanger&) = delete;
  CFormChanger& operator=(const CFormChanger&) = delete;

  // Finds the form's window by its caption (window title), keeps the form and applies every frame
  // setting and the icon. The only member that applies the frame settings.
  void setForm(QWidget* oForm);
  QWidget* Form() const { return moForm.data(); }

  // Stored only; no effect on any window.
  void setMyWinHandle(std::int32_t lNewValue) { hWndForm2 = lNewValue; }
  std::int32_t MyWinHandle() const { return hWndForm2; }

  // Take effect at the next setForm.
  void setSizeable(bool bSizeable) { mbSizeable = bSizeable; }
  bool Sizeable() const { return mbSizeable; }
  void setShowMaximizeBtn(bool bMaximize) { mbMaximize = bMaximize; }
  bool ShowMaximizeBtn() const { return mbMaximize; }
  void setShowMinimizeBtn(bool bMinimize) { mbMinimize = bMinimize; }
  bool ShowMinimizeBtn() const { return mbMinimize; }
  void setShowCloseBtn(bool bCloseBtn) { mbCloseBtn = bCloseBtn; }
  bool ShowCloseBtn() const { return mbCloseBtn; }
  void setSmallCaption(bool bToolWindow) { mbToolWindow = bToolWindow; }
  bool SmallCaption() const { return mbToolWindow; }

  // No window uses these; they keep what they are given (ShowCaption and ShowTaskBarIcon not even that).
  void setShowCaption(bool /*bCaption*/) {}
  bool ShowCaption() const { return false; }
  void setModal(bool bModal) { miModal = bModal ? 0 : 1; }
  bool Modal() const { return miModal != 1; }
  void setShowSysMenu(bool bSysMenu) { mbSysMenu = bSysMenu; }
  bool ShowSysMenu() const { return mbSysMenu; }
  void setShowTaskBarIcon(bool /*bAppWindow*/) {}
  bool ShowTaskBarIcon() const { return false; }

  // Apply the icon at once when a window is known; the frame bit that hides the caption icon
  // follows at the next setForm.
  void setShowIcon(bool bIcon);
  bool ShowIcon() const { return !mbIcon; }
  void setIconPath(std::string sNewPath);
  const std::string& IconPath() const { return msIconPath; }

  // Does nothing and returns 0.
  std::int32_t CloseWindow() { return 0; }

 private:
  void ApplyWindowStyles();
  void ApplyWindowIcon();

  win::Handle hWndForm = 0;
  std::int32_t hWndForm2 = 0;
  bool mbSizeable = false;
  bool mbIcon = false;  // true when the caption shows no icon
  std::int16_t miModal = 0;
  bool mbMaximize = false;
  bool mbMinimize = false;
  bool mbSysMenu = false;
  bool mbCloseBtn = false;
  bool mbAppWindow = false;  // nothing sets it: a window never forces a task-bar button
  bool mbToolWindow = false;
  std::string msIconPath;  // file-system path of an icon file; empty = none
  QPointer<QWidget> moForm;
  win::IconHandle loadedIcon_ = 0;  // the icon this adjuster loaded last, released when replaced
};

// The frame every window of the add-in gets: fixed size, a close button only, no icon, hidden until
// its owner shows it, minimised and restored together with its owner. Called as the last step of
// building a window, after its caption is set; the window keeps the result and resets it when it is
// about to close.
std::unique_ptr<CFormChanger> applyStandardFrame(QWidget* window);

}  // namespace quillow
