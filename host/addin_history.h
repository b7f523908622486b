#pragma once
// The learner's history while the add-in is loaded: one recorder for every practice window opened,
// so that sessions the file could not take wait from one window to the next; its notices go to the
// host's status bar, where they do not interrupt the typing; and the weak-key practice the Progress
// window asks for, added to My Custom Keys.
//
// Plain C++: the recorder, the store and the weak-key lines are reached here, the windows in the
// add-in library.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/session.h"
#include "engine/services.h"
#include "history/history_recorder.h"
#include "hostapi/Application.h"

namespace quillow {

class AddInHistory {
 public:
  // The recorder of the history file in the add-in folder, made at the first call. Its notices go to
  // `app`'s status bar; `app` outlives the add-in's connection, and so this object.
  HistoryRecorder& recorder(host::Application& app, SessionState& session);

  // Before the Progress window reads the file: writes what is pending. Returns the notice to show in
  // the window while sessions are still waiting to be written, else the empty text.
  std::string flushForReading(host::Application& app, SessionState& session);

  // Adds practice lines for the characters `weakChars` (cp1252) to the end of My Custom Keys. Returns
  // the number of lines the list had before, which is the row just before the first new line; nullopt
  // when nothing was added (no word holds a weak letter, the list file is missing, the disk refused).
  std::optional<std::size_t> addWeakKeyLines(host::Application& app, SessionState& session,
                                             const std::string& weakChars, RandomSource& random);

  // The same, and My Custom Keys becomes the list the practice keyboard opens on, at the first new
  // line. False when nothing was added: the stored list and bookmark then stay as they were.
  bool prepareWeakKeyPractice(host::Application& app, SessionState& session, const std::string& weakChars,
                              RandomSource& random);

  bool started() const { return recorder_ != nullptr; }

 private:
  std::unique_ptr<HistoryRecorder> recorder_;
  std::string lastNotice_;
};

}  // namespace quillow
