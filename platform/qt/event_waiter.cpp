#include "platform/qt/event_waiter.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace quillow {

void EventLoopWaiter::wait(double seconds) {
  QElapsedTimer elapsed;  // monotonic: a wait across midnight or a clock change ends on time
  elapsed.start();
  if (QCoreApplication::instance() == nullptr) {
    // Nothing to keep responsive: just let the time pass.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  if (!(seconds > 0)) {  // 0, negative or not a number
    QCoreApplication::processEvents();
    return;
  }
  const double totalNs = seconds * 1e9;
  for (;;) {
    const double remainingNs = totalNs - double(elapsed.nsecsElapsed());
    if (remainingNs <= 0) return;
    // Whole milliseconds, rounded up, so a timer that fires on time never ends the wait early.
    const double ms = std::ceil(remainingNs / 1e6);
    const int interval = ms > double(INT_MAX) ? INT_MAX : int(ms);
    QEventLoop loop;
    bool timerFired = false;
    QTimer::singleShot(interval, Qt::PreciseTimer, &loop, [&loop, &timerFired] {
      timerFired = true;
      loop.quit();
    });
    loop.exec();
    if (!timerFired) {
      // The loop was ended from outside (the application is quitting, and refuses new event
      // loops): serve the rest of the wait without spinning.
      const double restNs = totalNs - double(elapsed.nsecsElapsed());
      if (restNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(restNs)));
      return;
    }
  }
}

}  // namespace quillow
