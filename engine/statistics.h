#pragma once
// The session report of the statistics window, computed from the per-key counters.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/keytable.h"
#include "engine/session.h"
#include "engine/session_record.h"

namespace quillow {

struct StatisticsReport {
  std::string session;   // lblSession
  std::string elapsed;   // lblTime, "h:mm:ss"
  std::string hits;      // lblHits
  std::string misses;    // lblMisses
  std::string accuracy;  // lblAccuracy, with the typing speed in text lists
  std::string summary;   // lblSummary
  // The display names of the problem keys, each followed by a blank.
  std::string problemKeyNames;
  // Their trimmed captions joined, the spacebar left out. The window lowercases them when it
  // appends them to the custom keys.
  std::string problemKeyChars;
  bool showProblemKeysButton = false;  // cmdProbKeys
};

// The caption of key 1..72 (cp1252), as the keyboard shows it.
using KeyCaption = std::function<std::string(int key)>;

// `start` is when the session began, `now` when the window opens. Durations come from the monotonic
// readings, so a session across midnight measures right; totals are summed wide, so they never wrap.
StatisticsReport FillStatistics(const KeyStats& stats, int listNumber, const KeyCaption& caption,
                                const SessionClock& start, const SessionClock& now);
// The same with the captions of the key table's labels.
StatisticsReport FillStatistics(const KeyStats& stats, int listNumber, const KeyTable& keys,
                                const SessionClock& start, const SessionClock& now);

// Whole seconds from `start` to `now` on the monotonic clock (a session across midnight measures
// right); 0 when the clock reads less.
std::int64_t sessionSeconds(const SessionClock& start, const SessionClock& now);
// Words of five characters per minute over `seconds` whole seconds, as the report computes the
// typing speed; 0 when not a second went by.
double wordsPerMinute(std::int64_t characters, std::int64_t seconds);

// What a session leaves for the history when it ends at `now`: the report's totals (keys 1..72),
// both speeds, the monotonic duration, the wall-clock start in UTC and as local text, the list and
// its name in UTF-8, and the counters of every row. Nothing when no key was judged.
std::optional<SessionRecord> MakeSessionRecord(const KeyStats& stats, int listNumber, const SessionClock& start,
                                               const SessionClock& now);

// Formatting used by the report, exposed for its callers and tests.
// "h:mm:ss" for a number of whole seconds (hours as many as there are).
std::string formatElapsed(std::int64_t seconds);
// A ratio shown as a percentage with two decimals, rounded half away from zero on the ratio's shortest
// decimal form: 0.5 -> "50.00%", 0.04375f -> "4.38%".
std::string formatPercent(float ratio);
// The speed pattern "###.##": 25 -> "25.", 0.5 -> ".5", 23.456 -> "23.46", 0 -> ".".
std::string formatSpeed(double value);

}  // namespace quillow
