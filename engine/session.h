#pragma once
// The values a practice session shares between the engine, the windows and the settings store.
// One set exists per loaded add-in; everything starts as false, 0 or empty.
#include <array>
#include <cstdint>
#include <string>

#include "engine/keytable.h"
#include "engine/services.h"

namespace quillow {

// Per-key counters of the current session, rows 0..72. Row 0 takes the keystrokes whose expected
// character belongs to no key. Counters are 16-bit and stop at 32767.
class KeyStats {
 public:
  static constexpr int kRows = kTypingKeys + 1;
  static constexpr std::int16_t kMax = 32767;

  void addAttempt(int key) { bump(key, &Row::attempts); }
  void addMiss(int key) { bump(key, &Row::misses); }
  std::int16_t attempts(int key) const { return valid(key) ? rows_[static_cast<std::size_t>(key)].attempts : 0; }
  std::int16_t misses(int key) const { return valid(key) ? rows_[static_cast<std::size_t>(key)].misses : 0; }
  void reset() { rows_.fill(Row{}); }

 private:
  struct Row {
    std::int16_t misses = 0;
    std::int16_t attempts = 0;
  };
  static bool valid(int key) { return key >= 0 && key < kRows; }
  void bump(int key, std::int16_t Row::*field) {
    if (!valid(key)) return;
    std::int16_t& c = rows_[static_cast<std::size_t>(key)].*field;
    if (c < kMax) ++c;
  }
  std::array<Row, kRows> rows_{};
};

// When the current session began: the time of day for display, the monotonic reading for durations
// (so a session across midnight still measures right).
struct SessionClock {
  int timeOfDay = 0;
  double monotonic = 0.0;
  std::int64_t unixTime = 0;  // the wall clock in UTC, for the history only
};

struct SessionState {
  std::int16_t listNumber = 0;
  bool soundEnabled = false;
  bool colorEnabled = false;
  bool helpEnabled = false;
  bool autoRetrieveEnabled = false;
  std::int16_t themeNumber = 0;
  SessionClock sessionStart;
  // The list the current session practises: choosing another list changes `listNumber` before the
  // set-up that ends the session.
  std::int16_t sessionList = 0;
  // The current session has been handed to the history, so that neither a second close nor the set-up
  // of a window opened later hands it again.
  bool sessionReported = false;
  KeyIndex currentKey = 0;
  KeyIndex targetKey = 0;
  bool inputReady = false;
  KeyStats keyStats;
  std::array<std::string, kTypingKeys + 1> fingerText;  // index 0 stays empty

  // Stores a KeyIndex the way a 16-bit property does.
  void setTargetKey(int k) { targetKey = static_cast<KeyIndex>(k); }
  // Zeroes the counters and restarts the session clock, on the list `listNumber` names.
  void startSession(const Clock& clock);
};

// The feedback pause: input is closed, the waiter processes events for `seconds`, input reopens.
void pause(SessionState& state, Waiter& waiter, double seconds);

}  // namespace quillow
