// The history store against real SQLite files in a temporary folder.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "history/history_store.h"
#include "tests/history/history_fixtures.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

// Opening a path that does not exist yet must create the file; the inner block ends the store's
// connection before the raw one reads it, so `journal_mode` can only report wal if the store left
// the file in write-ahead mode.
TEST(HistorySchema, ANewFileGetsTheTablesTheVersionAndAWriteAheadLog) {
  TempFolder dir;
  const std::string path = dir.path("history.sqlite");
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(path)) << store.lastError();
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.sessions().empty());
  }
  RawDb raw(path);
  EXPECT_EQ(raw.integer("PRAGMA user_version"), HistoryStore::kSchemaVersion);
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.integer("SELECT count(*) FROM sqlite_master WHERE name IN ('sessions', 'key_counts')"), 2);
}

TEST(HistorySchema, AVersionZeroFileIsMigratedAndKeepsWhatItHeld) {
  // An empty file (created, never written) and a database without our tables (version 0).
  for (const bool foreignTable : {false, true}) {
    TempFolder dir;
    const std::string path = dir.path("history.sqlite");
    if (foreignTable) {
      // The `RawDb` here is a temporary, so its connection closes at the end of the statement,
      // before the store opens the file.
      RawDb(path).exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me');");
    } else {
      ASSERT_TRUE(dir.write("history.sqlite", ""));
    }
    HistoryStore store;
    ASSERT_TRUE(store.open(path)) << store.lastError();
    ASSERT_TRUE(store.add(sampleRecord(1)));
    EXPECT_EQ(store.sessions().size(), 1u);
    store.close();
    RawDb raw(path);
    // After the migration and one add, the file must carry version 1.
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    if (foreignTable) {
      EXPECT_EQ(raw.text("SELECT t FROM notes"), "keep me");
    }
  }
}

TEST(HistorySchema, AFileFromANewerVersionIsRefusedAndLeftAsItWas) {
  TempFolder dir;
  const std::string path = dir.path("history.sqlite");
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.add(sampleRecord(1)));
  }
  // Stamps the file with version 7, which this test treats as newer than the store knows; the
  // store's own connection has already closed at the end of the block above.
  RawDb(path).exec("PRAGMA user_version = 7");
  HistoryStore store;
  EXPECT_FALSE(store.open(path));
  EXPECT_FALSE(store.isOpen());
  EXPECT_NE(store.lastError().find("newer version"), std::string::npos) << store.lastError();
  // A store whose open failed must also refuse writes.
  EXPECT_FALSE(store.add(sampleRecord(2)));
  // A fresh connection checks that the refused open changed neither the version nor the stored
  // row.
  RawDb raw(path);
  EXPECT_EQ(raw.integer("PRAGMA user_version"), 7);
  EXPECT_EQ(raw.integer("SELECT count(*) FROM sessions"), 1);
}

TEST(HistoryStore, ARecordComesBackWithEveryFieldAndAllKeyRows) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.open(dir.path("history.sqlite")));
  SessionRecord r = sampleRecord(3);
  r.listName = "Caf\xC3\xA9 \"noir\", vol. 2";  // UTF-8 survives as it is
  // Each key gets a distinct pair, for example key 10 gets {1010, 3}, so a row read back under the
  // wrong key would show.
  for (std::size_t k = 0; k < r.keys.size(); ++k) {
    r.keys[k] = {static_cast<std::int32_t>(1000 + k), static_cast<std::int32_t>(k % 7)};
  }
  r.keys[40] = {0, 0};  // an untouched key reads back as zero
  ASSERT_TRUE(store.add(r)) << store.lastError();

  // A 0 list and a 0 limit mean no filter and no limit, as the ordering test below shows; the
  // third argument asks for the key rows as well.
  const auto all = store.sessions(0, 0, true);
  ASSERT_EQ(all.size(), 1u);
  const SessionRecord& back = all[0].record;
  EXPECT_GT(all[0].id, 0);
  EXPECT_EQ(back.startUtc, r.startUtc);
  EXPECT_EQ(back.startLocal, r.startLocal);
  EXPECT_EQ(back.durationSeconds, r.durationSeconds);
  EXPECT_EQ(back.listNumber, r.listNumber);
  EXPECT_EQ(back.listName, r.listName);
  EXPECT_EQ(back.attempts, r.attempts);
  EXPECT_EQ(back.hits, r.hits);
  EXPECT_EQ(back.misses, r.misses);
  EXPECT_EQ(back.speed, r.speed);
  EXPECT_EQ(back.netSpeed, r.netSpeed);
  for (std::size_t k = 0; k < r.keys.size(); ++k) {
    EXPECT_EQ(back.keys[k].attempts, r.keys[k].attempts) << k;
    EXPECT_EQ(back.keys[k].misses, r.keys[k].misses) << k;
  }
  // Without the keys the table is read alone.
  EXPECT_EQ(store.sessions()[0].record.keys[1].attempts, 0);
}

