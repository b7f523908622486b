#pragma once
// Services the engine needs from its surroundings, injected so that tests control them.
#include <cstdint>
#include <string>

namespace quillow {

// Time of day (shown to the user) and a monotonic clock (for every duration).
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, 0..86399.
  virtual int secondsOfDay() const = 0;
  // Seconds on a clock that never jumps or wraps, from an arbitrary origin.
  virtual double monotonicSeconds() const = 0;
  // Seconds since 1970 in UTC: when a session began, for the learner's history. It jumps when the
  // clock is set, so no duration is ever taken from it.
  virtual std::int64_t unixSeconds() const = 0;
};

// Waits while the window goes on processing its events. The window's waiter runs a nested event
// loop ended by a timer; a test's waiter can deliver keystrokes "during" the wait.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void wait(double seconds) = 0;
};

// Plays a sound file asynchronously; a new sound cuts off one still playing. A missing or
// unplayable file plays nothing and reports nothing.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(const std::string& path) = 0;
};

// Uniform random numbers r with 0 <= r < 1.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

// The real clock and a clock-seeded generator, for the windows and the benchmarks.
Clock& systemClock();
RandomSource& systemRandom();

}  // namespace quillow
