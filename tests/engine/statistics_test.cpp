/*
 * Tests FillStatistics and its formatters on per-key counters and clock readings set by hand.
 * Session builds a key table from a fake keyboard, records attempts and misses per key, and asks
 * for the report of a given list number. Lists 11 and 19 add a CWPM speed to the accuracy text,
 * while lists 1, 2, 3 and 10 show none. The cases cover an empty session, all-right and all-wrong
 * sessions, the three-quarters threshold for problem keys, problem-key captions, single-precision
 * rounding of accuracy, the text formats, sessions under a second or across midnight, and counters
 * that stop at 32767.
 */
#include <gtest/gtest.h>

#include "engine/statistics.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using quillow::testing::FakeKeyboard;

namespace {

// Counters and captions of a session, and a clock reading one minute after it began.
struct Session {
  FakeKeyboard keyboard;
  KeyTable table;
  LetterKeyMap letters{};
  KeyStats stats;
  // SessionClock holds time of day and monotonic seconds; start and now are one minute apart in
  // both.
  SessionClock start{36000, 500.0};
  SessionClock now{36060, 560.0};
  Session() {
    buildKeyTable(table, letters, [this](std::string_view n) { return keyboard.byName(n); });
  }
  // Attempts are counted first, then misses. Hits are attempts minus misses, so record(k, 4, 3)
  // leaves one hit on key k.
  void record(int key, int attempts, int misses) {
    for (int i = 0; i < attempts; ++i) stats.addAttempt(key);
    for (int i = 0; i < misses; ++i) stats.addMiss(key);
  }
  StatisticsReport report(int list) const { return FillStatistics(stats, list, table, start, now); }
};

}  // namespace

TEST(Statistics, NothingPractisedYet) {
  Session s;
  const StatisticsReport r = s.report(3);
  EXPECT_EQ(r.session, "0 keys practiced");
  EXPECT_EQ(r.hits, "0");
  EXPECT_EQ(r.misses, "0");
  EXPECT_EQ(r.accuracy, "0%");
  EXPECT_EQ(r.summary, "No data to analyze");
  EXPECT_FALSE(r.showProblemKeysButton);
  // A text list without keystrokes shows a speed of nothing.
  EXPECT_EQ(s.report(11).accuracy, "0% - CWPM: .");
}

TEST(Statistics, AllRightInATextList) {
  Session s;
  s.record(1, 100, 0);
  s.record(12, 23, 0);
  const StatisticsReport r = s.report(19);
  // Trace: 123 characters divided by 5 give 24.6 words; over exactly one minute that is also 24.6
  // CWPM.
  EXPECT_EQ(r.session, "123 characters; 24.6 words");
  EXPECT_EQ(r.elapsed, "0:01:00");
  EXPECT_EQ(r.hits, "123");
  EXPECT_EQ(r.accuracy, "100.00% - CWPM: 24.6");
  EXPECT_EQ(r.summary, "Perfect so far");
  EXPECT_FALSE(r.showProblemKeysButton);
}

TEST(Statistics, EverythingWrongMakesEveryPractisedKeyAProblem) {
  Session s;
  s.record(2, 4, 4);
  s.record(15, 1, 1);
  const StatisticsReport r = s.report(2);
  EXPECT_EQ(r.hits, "0");
  EXPECT_EQ(r.misses, "5");
  EXPECT_EQ(r.accuracy, "0%");
  // Trace: captions are joined after two CRs, each followed by a blank: key 2 then key 15 give "S
  // E ", and their characters "SE".
  EXPECT_EQ(r.summary, "Problem Keys:\r\rS E ");
  EXPECT_EQ(r.problemKeyChars, "SE");
  EXPECT_TRUE(r.showProblemKeysButton);
}

TEST(Statistics, ProblemKeysAreThoseMissedInThreeQuartersOfTheirAttempts) {
  struct Case {
    int attempts, misses;
    bool problem;
  } cases[] = {{4, 3, true}, {3, 2, false}, {1, 1, true}, {0, 0, false}, {100, 74, false}, {100, 75, true}};
  for (const Case& c : cases) {
    Session s;
    s.record(1, c.attempts, c.misses);
    // One miss in ten keeps key 2 from being a problem, yet stops the session from being perfect,
    // so only key A decides the summary.
    s.record(2, 10, 1);  // not perfect, not a problem: only key A decides the summary
    const StatisticsReport r = s.report(1);
    EXPECT_EQ(r.problemKeyNames, c.problem ? "A " : "") << c.misses << "/" << c.attempts;
    EXPECT_EQ(r.showProblemKeysButton, c.problem);
    EXPECT_EQ(r.summary, c.problem ? "Problem Keys:\r\rA " : "Doing well");
  }
}

