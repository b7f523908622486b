#pragma once
// The learner's practice history: one SQLite file in the add-in's user folder, beside the custom
// lists. Sessions are written whole, in one transaction each; readers get plain values. No Qt here.
//
// Faults never reach the learner's practice: every call reports failure through its return value
// and `lastError()`, and the recorder (history_recorder.h) keeps what could not be written.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/session_record.h"

struct sqlite3;

namespace quillow {

// A stored session as the progress window lists it.
struct StoredSession {
  std::int64_t id = 0;
  SessionRecord record;
};

// Totals of one local calendar day ("YYYY-MM-DD").
struct DayTotals {
  std::string day;
  int sessions = 0;
  std::int64_t attempts = 0;
  std::int64_t misses = 0;
  double seconds = 0.0;
  double speed = 0.0;     // from all attempts of the day over its practice time
  double netSpeed = 0.0;  // from the correct characters
};

// A key among the weakest, by miss rate over the recent sessions.
struct WeakKey {
  int key = 0;  // 1..72
  std::int64_t attempts = 0;
  std::int64_t misses = 0;
  double missRate = 0.0;          // misses / attempts over the recent sessions
  std::optional<double> previousRate;  // the same over the sessions before those, if it had attempts
};

class HistoryStore {
 public:
  static constexpr int kSchemaVersion = 1;
  static constexpr int kBusyTimeoutMs = 1000;

  HistoryStore() = default;
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Opens (creating if need be) and migrates the file to kSchemaVersion. False on any failure; the
  // store is then closed.
  bool open(const std::string& path);
  bool isOpen() const { return db_ != nullptr; }
  void close();  // keeps lastError()
  const std::string& lastError() const { return error_; }
  // The last failure found the file damaged or not a database at all (as opposed to busy, full or
  // unwritable): waiting will not mend it.
  bool damaged() const { return damaged_; }

  // Writes one session and its per-key counts in one transaction. A record already stored (same
  // start, list and duration) is not written again and counts as stored.
  bool add(const SessionRecord& record);

  // Newest first (by startUtc, then the order they were written in); `list` 0 for every list; `limit` 0 for all. The
  // per-key counts are read only `withKeys`: a table of thousands of sessions does not need them,
  // and reading them costs more than the sessions themselves.
  std::vector<StoredSession> sessions(int list = 0, int limit = 0, bool withKeys = false);
  // Oldest day first; the day is the local date the session started on.
  std::vector<DayTotals> days(int list = 0);
  // Attempts and misses per key summed over the newest `lastSessions` sessions (0: all of them).
  std::array<KeyCount, kTypingKeys + 1> recentKeyTotals(int lastSessions = 20);
  // Keys 1..72 with at least `minAttempts` (and at least one) attempts over the newest
  // `lastSessions` sessions, highest miss rate first, at most `count`. `previousRate` is taken over
  // the `lastSessions` sessions before those.
  std::vector<WeakKey> weakestKeys(int count = 10, int lastSessions = 20, int minAttempts = 5);
  // Every session, oldest first, as CSV (RFC 4180 quoting, UTF-8, a header row, CR LF line ends):
  // id, start_utc (ISO 8601), start_local, duration_seconds, list, list_name, attempts, hits,
  // misses, accuracy_percent, speed_wpm, net_speed_wpm. Numbers always have a decimal point.
  bool exportCsv(std::ostream& out);

 private:
  bool openOnce(const std::string& path);
  bool migrate();
  bool newer(int version);
  bool exec(const char* sql);
  // Sets the error from the connection's last result (`what` when its cause has no plain name);
  // returns false.
  bool fail(const std::string& what);
  void setError(int code, const std::string& detail, const std::string& what);
  bool keyTotals(int newer, int older, std::array<KeyCount, kTypingKeys + 1>& recent,
                 std::array<std::int64_t[2], kTypingKeys + 1>* before);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string error_;
  bool damaged_ = false;
  bool busy_ = false;  // the last failure was another connection holding the file
};

}  // namespace quillow
