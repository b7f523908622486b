#pragma once
// The feedback pause of the windows: the user-interface thread waits while the windows go on
// processing their events.
#include "engine/services.h"

namespace quillow {

// Waits in a nested event loop ended by a precise single-shot timer, measured on a monotonic clock,
// so the CPU stays idle, events keep flowing and a wait across midnight still ends on time. Never
// returns before the given time has passed; a wait of 0 (or less) processes pending events once.
class EventLoopWaiter final : public Waiter {
 public:
  void wait(double seconds) override;
};

}  // namespace quillow
