// What the practice window hands to the history when a session ends.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/statistics.h"
#include "tests/support/practice_rig.h"

using namespace quillow;
using quillow::testing::PracticeRig;

namespace {

// Writes two CRLF text files into the rig's folder before any list is set up, so that list 11 and
// list 12 can both be selected and read.
struct HistoryRig : PracticeRig {
  HistoryRig() {
    dir.write("list11.txt", "cat sat\r\nmore\r\n");
    dir.write("list12.txt", "other\r\n");
  }
  // Each character goes in as an unsigned char, so bytes above 127 reach KeyPress as positive
  // codes rather than negative ones.
  void type(const std::string& text) {
    for (const char c : text) practice.KeyPress(static_cast<unsigned char>(c));
  }
};

// Formats a UTC Unix time as local "YYYY-MM-DD HH:MM:SS" text, the form the record's startLocal is
// compared with; the 19 characters and terminator fit in the 32-byte buffer.
std::string localText(std::int64_t utc) {
  const auto t = static_cast<std::time_t>(utc);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

TEST(SessionHistory, AListChangeEndsTheSessionWithTheReportsCounts) {
  HistoryRig rig;
  // The wall clock is fixed before setUp, and `started` is read after it, so the record's startUtc
  // can be compared with the exact reading the session began at.
  rig.clock.unixTime = 1765620000;
  rig.setUp(11);
  const std::int64_t started = rig.clock.unixTime;
  rig.type("caX");  // c and a hit, X for t is a miss
  // Ninety seconds of practice, during which the wall clock is set back an hour.
  rig.clock.advance(90.7);
  // Setting the wall clock back after the monotonic advance is what makes startUtc and
  // durationSeconds checkable: neither may follow the jump.
  rig.clock.unixTime -= 3600;
  // A reference report taken at the session's end with the same clock readings, so the record's
  // speed can be checked against what the report shows.
  const StatisticsReport report =
      FillStatistics(rig.state.keyStats, 11, rig.module.keyTable, rig.state.sessionStart,
                     {rig.clock.secondsOfDay(), rig.clock.monotonicSeconds(), rig.clock.unixSeconds()});
  // Counters copied before the list changes, so the record's per-key numbers are compared with
  // what this session counted, whatever selecting list 12 does to the live counters.
  const KeyStats counted = rig.state.keyStats;
  EXPECT_TRUE(rig.history.records.empty()) << "nothing is handed while the session runs";

  rig.select(12);
  ASSERT_EQ(rig.history.records.size(), 1u);
  const SessionRecord& r = rig.history.records[0];
  EXPECT_EQ(r.listNumber, 11);
  EXPECT_EQ(r.listName, "Commonly misspelled words: A-B");
  EXPECT_EQ(r.startUtc, started);
  EXPECT_EQ(r.startLocal, localText(started));
  EXPECT_NEAR(r.durationSeconds, 90.7, 1e-9);  // the monotonic span, not the wall clock's
  EXPECT_EQ(r.attempts, 3);
  EXPECT_EQ(r.hits, 2);
  EXPECT_EQ(r.misses, 1);
  EXPECT_EQ(report.hits, "2");
  EXPECT_EQ(report.misses, "1");
  // 3 characters in 90 whole seconds: 0.4 words a minute, as the report shows it; 2 correct: 0.27.
  EXPECT_NE(report.accuracy.find("CWPM: .4"), std::string::npos) << report.accuracy;
  // Trace: 3 characters are 0.6 words; 90 whole seconds are 1.5 minutes, giving 0.4. The 2 hits
  // are 0.4 words, and 0.4 / 1.5 = 0.8 / 3.
  EXPECT_NEAR(r.speed, 0.4, 1e-6);
  EXPECT_NEAR(r.netSpeed, 0.8 / 3, 1e-6);
  // k runs from 0 through kTypingKeys inclusive, so every counter row is compared, row 0 included.
  for (int k = 0; k <= kTypingKeys; ++k) {
    EXPECT_EQ(r.keys[static_cast<std::size_t>(k)].attempts, counted.attempts(k)) << k;
    EXPECT_EQ(r.keys[static_cast<std::size_t>(k)].misses, counted.misses(k)) << k;
  }
}

TEST(SessionHistory, ClosingEndsTheSessionOnceAndAReopenedWindowStartsAfresh) {
  HistoryRig rig;
  rig.state.listNumber = 1;
  rig.practice.SetUpList();
  rig.aim(1, 1);
  rig.practice.KeyPress('a');
  rig.clock.advance(0.5);
  rig.practice.Close();
  ASSERT_EQ(rig.history.records.size(), 1u);
  const SessionRecord& r = rig.history.records[0];
  EXPECT_EQ(r.listNumber, 1);
  EXPECT_EQ(r.listName, "ASDF JKL;");
  EXPECT_EQ(r.attempts, 1);
  // The session lasted 0.5 seconds, under the whole second a speed needs, so the speed is 0 while
  // the duration keeps its fraction.
  EXPECT_EQ(r.speed, 0.0);  // not a whole second
  EXPECT_DOUBLE_EQ(r.durationSeconds, 0.5);

  // A second Close, and a Close on a window reopened by Initialise with nothing typed, must add no
  // further record.
  rig.practice.Close();
  rig.practice.Initialise([&rig](std::string_view n) { return rig.keyboard.byName(n); });
  rig.practice.Close();
  EXPECT_EQ(rig.history.records.size(), 1u);
}

TEST(SessionHistory, ASessionWithoutAJudgedKeyLeavesNothing) {
  HistoryRig rig;
  rig.setUp(11);
  // Ten minutes pass without a keystroke; neither list change nor the close may hand a record.
  rig.clock.advance(600);
  rig.select(12);
  rig.select(1);
  rig.practice.Close();
  EXPECT_TRUE(rig.history.records.empty());
}

}  // namespace
