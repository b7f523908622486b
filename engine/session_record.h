#pragma once
// What one finished practice session leaves behind for the learner's history: the same counters the
// statistics window reports on, plus when it ran and how fast it went. Plain data; the engine fills
// it when a session ends, the history store keeps it.
#include <array>
#include <cstdint>
#include <string>

#include "engine/keytable.h"

namespace quillow {

struct KeyCount {
  std::int32_t attempts = 0;
  std::int32_t misses = 0;
};

struct SessionRecord {
  // Wall-clock start: seconds since 1970 in UTC, and the local time as the learner saw it
  // ("YYYY-MM-DD hh:mm:ss"). Ordering uses `startUtc`, never the local text.
  std::int64_t startUtc = 0;
  std::string startLocal;
  // Measured on the monotonic clock, so a clock set back meanwhile does not shorten it.
  double durationSeconds = 0.0;
  int listNumber = 0;
  std::string listName;  // UTF-8
  std::int64_t attempts = 0;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
  // Words (5 characters) per minute: `speed` from every attempt, as the statistics window computes it
  // for text lists; `netSpeed` from the correct characters only. 0 when less than a second went by.
  double speed = 0.0;
  double netSpeed = 0.0;
  // Keys 1..72; element 0 holds the keystrokes whose expected character belongs to no key.
  std::array<KeyCount, kTypingKeys + 1> keys{};
};

// Told about every session that ends with at least one judged keystroke (a list change or the
// window closing ends it). Must return promptly: it runs on the window's thread.
class SessionSink {
 public:
  virtual ~SessionSink() = default;
  virtual void sessionEnded(const SessionRecord& record) = 0;
};

}  // namespace quillow