TEST(HistoryStore, TheSameSessionIsStoredOnceHoweverOftenItIsAdded) {
  TempFolder dir;
  const std::string path = dir.path("history.sqlite");
  const SessionRecord r = sampleRecord(4);
  {
    HistoryStore store;
    ASSERT_TRUE(store.open(path));
    // Both adds report success although only one row may result; duplicates are accepted, not
    // refused.
    EXPECT_TRUE(store.add(r));
    EXPECT_TRUE(store.add(r));
  }
  HistoryStore again;  // a retry after the host restarted
  ASSERT_TRUE(again.open(path));
  EXPECT_TRUE(again.add(r));
  SessionRecord other = r;
  // Start and duration stay the same while the list changes, so the session identity must include
  // the list.
  other.listNumber = r.listNumber + 1;  // same start and length on another list: a session of its own
  EXPECT_TRUE(again.add(other));
  EXPECT_EQ(again.sessions().size(), 2u);
  RawDb raw(path);
  // One key row per non-zero key of each stored session; the repeated adds must have written no
  // extra key rows.
  EXPECT_EQ(raw.integer("SELECT count(*) FROM key_counts"), 2 * nonZeroKeys(r));
}

TEST(HistoryStore, NewestFirstByStartThenWritingWithFilterAndLimit) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.open(dir.path("history.sqlite")));
  // Written in this order. The clock was set back between the second and the third: the third
  // starts in the same second as the second, and being written later it is the newer.
  struct Row {
    std::int64_t start;
    double duration;
    int list;
  } rows[] = {{5000, 60, 11}, {9000, 30, 12}, {9000, 95.5, 11}, {7000, 10, 11}, {12000, 5, 12}};
  for (const Row& row : rows) {
    SessionRecord r = sampleRecord(1);
    r.startUtc = row.start;
    r.durationSeconds = row.duration;
    r.listNumber = row.list;
    ASSERT_TRUE(store.add(r));
  }
  const auto order = [](const std::vector<StoredSession>& list) {
    std::vector<std::pair<std::int64_t, double>> out;
    for (const auto& s : list) out.emplace_back(s.record.startUtc, s.record.durationSeconds);
    return out;
  };
  using V = std::vector<std::pair<std::int64_t, double>>;
  EXPECT_EQ(order(store.sessions()), (V{{12000, 5}, {9000, 95.5}, {9000, 30}, {7000, 10}, {5000, 60}}));
  EXPECT_EQ(order(store.sessions(11)), (V{{9000, 95.5}, {7000, 10}, {5000, 60}}));
  // No list filter, limit 2: the two newest of all five.
  EXPECT_EQ(order(store.sessions(0, 2)), (V{{12000, 5}, {9000, 95.5}}));
  // Filter and limit together: list 12 has 12000 and 9000, and only the newer is kept.
  EXPECT_EQ(order(store.sessions(12, 1)), (V{{12000, 5}}));
}

TEST(HistoryStore, DaysAddUpTheirSessionsOnTheLocalDate) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.open(dir.path("history.sqlite")));
  struct Row {
    const char* local;
    std::int64_t utc;
    int list;
    std::int64_t attempts, misses;
    double seconds;
  } rows[] = {
      {"2026-03-02 23:59:00", 200, 11, 300, 30, 60},
      {"2026-03-01 08:00:00", 100, 11, 100, 10, 30},
      {"2026-03-01 21:30:00", 150, 3, 200, 0, 90},
      {"2026-03-02 00:10:00", 210, 3, 50, 5, 0.5},
  };
  for (const Row& row : rows) {
    SessionRecord r = sampleRecord(1);
    r.startLocal = row.local;
    r.startUtc = row.utc;
    r.listNumber = row.list;
    r.attempts = row.attempts;
    r.misses = row.misses;
    r.hits = row.attempts - row.misses;
    r.durationSeconds = row.seconds;
    ASSERT_TRUE(store.add(r));
  }
  // Days come back oldest first, although the later day's session was written first.
  const auto days = store.days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, "2026-03-01");
  EXPECT_EQ(days[0].sessions, 2);
  EXPECT_EQ(days[0].attempts, 300);
  EXPECT_EQ(days[0].misses, 10);
  EXPECT_DOUBLE_EQ(days[0].seconds, 120);
  EXPECT_DOUBLE_EQ(days[0].speed, 30.0);     // 300 characters = 60 words in 2 minutes
  EXPECT_DOUBLE_EQ(days[0].netSpeed, 29.0);  // 290 correct
  EXPECT_EQ(days[1].day, "2026-03-02");
  EXPECT_EQ(days[1].sessions, 2);
  // Limited to list 3, each day keeps one session: 200 attempts on the first day, 50 attempts in
  // half a second on the second.
  const auto list3 = store.days(3);
  ASSERT_EQ(list3.size(), 2u);
  EXPECT_EQ(list3[1].attempts, 50);
  EXPECT_EQ(list3[1].speed, 0.0);  // not a whole second of practice
}

