#pragma once
// What the history suites share: a plain SQLite connection to look at a file the way another
// program would, and session records to store.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "engine/session_record.h"
#include "tests/support/addin_folder.h"

namespace quillow::testing {

class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  bool exec(const std::string& sql) {
    char* message = nullptr;
    const bool ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << (message ? message : "?");
    sqlite3_free(message);
    return ok;
  }
  std::int64_t integer(const std::string& sql) { return std::stoll(text(sql)); }
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "-1";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = p ? p : "";
    } else {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A session of list 11 started at second 1000 + n, with a few keys practised.
inline SessionRecord sampleRecord(int n) {
  SessionRecord r;
  r.startUtc = 1000 + n;
  r.startLocal = "2026-12-13 09:00:00";
  r.durationSeconds = 61.5 + n;
  r.listNumber = 11;
  r.listName = "Commonly misspelled words: A-B";
  r.keys[1] = {40, 2};
  r.keys[17] = {30, 5};
  r.keys[72] = {25, 0};
  r.attempts = 95;
  r.misses = 7;
  r.hits = 88;
  r.speed = 18.5;
  r.netSpeed = 17.25;
  return r;
}

inline std::int64_t nonZeroKeys(const SessionRecord& r) {
  std::int64_t n = 0;
  for (const KeyCount& c : r.keys) n += (c.attempts != 0 || c.misses != 0) ? 1 : 0;
  return n;
}

}  // namespace quillow::testing
