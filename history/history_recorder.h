#pragma once
// Keeps the learner's sessions: each session that ends is written to the history file, and one
// that cannot be written (missing folder, another host holding the file longer than the busy
// timeout, a read-only or full disk) stays in memory until a later write succeeds. A damaged file
// is moved aside whole and a new history started in its place. The learner hears about a fault
// once, when it starts, not at every session; a successful write makes the next fault worth
// telling again. Practice never waits on this beyond the busy timeout.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "engine/session_record.h"
#include "history/history_store.h"

namespace quillow {

// The history file's name in the add-in's folder, beside the custom lists.
inline constexpr const char* kHistoryFile = "history.sqlite";

class HistoryRecorder final : public SessionSink {
 public:
  // Receives a plain English sentence for the learner.
  using Notice = std::function<void(const std::string& message)>;

  // `path` is where the history file is (or will be); it is opened at the first session's end.
  HistoryRecorder(std::string path, Notice notice);
  // Makes a last, silent attempt at whatever is still pending.
  ~HistoryRecorder() override;
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  void sessionEnded(const SessionRecord& record) override;
  // Writes every pending session, oldest first; true when none is left.
  bool flush();
  std::size_t pending() const { return pending_.size(); }
  const std::string& path() const { return path_; }

 private:
  bool writePending();
  // Moves a damaged history file aside (kept whole, never deleted) and tells the learner where.
  bool setAsideDamagedFile();

  std::string path_;
  Notice notice_;
  HistoryStore store_;
  std::deque<SessionRecord> pending_;
  // Which file the open store is: the device and inode it had at the path when opened.
  struct FileId {
    unsigned long long device = 0, inode = 0;
  } opened_;
  bool told_ = false;
};

}  // namespace quillow
