#pragma once
// Command bars and their buttons: the objects add-ins hold, and the toolbars that show them in the
// main window; commands add-ins put on the window's menus.
//
// A bar belongs to a template (or to no template, when it was made temporary). It can be reached,
// and is shown, while its template is loaded; the bar itself keeps its state as plain values, so
// that a template can be written to its file or unloaded and loaded again. Handles stay safe to call
// after the bar is deleted or its template unloaded: the calls then fail.
//
// Location, as add-ins read and write it. All lengths are pixels of the main window.
//   position  0 left, 1 top, 2 right, 3 bottom (docked in that toolbar area), 4 floating.
//   rowIndex  the row of a docked bar within its area, 1 for the row nearest the window's top or
//             left edge. Setting 0 joins the first row, a value past the last row (or -1) opens a
//             new row after it. A floating bar keeps the row it will take when docked again.
//   left, top the bar's top-left corner in main-window coordinates. A floating bar moves there,
//             and keeps that place relative to the main window when the window manager or the
//             user moves the main window; it is never placed off every screen (a place no screen
//             shows is moved fully inside the nearest screen, and reads back as where it is).
//             A docked bar keeps its row: its left (top in the side areas) orders it within the
//             row, and the other coordinate is read back from where the bar is but not applied.
//   width, height  the bar's size. A floating bar is resized (never below what its buttons need);
//             a docked bar sizes to its buttons and reads back its actual size.
//   visible   shown or hidden.
// Reading gives the bar's actual place once the main window is on screen; before that, the values
// last written.
//
// A change made through these objects (bars added or deleted, properties set) marks the bar's
// template as changed. Moving a toolbar with the mouse does not: that is the user's arrangement,
// which add-ins save for themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "hostapi/Application.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace quillow::hostapp {

class BarDock;
class HostCommandBar;
class HostTemplate;

inline constexpr int kPositionLeft = 0;
inline constexpr int kPositionTop = 1;
inline constexpr int kPositionRight = 2;
inline constexpr int kPositionBottom = 3;
inline constexpr int kPositionFloating = 4;

// Protection bit that the stand-in honours: the bar cannot be moved with the mouse.
inline constexpr int kProtectionNoMove = 4;

struct ButtonState {
  int style = 0;  // 0 and 1: image only, 2: caption only, 3: image and caption
  std::optional<std::string> caption;
  std::optional<std::int32_t> width;
  int faceId = 0;
  bool enabled = true;
  std::string tooltip;
  bool beginGroup = false;
  std::string tag;
  std::string onAction;
};

struct BarState {
  std::string name;
  int protection = 0;
  int position = kPositionTop;
  int rowIndex = 0;  // 0: not placed yet, goes into a new row
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
};

// A button of a bar, or a command of a menu. A menu command is temporary: it belongs to no template,
// is never written anywhere, and nothing it does marks a template as changed.
class HostButton final : public host::CommandBarButton, public std::enable_shared_from_this<HostButton> {
 public:
  HostButton(std::weak_ptr<HostCommandBar> bar, ButtonState state);
  // A command in `menu`, shown and removed by `dock`.
  HostButton(BarDock* dock, QMenu* menu);

  bool setStyle(int style) override;
  bool setCaption(const std::string& caption) override;
  bool setWidth(std::int32_t width) override;
  bool setFaceId(int faceId) override;
  bool setEnabled(bool enabled) override;
  bool setTooltipText(const std::string& text) override;
  bool setBeginGroup(bool beginGroup) override;
  bool setTag(const std::string& tag) override;
  bool setOnAction(const std::string& action) override;
  bool remove() override;

  const ButtonState& state() const { return state_; }
  QAction* action() const;
  // On a menu rather than a bar.
  bool isMenuCommand() const { return onMenu_; }
  // Can be reached: not deleted, and its bar (or its menu) is still there.
  bool live() const;

 private:
  friend class BarDock;
  friend class HostCommandBar;
  template <typename F>
  bool change(F&& apply);
  // Marks it deleted and takes its action (and separator) out of the window.
  void discard();

  std::weak_ptr<HostCommandBar> bar_;
  ButtonState state_;
  bool gone_ = false;
  QPointer<QAction> action_;
  QPointer<QAction> separator_;
  bool onMenu_ = false;
  QPointer<BarDock> menuDock_;
  QPointer<QMenu> menu_;
};

class HostCommandBar final : public host::CommandBar, public std::enable_shared_from_this<HostCommandBar> {
 public:
  // `home` is null for a temporary bar.
  HostCommandBar(BarState state, std::weak_ptr<HostTemplate> home, bool temporary, BarDock* dock);
  ~HostCommandBar() override;

  std::string name() const override { return state_.name; }
  bool remove() override;

  std::optional<std::int32_t> top() const override;
  std::optional<std::int32_t> left() const override;
  std::optional<std::int32_t> height() const override;
  std::optional<std::int32_t> width() const override;
  std::optional<std::int32_t> rowIndex() const override;
  std::optional<std::int32_t> position() const override;
  std::optional<bool> visible() const override;

