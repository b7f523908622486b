#include "history/history_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace quillow {
namespace {

// Version 1: one row per session, one row per key that saw a keystroke in it (keys left untouched
// read back as zero, so the 73 rows of a record survive without storing dozens of zeros each time).
// The UNIQUE key is what makes a second write of the same session a no-op, whether it comes from a
// retry of this process or from another host writing the same file.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE sessions (
  id          INTEGER PRIMARY KEY,
  start_utc   INTEGER NOT NULL,
  start_local TEXT    NOT NULL,
  duration    REAL    NOT NULL,
  list        INTEGER NOT NULL,
  list_name   TEXT    NOT NULL,
  attempts    INTEGER NOT NULL,
  hits        INTEGER NOT NULL,
  misses      INTEGER NOT NULL,
  speed       REAL    NOT NULL,
  net_speed   REAL    NOT NULL,
  UNIQUE (start_utc, list, duration)
);
CREATE INDEX sessions_newest ON sessions (start_utc DESC, id DESC);
CREATE TABLE key_counts (
  session_id INTEGER NOT NULL REFERENCES sessions (id),
  key        INTEGER NOT NULL,
  attempts   INTEGER NOT NULL,
  misses     INTEGER NOT NULL,
  PRIMARY KEY (session_id, key)
) WITHOUT ROWID;
)sql";

// Newest first everywhere: the wall clock at the start, then, for sessions that start in the same
// second (a quick list change, or a clock set back), the order they were written in: a session is
// written as it ends, and of two sessions one follows the other.
constexpr const char* kNewestFirst = "start_utc DESC, id DESC";

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
  void bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  double real(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

constexpr const char* kSessionColumns =
    "id, start_utc, start_local, duration, list, list_name, attempts, hits, misses, speed, net_speed";

SessionRecord readSession(const Statement& s, std::int64_t& id) {
  SessionRecord r;
  id = s.integer(0);
  r.startUtc = s.integer(1);
  r.startLocal = s.text(2);
  r.durationSeconds = s.real(3);
  r.listNumber = static_cast<int>(s.integer(4));
  r.listName = s.text(5);
  r.attempts = s.integer(6);
  r.hits = s.integer(7);
  r.misses = s.integer(8);
  r.speed = s.real(9);
  r.netSpeed = s.real(10);
  return r;
}

// Five characters a word, per minute of practice; 0 for less than a second.
double wordsPerMinute(std::int64_t characters, double seconds) {
  return seconds >= 1.0 ? (static_cast<double>(characters) / 5.0) / (seconds / 60.0) : 0.0;
}

// CSV fields. Numbers go through to_chars: the host's locale may use a decimal comma.
void csvText(std::ostream& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out << field;
    return;
  }
  out << '"';
  for (const char c : field) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

void csvNumber(std::ostream& out, double value, int decimals) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  out.write(buf, ec == std::errc() ? end - buf : 0);
}

std::string utcText(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (gmtime_r(&t, &utc) == nullptr) return std::string();
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(buf, n);
}

}  // namespace

HistoryStore::~HistoryStore() { close(); }

void HistoryStore::close() {
  // Statements are finalized where they are made, so nothing keeps the connection busy here.
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

// The learner reads these (the recorder passes them on): the cause in plain words first, then the
// file and SQLite's own words for whoever has to repair it.
void HistoryStore::setError(int code, const std::string& detail, const std::string& what) {
  const char* cause = nullptr;
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: cause = "another program is using the history file"; break;
    case SQLITE_FULL: cause = "the disk is full"; break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: cause = "the history file may not be written"; break;
    case SQLITE_CANTOPEN: cause = "the history file cannot be opened or created"; break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: cause = "the history file is damaged"; break;
    case SQLITE_IOERR: cause = "the disk could not be read or written"; break;
    default: break;
  }
  error_ = cause != nullptr ? cause : what;
  error_ += " (" + path_ + ": " + detail + ")";
  damaged_ = (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
  busy_ = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

bool HistoryStore::fail(const std::string& what) {
  if (db_ == nullptr) {
    error_ = what;
  } else {
    setError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), what);
  }
  return false;
}

bool HistoryStore::exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  setError(rc, message != nullptr ? message : sqlite3_errstr(rc), "the history could not be used");
  sqlite3_free(message);
  return false;
}