// Newest 20 sessions: key 5 missed 10 in 100 (was 50 in 100 before), key 7 missed 40 in 100 (no
// earlier attempts), key 9 missed 3 of 3 (too few attempts to rank), key 11 never missed.
TEST(HistoryStore, WeakestKeysRankTheRecentMissRateAndShowItsTrend) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.open(dir.path("history.sqlite")));
  // Forty sessions with starts 1000 to 1039; the newest 20 are i 20 to 39.
  for (int i = 0; i < 40; ++i) {
    const bool recent = i >= 20;
    SessionRecord r{};
    r.startUtc = 1000 + i;
    r.durationSeconds = 60;
    r.listNumber = 10;
    r.keys[5] = {5, recent ? 0 : 3};
    if (recent) {
      // Odd i in 20 to 39 miss once: 10 misses in 20 sessions of 5 attempts.
      r.keys[5].misses = i % 2;  // 10 of 100
      r.keys[7] = {5, 2};
      r.keys[11] = {5, 0};
      if (i < 23) r.keys[9] = {1, 1};
    } else {
      // The older half alternates 3 and 2 misses: 10 × 3 + 10 × 2 = 50 in 100.
      r.keys[5].misses = i % 2 ? 3 : 2;  // 50 of 100
    }
    r.keys[0] = {9, 9};  // keystrokes belonging to no key never rank
    ASSERT_TRUE(store.add(r));
  }
  // Up to 10 keys over the newest 20 sessions, each needing at least 5 attempts; key 9 has only 3
  // (i 20 to 22), key 0 is excluded, and the rest sort by miss rate: 7 at 40/100, 5 at 10/100, 11
  // at 0.
  const auto weak = store.weakestKeys(10, 20, 5);
  ASSERT_EQ(weak.size(), 3u);
  EXPECT_EQ(weak[0].key, 7);
  EXPECT_DOUBLE_EQ(weak[0].missRate, 0.4);
  EXPECT_FALSE(weak[0].previousRate.has_value());
  EXPECT_EQ(weak[1].key, 5);
  EXPECT_EQ(weak[1].attempts, 100);
  EXPECT_EQ(weak[1].misses, 10);
  EXPECT_DOUBLE_EQ(weak[1].missRate, 0.1);
  ASSERT_TRUE(weak[1].previousRate.has_value());
  EXPECT_DOUBLE_EQ(*weak[1].previousRate, 0.5);
  EXPECT_EQ(weak[2].key, 11);
  EXPECT_EQ(weak[2].missRate, 0.0);

  // A first argument of 1 keeps only the weakest key.
  EXPECT_EQ(store.weakestKeys(1, 20, 5).size(), 1u);
  // Three rare misses rank first once few attempts are enough.
  EXPECT_EQ(store.weakestKeys(10, 20, 1)[0].key, 9);
  // Over the newest 30 sessions key 5 has 10 + 25 misses in 150 attempts.
  const auto wider = store.weakestKeys(10, 30, 5);
  const auto five = std::find_if(wider.begin(), wider.end(), [](const WeakKey& w) { return w.key == 5; });
  ASSERT_NE(five, wider.end());
  EXPECT_EQ(five->misses, 35);

  // Totals are indexed by key and include key 0: 20 sessions × 9 = 180.
  const auto totals = store.recentKeyTotals(20);
  EXPECT_EQ(totals[5].attempts, 100);
  EXPECT_EQ(totals[5].misses, 10);
  EXPECT_EQ(totals[9].attempts, 3);
  EXPECT_EQ(totals[0].attempts, 180);
  // A window of 0 covers all 40 sessions: 40 × 5 attempts on key 5.
  EXPECT_EQ(store.recentKeyTotals(0)[5].attempts, 200);
}

