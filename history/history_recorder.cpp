#include "history/history_recorder.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

namespace quillow {

HistoryRecorder::HistoryRecorder(std::string path, Notice notice)
    : path_(std::move(path)), notice_(std::move(notice)) {}

HistoryRecorder::~HistoryRecorder() {
  // The window that shows notices may be gone by now: nobody is told.
  notice_ = nullptr;
  writePending();
}

void HistoryRecorder::sessionEnded(const SessionRecord& record) {
  pending_.push_back(record);
  flush();
}

bool HistoryRecorder::flush() {
  if (writePending()) {
    told_ = false;
    return true;
  }
  if (!told_) {
    told_ = true;
    if (notice_) {
      notice_("Quillow could not save your practice history: " + store_.lastError() +
              ". It is kept until it can be saved.");
    }
  }
  return false;
}

bool HistoryRecorder::writePending() {
  if (pending_.empty()) return true;
  // An open connection keeps writing into its file even after that file was deleted or replaced
  // (the folder removed, the file restored from a backup): the sessions would go where nobody
  // finds them. The file at the path must still be the one that was opened.
  struct stat now {};
  if (store_.isOpen() && (::stat(path_.c_str(), &now) != 0 || now.st_dev != opened_.device ||
                          now.st_ino != opened_.inode)) {
    store_.close();
  }
  bool setAside = false;  // at most once per attempt: a new file that is damaged at once is a fault
  const auto openStore = [&] {
    if (!store_.open(path_)) {
      if (!store_.damaged() || setAside) return false;
      setAside = true;
      if (!setAsideDamagedFile() || !store_.open(path_)) return false;
    }
    if (::stat(path_.c_str(), &now) == 0) opened_ = {now.st_dev, now.st_ino};
    return true;
  };
  if (!store_.isOpen() && !openStore()) return false;
  while (!pending_.empty()) {
    // A record leaves the queue only once its transaction committed; the store ignores a record it
    // already holds, so a retry after an unclear failure cannot store it twice.
    if (!store_.add(pending_.front())) {
      // Reopened at the next attempt: the file may have been replaced, repaired or made writable
      // meanwhile. Closing keeps the store's last error for the notice. Damage found while writing
      // is dealt with now, as at opening.
      const bool damaged = store_.damaged();
      store_.close();
      if (!damaged || setAside || !openStore()) return false;
      continue;
    }
    pending_.pop_front();
  }
  return true;
}

bool HistoryRecorder::setAsideDamagedFile() {
  // Waiting will not mend a damaged file, and every session kept in memory meanwhile would be lost
  // when the host closes. The file is moved aside whole, for whoever wants to repair it, its
  // write-ahead log with it (it may hold the latest sessions), and a new history starts in its place.
  std::string aside;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    std::string name = path_ + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
    struct stat taken {};
    if (::lstat(name.c_str(), &taken) != 0 && errno == ENOENT) aside = std::move(name);
  }
  if (aside.empty()) return false;
  if (::rename(path_.c_str(), aside.c_str()) != 0) {
    // Another host has just moved it: the new history is there to open.
    return errno == ENOENT;
  }
  for (const char* part : {"-wal", "-shm"}) ::rename((path_ + part).c_str(), (aside + part).c_str());
  if (notice_) {
    notice_("Quillow's practice history file was damaged and could not be read. It was kept as \"" + aside +
            "\", and a new history was started.");
  }
  return true;
}

}  // namespace quillow