  bool setTop(std::int32_t value) override;
  bool setLeft(std::int32_t value) override;
  bool setHeight(std::int32_t value) override;
  bool setWidth(std::int32_t value) override;
  bool setRowIndex(std::int32_t value) override;
  bool setPosition(std::int32_t value) override;
  bool setVisible(bool value) override;
  bool setProtection(int protection) override;

  std::shared_ptr<host::CommandBarButton> findControl(const std::string& tag) override;
  std::shared_ptr<host::CommandBarButton> addButton() override;

  // Host side.
  // Reachable: not deleted, and its template (if any) is loaded and the window still exists.
  bool live() const;
  bool temporary() const { return temporary_; }
  std::shared_ptr<HostTemplate> home() const { return home_.lock(); }
  // The state as it stands now, the toolbar's actual place included.
  BarState current() const;
  const std::vector<std::shared_ptr<HostButton>>& buttons() const { return buttons_; }
  // Adds a button as a template file describes it (no change mark).
  std::shared_ptr<HostButton> restoreButton(const ButtonState& state);
  QToolBar* toolbar() const;
  bool deleted() const { return deleted_; }
  // Marks the bar and its buttons gone, without touching the template (the template is going).
  void discard();

 private:
  friend class BarDock;
  friend class HostButton;
  void markChanged();

  BarState state_;
  std::weak_ptr<HostTemplate> home_;
  bool temporary_;
  QPointer<BarDock> dock_;
  bool deleted_ = false;
  std::vector<std::shared_ptr<HostButton>> buttons_;
  QPointer<QToolBar> toolbar_;
  QPointer<QWidget> floating_;
  // Where the floating frame was put last (screen coordinates), and the main window's origin then.
  QPoint floatTarget_;
  QPoint floatOrigin_;
};

// Shows bars as toolbars of one main window and carries out their location changes.
class BarDock final : public QObject {
  Q_OBJECT

 public:
  explicit BarDock(QMainWindow* window);
  ~BarDock() override;

  // Builds the toolbar of a bar and puts it where its state says.
  void show(const std::shared_ptr<HostCommandBar>& bar);
  // Takes the toolbar away, keeping its last place in the bar's state.
  void hide(HostCommandBar& bar);

  // The main window has come on screen: floating bars take their places.
  void windowShown();

  // Called with the clicked button or menu command.
  std::function<void(const std::shared_ptr<HostButton>&)> onClick;

  // Menu commands. A command is appended to the window's menu titled `menu` (compared without the
  // accelerator's ampersand, letter case ignored); null when there is no such menu. The dock keeps
  // every command until it is removed or dropMenuCommands() runs (the host is closing).
  std::shared_ptr<HostButton> addMenuCommand(const std::string& menu);
  bool removeMenuCommand(HostButton& command);
  void dropMenuCommands();
  const std::vector<std::shared_ptr<HostButton>>& menuCommands() const { return menuCommands_; }

  QMainWindow* window() const { return window_; }

  // Location, as described at the top of this file.
  void sync(HostCommandBar& bar) const;
  bool setPosition(HostCommandBar& bar, int position);
  void setRowIndex(HostCommandBar& bar, int row);
  void setLeft(HostCommandBar& bar, std::int32_t left);
  void setTop(HostCommandBar& bar, std::int32_t top);
  void setSize(HostCommandBar& bar, std::optional<std::int32_t> width, std::optional<std::int32_t> height);
  void setVisible(HostCommandBar& bar, bool visible);
  void applyProtection(HostCommandBar& bar);

  void showButton(HostCommandBar& bar, HostButton& button);
  void updateButton(HostButton& button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool onScreen(const HostCommandBar& bar) const;
  QPoint origin() const;
  int rowFromGeometry(const HostCommandBar& bar) const;
  std::vector<HostCommandBar*> dockedIn(int position) const;
  // Reads where the bars of an area are now, lets `change` alter one bar's state, and lays the area
  // out again from the states.
  // `moved` is the bar being placed: it goes before a bar at the same coordinate.
  void rearrange(int position, const std::function<void()>& change, const HostCommandBar* moved = nullptr);
  void layOut(int position, const HostCommandBar* moved = nullptr);
  void dock(HostCommandBar& bar, int position);
  void floatBar(HostCommandBar& bar);
  void placeFloating(HostCommandBar& bar);
  // Moves the frame to its place, kept on a screen, as large as it is now.
  void moveFloating(HostCommandBar& bar);
  // A floating frame that is no longer where it was put has been moved by the user (or the window
  // manager): that is its place now.
  void takeFloatingPlace(HostCommandBar& bar) const;
  void windowMoved();

  QMainWindow* window_;
  std::vector<std::weak_ptr<HostCommandBar>> shown_;
  std::vector<std::shared_ptr<HostButton>> menuCommands_;
};

}  // namespace quillow::hostapp