TEST(HistoryStore, CsvExportQuotesWhatNeedsItOldestFirst) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.open(dir.path("history.sqlite")));
  SessionRecord a = sampleRecord(1);
  a.startUtc = 1767225600;  // 2026-01-01 00:00:00 UTC
  a.startLocal = "2026-01-01 01:00:00";
  a.listName = "Mine, \"best\"\r\nlines";
  a.durationSeconds = 90.25;
  a.listNumber = 22;
  a.attempts = 200;
  a.hits = 190;
  a.misses = 10;
  a.speed = 26.6666666;
  a.netSpeed = 25.3333333;
  SessionRecord b = sampleRecord(2);
  // One day earlier, so b is the first data row although it was added second.
  b.startUtc = a.startUtc - 86400;
  b.listName = "Plain \xC3\xA9";
  ASSERT_TRUE(store.add(a));
  ASSERT_TRUE(store.add(b));
  std::ostringstream out;
  ASSERT_TRUE(store.exportCsv(out)) << store.lastError();
  const std::string csv = out.str();
  const std::string header =
      "id,start_utc,start_local,duration_seconds,list,list_name,attempts,hits,misses,accuracy_percent,"
      "speed_wpm,net_speed_wpm\r\n";
  ASSERT_EQ(csv.substr(0, header.size()), header);
  const std::string rest = csv.substr(header.size());
  // The first row is b, whose name has no line break, so the first CRLF ends it; a's embedded CRLF
  // would break this split if a came first.
  const auto second = rest.find("\r\n") + 2;
  EXPECT_NE(rest.substr(0, second).find(",Plain \xC3\xA9,"), std::string::npos) << rest;  // older first
  // Id 1 because a was added first; the name is quoted with inner quotes doubled and its CRLF
  // kept; accuracy 190/200 = 95.00; speeds are rounded to two decimals.
  EXPECT_EQ(rest.substr(second),
            "1,2026-01-01T00:00:00Z,2026-01-01 01:00:00,90.250,22,\"Mine, \"\"best\"\"\r\nlines\",200,190,10,"
            "95.00,26.67,25.33\r\n");
}

TEST(HistoryStore, ClosedOrUnopenableStoresSayWhy) {
  TempFolder dir;
  HistoryStore store;
  // A store that was never opened fails each call and still sets an error message.
  EXPECT_FALSE(store.add(sampleRecord(1)));
  EXPECT_FALSE(store.lastError().empty());
  std::ostringstream out;
  EXPECT_FALSE(store.exportCsv(out));
  EXPECT_TRUE(store.sessions().empty());
  // The folder is the add-in's: a missing one is not made up.
  EXPECT_FALSE(store.open(dir.path("gone/history.sqlite")));
  EXPECT_NE(store.lastError().find("gone/history.sqlite"), std::string::npos) << store.lastError();
  // A file of repeated bytes with no database header; the open must refuse it and, as the next
  // check shows, leave it byte for byte as it was.
  ASSERT_TRUE(dir.write("history.sqlite", std::string(8192, '\x5a')));
  EXPECT_FALSE(store.open(dir.path("history.sqlite")));
  EXPECT_NE(store.lastError().find("not a database"), std::string::npos) << store.lastError();
  EXPECT_EQ(dir.read("history.sqlite"), std::string(8192, '\x5a'));
}

// Two hosts on one file: two processes create it at once, each writes its own sessions, and both
// write the sessions of a shared stretch (as a retry could). Nothing is lost, nothing is there twice.
TEST(HistoryStore, TwoHostsOnOneFileAtOnce) {
  TempFolder dir;
  const std::string path = dir.path("history.sqlite");
  // Each host writes 60 sessions with starts of its own plus the same 20 shared sessions, so 140
  // distinct ones are expected.
  constexpr int kOwn = 60, kShared = 20;
  // The sessions host `who` fails to open or write.
  auto host = [&](int who) {
    int failures = 0;
    HistoryStore store;
    // 1000 marks a failed open; `_exit` passes only the low 8 bits to `waitpid`, so it arrives as
    // 232, which is still non-zero.
    if (!store.open(path)) return 1000;
    for (int i = 0; i < kOwn + kShared; ++i) {
      SessionRecord r = sampleRecord(i);
      // Own starts are 100000 to 100059 for host 0 and 200000 to 200059 for host 1; shared ones
      // are 560 to 579, built by the same `sampleRecord(i)` in both processes.
      r.startUtc = i < kOwn ? 100000 * (who + 1) + i : 500 + i;
      if (!store.add(r)) ++failures;
    }
    return failures;
  };
  const pid_t other = ::fork();
  ASSERT_NE(other, -1);
  // The child reports its failure count as its exit status and leaves through `_exit`, skipping
  // the test framework's shutdown.
  if (other == 0) ::_exit(host(1));
  const int here = host(0);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(here, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  HistoryStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.sessions().size(), static_cast<std::size_t>(2 * kOwn + kShared));
  RawDb raw(path);
  // Distinct by start, list and duration: the same identity the duplicate test relies on.
  EXPECT_EQ(raw.integer("SELECT count(*) FROM (SELECT DISTINCT start_utc, list, duration FROM sessions)"),
            2 * kOwn + kShared);
  // No key row may point to a session that is not in the table.
  EXPECT_EQ(raw.integer("SELECT count(*) FROM key_counts k LEFT JOIN sessions s ON s.id = k.session_id"
                        " WHERE s.id IS NULL"),
            0);
}

}  // namespace
