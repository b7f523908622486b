#include "host/addin_history.h"

#include <algorithm>
#include <limits>

#include "engine/lists.h"
#include "history/weak_practice.h"
#include "settings/options.h"

namespace quillow {
namespace {

std::string customKeysFile(const COptions& options) { return listFilePath(options.AppPath(), kCustomKeysList); }

}  // namespace

HistoryRecorder& AddInHistory::recorder(host::Application& app, SessionState& session) {
  if (!recorder_) {
    const std::string path = COptions(app, session).AppPath() + kHistoryFile;
    recorder_ = std::make_unique<HistoryRecorder>(path, [this, &app](const std::string& message) {
      lastNotice_ = message;
      app.showStatus(message);
    });
  }
  return *recorder_;
}

std::string AddInHistory::flushForReading(host::Application& app, SessionState& session) {
  HistoryRecorder& r = recorder(app, session);
  if (r.flush()) return {};
  // The recorder tells a fault once, and may have told it in an earlier window: the Progress window
  // says it again, since it shows a history that lacks those sessions.
  return lastNotice_.empty() ? std::string("Some practice sessions could not be saved yet.") : lastNotice_;
}

std::optional<std::size_t> AddInHistory::addWeakKeyLines(host::Application& app, SessionState& session,
                                                         const std::string& weakChars, RandomSource& random) {
  COptions options(app, session);
  // The learner pressed a button: when nothing comes of it, the status bar says why.
  const std::vector<std::string> lines = weakKeyLines(shippedWords(options.AppPath()), weakChars, random);
  if (lines.empty()) {
    app.showStatus("Quillow found no words for your weak keys in its word lists: practise them in the key drills.");
    return std::nullopt;
  }
  const std::size_t before = readListLines(customKeysFile(options)).size();
  if (!appendToCustomKeys(options, lines)) {
    app.showStatus("Quillow could not add practice lines to My Custom Keys: " + customKeysFile(options) +
                   " could not be written.");
    return std::nullopt;
  }
  return before;
}

bool AddInHistory::prepareWeakKeyPractice(host::Application& app, SessionState& session,
                                          const std::string& weakChars, RandomSource& random) {
  const auto before = addWeakKeyLines(app, session, weakChars, random);
  if (!before) return false;
  COptions options(app, session);
  options.setCurrentList(static_cast<std::int16_t>(kCustomKeysList));
  // The bookmark is the row before the next line to practise, and belongs to the list the session
  // names: My Custom Keys from here on.
  session.listNumber = static_cast<std::int16_t>(kCustomKeysList);
  options.setOBookmark(static_cast<std::int16_t>(std::min<std::size_t>(*before, std::numeric_limits<std::int16_t>::max())));
  return true;
}

}  // namespace quillow
