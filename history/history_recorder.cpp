#include "history/history_recorder.h"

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
  if (!store_.isOpen()) {
    if (!store_.open(path_)) return false;
    if (::stat(path_.c_str(), &now) == 0) opened_ = {now.st_dev, now.st_ino};
  }
  while (!pending_.empty()) {
    // A record leaves the queue only once its transaction committed; the store ignores a record it
    // already holds, so a retry after an unclear failure cannot store it twice.
    if (!store_.add(pending_.front())) {
      // Reopened at the next attempt: the file may have been replaced, repaired or made writable
      // meanwhile. Closing keeps the store's last error for the notice.
      store_.close();
      return false;
    }
    pending_.pop_front();
  }
  return true;
}

}  // namespace quillow
