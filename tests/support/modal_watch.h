#pragma once
// How a Qt suite reaches a window that is shown with exec() and so blocks the test until it closes:
// a watch that looks at the active modal window every 10 ms and acts on the one it waits for, once.
#include <functional>

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace quillow::testing {

// Runs `act` once on the first visible active modal window that `wanted` accepts; `seen` then
// counts 1. A watch with `patienceTicks` gives up after that many looks (10 ms apart) and closes
// whatever modal window is in the way, so that the test can report instead of hanging; without, it
// watches as long as it lives.
class ModalWatch : public QObject {
 public:
  ModalWatch(std::function<bool(const QWidget&)> wanted, std::function<void(QWidget&)> act,
             int patienceTicks = 0);

  // For a watch made with new and left to itself: it deletes itself once it has acted or given up.
  void deleteWhenDone() { deleteWhenDone_ = true; }

  int seen = 0;

 private:
  void look();
  void stop();

  std::function<bool(const QWidget&)> wanted_;
  std::function<void(QWidget&)> act_;
  int patienceTicks_;
  int ticks_ = 0;
  bool deleteWhenDone_ = false;
  QTimer timer_;
};

// Runs `act` once on the first visible modal dialog of type Dialog, while it lives.
template <typename Dialog>
class ModalResponder : public ModalWatch {
 public:
  explicit ModalResponder(std::function<void(Dialog&)> act)
      : ModalWatch([](const QWidget& w) { return qobject_cast<const Dialog*>(&w) != nullptr; },
                   [act = std::move(act)](QWidget& w) { act(static_cast<Dialog&>(w)); }) {}
};

// Runs `action` on the modal window of class `className` (as its meta-object names it: the host
// suites do not link the add-in's window types) as soon as it is up, and sets `*seen`. The watch
// outlives the caller's scope; whatever else is in the way after five seconds is closed.
void whenModal(const char* className, std::function<void(QWidget*)> action, bool* seen);

}  // namespace quillow::testing
