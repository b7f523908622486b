/*
 * Starting a session clears the per-key counters and stamps all three clock readings. pause closes
 * input around the waiter's wait and reopens it afterwards.
 */
#include "engine/session.h"

namespace quillow {

void SessionState::startSession(const Clock& clock) {
  keyStats.reset();
  sessionStart = {clock.secondsOfDay(), clock.monotonicSeconds(), clock.unixSeconds()};
  sessionList = listNumber;
  sessionReported = false;
}

void pause(SessionState& state, Waiter& waiter, double seconds) {
  state.inputReady = false;
  waiter.wait(seconds);
  state.inputReady = true;
}

}  // namespace quillow