bool HistoryStore::open(const std::string& path) {
  // Two hosts opening the file at once (one of them creating it) can find it locked at points where
  // SQLite does not wait (while the other sets it up): the whole opening is tried again within the
  // busy timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (!openOnce(path)) {
    if (!busy_ || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool HistoryStore::openOnce(const std::string& path) {
  close();
  error_.clear();
  damaged_ = false;
  busy_ = false;
  path_ = path;
  // The folder is not created here: it is the add-in's own, and a missing one is a fault to report.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    fail("the history file cannot be opened");
    close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (!migrate()) {
    close();
    return false;
  }
  return true;
}

bool HistoryStore::newer(int version) {
  // The file is left exactly as it is: the newer Quillow that wrote it still needs it.
  error_ = "the history file was written by a newer version of Quillow (" + path_ + ": history version " +
           std::to_string(version) + ", this one knows up to " + std::to_string(kSchemaVersion) + ")";
  return false;
}

bool HistoryStore::migrate() {
  // WAL lets a second host read while one writes, and makes a commit one append. NORMAL
  // synchronisation in WAL mode survives a crash of the program; only a power cut can cost the
  // last commit.
  {
    Statement wal(db_, "PRAGMA journal_mode=WAL");
    if (!wal.ok() || wal.step() != SQLITE_ROW) return fail("the history file cannot be read");
    if (wal.text(0) != "wal") {
      // The switch needs the file to itself for a moment; while another host holds it the pragma
      // answers with the old mode instead of waiting, and the opening is tried again.
      error_ = "the history file cannot keep a write-ahead log (" + path_ + ")";
      busy_ = true;
      return false;
    }
  }
  if (!exec("PRAGMA synchronous=NORMAL")) return false;

  const auto version = [this]() -> std::optional<int> {
    Statement s(db_, "PRAGMA user_version");
    if (!s.ok() || s.step() != SQLITE_ROW) return std::nullopt;
    return static_cast<int>(s.integer(0));
  };
  std::optional<int> found = version();
  if (!found) return fail("the history file cannot be read");
  if (*found == kSchemaVersion) return true;
  if (*found > kSchemaVersion) return newer(*found);

  // Another host may be migrating the same file right now: take the write lock first, then look
  // again, so that exactly one of them does it.
  if (!exec("BEGIN IMMEDIATE")) return false;
  found = version();
  bool ok = found.has_value();
  if (ok && *found > kSchemaVersion) {
    exec("ROLLBACK");
    return newer(*found);
  }
  if (ok && *found < 1) ok = exec(kSchemaV1);
  // Later versions add their steps here, each from the one before.
  if (ok) ok = exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  if (ok) ok = exec("COMMIT");
  if (!ok) {
    const std::string why = error_;
    exec("ROLLBACK");
    error_ = why;
  }
  return ok;
}

bool HistoryStore::add(const SessionRecord& record) {
  if (db_ == nullptr) {
    if (error_.empty()) error_ = "the history is not open";
    return false;
  }
  // The write lock is taken at the start, so that waiting for another host happens before any work
  // and within the busy timeout.
  if (!exec("BEGIN IMMEDIATE")) return false;
  const auto rollback = [this](const char* what) {
    fail(what);
    const std::string why = error_;
    exec("ROLLBACK");
    error_ = why;
    return false;
  };

  Statement session(db_,
                    "INSERT INTO sessions (start_utc, start_local, duration, list, list_name, attempts,"
                    " hits, misses, speed, net_speed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
                    " ON CONFLICT (start_utc, list, duration) DO NOTHING");
  if (!session.ok()) return rollback("the session could not be written");
  session.bind(1, record.startUtc);
  session.bind(2, record.startLocal);
  session.bind(3, record.durationSeconds);
  session.bind(4, static_cast<std::int64_t>(record.listNumber));
  session.bind(5, record.listName);
  session.bind(6, record.attempts);
  session.bind(7, record.hits);
  session.bind(8, record.misses);
  session.bind(9, record.speed);
  session.bind(10, record.netSpeed);
  if (session.step() != SQLITE_DONE) return rollback("the session could not be written");

  if (sqlite3_changes(db_) == 1) {
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    Statement key(db_, "INSERT INTO key_counts (session_id, key, attempts, misses) VALUES (?1, ?2, ?3, ?4)");
    if (!key.ok()) return rollback("the key counts could not be written");
    for (std::size_t k = 0; k < record.keys.size(); ++k) {
      const KeyCount& c = record.keys[k];
      if (c.attempts == 0 && c.misses == 0) continue;
      key.bind(1, id);
      key.bind(2, static_cast<std::int64_t>(k));
      key.bind(3, static_cast<std::int64_t>(c.attempts));
      key.bind(4, static_cast<std::int64_t>(c.misses));
      if (key.step() != SQLITE_DONE) return rollback("the key counts could not be written");
      key.reset();
    }
  }
  if (!exec("COMMIT")) {
    const std::string why = error_;
    exec("ROLLBACK");
    error_ = why;
    return false;
  }
  return true;
}

std::vector<StoredSession> HistoryStore::sessions(int list, int limit, bool withKeys) {
  std::vector<StoredSession> out;
  if (db_ == nullptr) return out;
  std::string sql = std::string("SELECT ") + kSessionColumns + " FROM sessions";
  if (list != 0) sql += " WHERE list = ?1";
  sql += std::string(" ORDER BY ") + kNewestFirst;
  if (limit > 0) sql += " LIMIT ?2";
  Statement s(db_, sql);
  if (!s.ok()) {
    fail("the sessions could not be read");
    return out;
  }
  if (list != 0) s.bind(1, static_cast<std::int64_t>(list));
  if (limit > 0) s.bind(2, static_cast<std::int64_t>(limit));
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    StoredSession stored;
    stored.record = readSession(s, stored.id);
    out.push_back(std::move(stored));
  }
  if (rc != SQLITE_DONE) fail("the sessions could not be read");
  if (!withKeys || out.empty()) return out;

  Statement keys(db_, "SELECT key, attempts, misses FROM key_counts WHERE session_id = ?1");
  if (!keys.ok()) {
    fail("the key counts could not be read");
    return out;
  }
  for (StoredSession& stored : out) {
    keys.bind(1, stored.id);
    while (keys.step() == SQLITE_ROW) {
      const std::int64_t k = keys.integer(0);
      if (k < 0 || k > kTypingKeys) continue;
      stored.record.keys[static_cast<std::size_t>(k)] = {static_cast<std::int32_t>(keys.integer(1)),
                                                         static_cast<std::int32_t>(keys.integer(2))};
    }
    keys.reset();
  }
  return out;
}

std::vector<DayTotals> HistoryStore::days(int list) {
  std::vector<DayTotals> out;
  if (db_ == nullptr) return out;
  std::string sql =
      "SELECT substr(start_local, 1, 10) AS day, count(*), sum(attempts), sum(misses), sum(duration)"
      " FROM sessions";
  if (list != 0) sql += " WHERE list = ?1";
  sql += " GROUP BY day ORDER BY day";
  Statement s(db_, sql);
  if (!s.ok()) {
    fail("the days could not be read");
    return out;
  }
  if (list != 0) s.bind(1, static_cast<std::int64_t>(list));
  while (s.step() == SQLITE_ROW) {
    DayTotals d;
    d.day = s.text(0);
    d.sessions = static_cast<int>(s.integer(1));
    d.attempts = s.integer(2);
    d.misses = s.integer(3);
    d.seconds = s.real(4);
    d.speed = wordsPerMinute(d.attempts, d.seconds);
    d.netSpeed = wordsPerMinute(d.attempts - d.misses, d.seconds);
    out.push_back(std::move(d));
  }
  return out;
}

// Sums the key counts of the newest `newer` sessions and of the `older` ones after those.
bool HistoryStore::keyTotals(int newer, int older, std::array<KeyCount, kTypingKeys + 1>& recent,
                             std::array<std::int64_t[2], kTypingKeys + 1>* before) {
  recent.fill(KeyCount{});
  if (db_ == nullptr) return false;
  const std::string sql = std::string(
                              "WITH ranked AS (SELECT id, row_number() OVER (ORDER BY ") +
                          kNewestFirst + ") AS n FROM sessions ORDER BY " + kNewestFirst +
                          " LIMIT ?1)"
                          " SELECT k.key, r.n <= ?2, sum(k.attempts), sum(k.misses)"
                          " FROM ranked r JOIN key_counts k ON k.session_id = r.id"
                          " GROUP BY k.key, r.n <= ?2";
  Statement s(db_, sql);
  if (!s.ok()) return fail("the key counts could not be read");
  // A negative LIMIT is none at all: every session.
  s.bind(1, newer > 0 ? static_cast<std::int64_t>(newer) + std::max(older, 0) : std::int64_t{-1});
  s.bind(2, newer > 0 ? static_cast<std::int64_t>(newer) : std::int64_t{INT64_MAX});
  while (s.step() == SQLITE_ROW) {
    const std::int64_t k = s.integer(0);
    if (k < 0 || k > kTypingKeys) continue;
    const auto at = static_cast<std::size_t>(k);
    const std::int64_t attempts = s.integer(2), misses = s.integer(3);
    if (s.integer(1) != 0) {
      recent[at] = {static_cast<std::int32_t>(std::min<std::int64_t>(attempts, INT32_MAX)),
                    static_cast<std::int32_t>(std::min<std::int64_t>(misses, INT32_MAX))};
    } else if (before != nullptr) {
      (*before)[at][0] = attempts;
      (*before)[at][1] = misses;
    }
  }
  return true;
}

std::array<KeyCount, kTypingKeys + 1> HistoryStore::recentKeyTotals(int lastSessions) {
  std::array<KeyCount, kTypingKeys + 1> totals{};
  keyTotals(lastSessions, 0, totals, nullptr);
  return totals;
}

std::vector<WeakKey> HistoryStore::weakestKeys(int count, int lastSessions, int minAttempts) {
  std::vector<WeakKey> out;
  if (count <= 0 || lastSessions <= 0) return out;
  std::array<KeyCount, kTypingKeys + 1> recent{};
  std::array<std::int64_t[2], kTypingKeys + 1> before{};
  if (!keyTotals(lastSessions, lastSessions, recent, &before)) return out;
  for (int k = 1; k <= kTypingKeys; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const KeyCount& c = recent[at];
    if (c.attempts <= 0 || c.attempts < minAttempts) continue;
    WeakKey w;
    w.key = k;
    w.attempts = c.attempts;
    w.misses = c.misses;
    w.missRate = static_cast<double>(c.misses) / static_cast<double>(c.attempts);
    if (before[at][0] > 0) w.previousRate = static_cast<double>(before[at][1]) / static_cast<double>(before[at][0]);
    out.push_back(w);
  }
  // Highest rate first; among equal rates the key missed more often, then the keyboard's order.
  std::sort(out.begin(), out.end(), [](const WeakKey& a, const WeakKey& b) {
    if (a.missRate != b.missRate) return a.missRate > b.missRate;
    if (a.misses != b.misses) return a.misses > b.misses;
    return a.key < b.key;
  });
  if (out.size() > static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
  return out;
}

bool HistoryStore::exportCsv(std::ostream& out) {
  if (db_ == nullptr) {
    if (error_.empty()) error_ = "the history is not open";
    return false;
  }
  Statement s(db_, std::string("SELECT ") + kSessionColumns +
                       " FROM sessions ORDER BY start_utc, duration, id");
  if (!s.ok()) return fail("the sessions could not be read");
  out << "id,start_utc,start_local,duration_seconds,list,list_name,attempts,hits,misses,accuracy_percent,"
         "speed_wpm,net_speed_wpm\r\n";
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    std::int64_t id = 0;
    const SessionRecord r = readSession(s, id);
    out << id << ',' << utcText(r.startUtc) << ',';
    csvText(out, r.startLocal);
    out << ',';
    csvNumber(out, r.durationSeconds, 3);
    out << ',' << r.listNumber << ',';
    csvText(out, r.listName);
    out << ',' << r.attempts << ',' << r.hits << ',' << r.misses << ',';
    csvNumber(out, r.attempts > 0 ? 100.0 * static_cast<double>(r.hits) / static_cast<double>(r.attempts) : 0.0, 2);
    out << ',';
    csvNumber(out, r.speed, 2);
    out << ',';
    csvNumber(out, r.netSpeed, 2);
    out << "\r\n";
  }
  if (rc != SQLITE_DONE) return fail("the sessions could not be read");
  out.flush();
  if (!out) {
    error_ = "the exported file could not be written";
    return false;
  }
  return true;
}

}  // namespace quillow