TEST(Statistics, ProblemKeyNamesAndCharacters) {
  struct Case {
    std::vector<int> keys;
    const char* names;
    const char* chars;
  } cases[] = {
      {{1, 8, 55}, "A ; Left Curly Bracket ", "A;{"},
      {{12}, "SPACEBAR ", ""},
      {{43, 47, 54, 56}, "Single Quote Single Quote Double Quote Right Curly Bracket ", "'`\"}"},
      {{11, 71, 72}, "Enter Tab Backspace ", "EnterTabBackspace"},
      {{49, 45}, "] > ", "]>"},  // captions with a leading blank, in key order
  };
  for (const Case& c : cases) {
    Session s;
    // Each listed key is missed on its only attempt, so all of them become problem keys, reported
    // in key order.
    for (const int k : c.keys) s.record(k, 1, 1);
    const StatisticsReport r = s.report(10);
    EXPECT_EQ(r.problemKeyNames, c.names);
    EXPECT_EQ(r.problemKeyChars, c.chars);
    EXPECT_EQ(r.summary, std::string("Problem Keys:\r\r") + c.names);
  }
}

TEST(Statistics, AccuracyRoundsTheRatioToSinglePrecision) {
  struct Case {
    int hits, attempts;
    const char* text;
  } cases[] = {
      {2, 3, "66.67%"},
      {1, 2, "50.00%"},
      {7, 160, "4.38%"},       // 0.04375 as written: the half rounds up
      {10002, 20002, "50.01%"}, // 0.500049995 as a double, but 0.50005 as a single
  };
  for (const Case& c : cases) {
    Session s;
    // Spread over keys so that no counter passes 32767.
    int left = c.attempts, misses = c.attempts - c.hits;
    for (int k = 1; left > 0; ++k) {
      // Chunks of at most 30000 stay under the 32767 counter limit. Misses are placed on the first
      // keys until none are left; 20002 attempts fit on key 1 with all 10000 misses.
      const int a = std::min(left, 30000);
      const int m = std::min(misses, a);
      s.record(k, a, m);
      left -= a;
      misses -= m;
    }
    EXPECT_EQ(s.report(1).accuracy, c.text) << c.hits << "/" << c.attempts;
  }
}

TEST(Statistics, Formats) {
  // formatSpeed rounds to two decimals, drops the leading zero and trailing zeros, and always
  // keeps the point, so zero prints as ".". formatElapsed lets hours pass 24.
  EXPECT_EQ(formatSpeed(25), "25.");
  EXPECT_EQ(formatSpeed(0.5), ".5");
  EXPECT_EQ(formatSpeed(23.456), "23.46");
  EXPECT_EQ(formatSpeed(0), ".");
  EXPECT_EQ(formatSpeed(0.05), ".05");
  EXPECT_EQ(formatSpeed(99.999), "100.");
  EXPECT_EQ(formatSpeed(1.005), "1.01");
  EXPECT_EQ(formatPercent(1.0f), "100.00%");
  EXPECT_EQ(formatPercent(0.04375f), "4.38%");
  EXPECT_EQ(formatElapsed(0), "0:00:00");
  EXPECT_EQ(formatElapsed(3661), "1:01:01");
  EXPECT_EQ(formatElapsed(25 * 3600 + 59), "25:00:59");
}

TEST(Statistics, SpeedNeedsAtLeastASecond) {
  Session s;
  s.record(1, 10, 0);
  // At 0.9 monotonic seconds there is no whole second, so no speed is shown. At 30 seconds, 10
  // characters are 2 words in half a minute: 4.
  s.now = {s.start.timeOfDay, s.start.monotonic + 0.9};
  EXPECT_EQ(s.report(11).accuracy, "100.00%");
  s.now = {s.start.timeOfDay + 30, s.start.monotonic + 30};
  EXPECT_EQ(s.report(11).accuracy, "100.00% - CWPM: 4.");
  EXPECT_EQ(s.report(10).accuracy, "100.00%");  // drills show no speed
}

TEST(Statistics, ASessionAcrossMidnightMeasuresTheRealDuration) {
  Session s;
  s.record(1, 50, 0);
  // Time of day wraps from 86390 to 20, but the monotonic readings differ by 30. The duration is
  // therefore 30 seconds, and 50 characters, 10 words in half a minute, give 20.
  s.start = {86390, 1000.0};
  s.now = {20, 1030.0};
  const StatisticsReport r = s.report(11);
  EXPECT_EQ(r.elapsed, "0:00:30");
  EXPECT_EQ(r.accuracy, "100.00% - CWPM: 20.");
}

TEST(Statistics, TotalsBeyondTheCounterLimitDoNotWrap) {
  Session s;
  // Trace: three counters stop at 32767, for 98301 hits, plus 10 misses, 98311 in all. The totals
  // are summed beyond 16 bits, and 98301 / 98311 prints as 99.99%.
  for (const int k : {1, 2, 3}) s.record(k, 40000, 0);  // each counter stops at 32767
  s.record(4, 10, 10);
  const StatisticsReport r = s.report(1);
  EXPECT_EQ(r.session, "98311 keys practiced");
  EXPECT_EQ(r.hits, "98301");
  EXPECT_EQ(r.misses, "10");
  EXPECT_EQ(r.accuracy, "99.99%");
}
