/*
 * Mirrors minimise and restore between a window and its parent's top-level window, one event-loop
 * turn after each change; ownerWidget maps a host's native window id to our top-level widget.
 */
#include "platform/qt/owner_window.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillow {
namespace {

class OwnerWatch final : public QObject {
 public:
  // As a child of the window the watch is deleted with it; the owner is looked up only here, so
  // later reparenting is not followed.
  explicit OwnerWatch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    if (QWidget* parent = window->parentWidget()) {
      owner_ = parent->window();
      owner_->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && (watched == window_ || watched == owner_)) {
      // After the state change has been delivered, and not from inside the window manager's own
      // request: the answer is a new request of ours.
      QTimer::singleShot(0, this, [this, fromOwner = watched == owner_] { follow(fromOwner); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void follow(bool fromOwner) {
    if (!window_ || !window_->isVisible()) return;
    if (!owner_) {
      if (window_->isMinimized()) window_->showNormal();
      return;
    }
    const bool windowDown = window_->isMinimized();
    const bool ownerDown = owner_->isMinimized();
    // Equal states need nothing, which also ends the echo: the change this watch causes finds both
    // windows alike.
    if (windowDown == ownerDown) return;
    if (fromOwner) {
      if (ownerDown) {
        window_->showMinimized();
      } else {
        bringBack();
      }
    } else if (windowDown) {
      owner_->showMinimized();
    } else {
      owner_->showNormal();
      bringBack();
    }
  }

  void bringBack() {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }

  QPointer<QWidget> window_;
  QPointer<QWidget> owner_;
};

}  // namespace

QWidget* ownerWidget(std::optional<std::uint64_t> windowId) {
  if (!windowId || *windowId == 0) return nullptr;
  // QWidget::find returns null for an id that is not a widget of this process.
  QWidget* found = QWidget::find(static_cast<WId>(*windowId));
  return found != nullptr ? found->window() : nullptr;
}

void keepWithOwner(QWidget* window) {
  if (window != nullptr) new OwnerWatch(window);
}

}  // namespace quillow
