#include "tests/support/modal_watch.h"

#include <QApplication>
#include <QByteArray>

namespace quillow::testing {

ModalWatch::ModalWatch(std::function<bool(const QWidget&)> wanted, std::function<void(QWidget&)> act,
                       int patienceTicks)
    : wanted_(std::move(wanted)), act_(std::move(act)), patienceTicks_(patienceTicks) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, [this] { look(); });
  timer_.start();
}

void ModalWatch::look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() && wanted_(*modal)) {
    ++seen;
    // A watch that deletes itself may go while `act` runs (a nested event loop, QTest::qWait among
    // them, delivers deferred deletions), so `act` runs from here and the watch is not touched again.
    const auto act = std::move(act_);
    stop();
    act(*modal);
  } else if (patienceTicks_ > 0 && ++ticks_ > patienceTicks_) {
    stop();
    if (modal != nullptr) modal->close();
  }
}

void ModalWatch::stop() {
  timer_.stop();
  if (deleteWhenDone_) deleteLater();
}

void whenModal(const char* className, std::function<void(QWidget*)> action, bool* seen) {
  const QByteArray name(className);
  auto* watch = new ModalWatch([name](const QWidget& w) { return name == w.metaObject()->className(); },
                               [action = std::move(action), seen](QWidget& w) {
                                 *seen = true;
                                 action(&w);
                               },
                               500);
  watch->deleteWhenDone();
}

}  // namespace quillow::testing
