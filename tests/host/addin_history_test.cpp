// The add-in's history on the in-memory host and a real add-in folder: where the file goes, where
// the learner hears of a fault, and the weak-key practice that the Progress window asks for.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/lists.h"
#include "host/addin_history.h"
#include "host/des_quillow.h"
#include "settings/options.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using namespace quillow::testing;
namespace fs = std::filesystem;

namespace {

// A one-minute session on list 12 with 9 hits in 10 attempts. Callers vary only startUtc.
SessionRecord session(std::int64_t start) {
  SessionRecord r;
  r.startUtc = start;
  r.startLocal = "2026-12-13 10:00:00";
  r.durationSeconds = 60;
  r.listNumber = 12;
  r.listName = "Common Words";
  r.attempts = 10;
  r.hits = 9;
  r.misses = 1;
  return r;
}

// Counts the sessions a fresh HistoryStore reads from `file`. A file that cannot be opened counts
// as 0.
std::size_t storedSessions(const std::string& file) {
  HistoryStore store;
  return store.open(file) ? store.sessions().size() : 0;
}

// Copies the shipped files into the add-in folder, so list23.txt and the word lists exist for each
// test. `file` names a path inside that folder.
struct Rig {
  AddInFolder addIn;
  // Binds to addIn's host, so addIn must stay declared before this member to be built first.
  FakeHost& host = addIn.host;
  SessionState state;
  SeededRandom random;
  Rig() { addIn.dir.copyShippedFiles(QUILLOW_DATA); }
  std::string file(const std::string& name) const { return addIn.dir.path(name); }
};

}  // namespace

// recorder() hands back the same recorder on every call and writes history.sqlite in the add-in
// folder. With no fault, flushForReading returns an empty string and nothing reaches the status
// bar.
TEST(AddInHistory, OneRecorderKeepsTheFileInTheAddInFolder) {
  Rig rig;
  AddInHistory history;
  HistoryRecorder& recorder = history.recorder(rig.host, rig.state);
  EXPECT_EQ(&history.recorder(rig.host, rig.state), &recorder);
  EXPECT_EQ(recorder.path(), rig.file("history.sqlite"));
  recorder.sessionEnded(session(1000));
  EXPECT_EQ(storedSessions(rig.file("history.sqlite")), 1u);
  EXPECT_EQ(history.flushForReading(rig.host, rig.state), "");
  EXPECT_TRUE(rig.host.statusMessages.empty());
}

TEST(AddInHistory, AFaultIsToldOnceInTheStatusBarAndAgainInTheProgressWindowUntilMended) {
  Rig rig;
  // The add-in folder is gone: nothing can be written there.
  const std::string gone = rig.file("moved-away") + "/";
  rig.host.setValue("InstallPath", gone);
  AddInHistory history;
  HistoryRecorder& recorder = history.recorder(rig.host, rig.state);
  recorder.sessionEnded(session(1000));
  recorder.sessionEnded(session(1001));
  // Two failed saves still give a single status-bar notice.
  ASSERT_EQ(rig.host.statusMessages.size(), 1u);
  EXPECT_NE(rig.host.statusMessages[0].find("could not save"), std::string::npos) << rig.host.statusMessages[0];
  // flushForReading returns the pending fault text for the Progress window to show, instead of
  // posting it again.
  EXPECT_EQ(history.flushForReading(rig.host, rig.state), rig.host.statusMessages[0]);
  EXPECT_EQ(rig.host.statusMessages.size(), 1u) << "the Progress window says it, not the status bar again";

  // A status bar that refuses the notice breaks nothing.
  rig.host.fail("showStatus");
  // This third session still ends without throwing while the status bar fails.
  recorder.sessionEnded(session(1002));

  // Once the folder exists, the next flush writes all three sessions held so far and reports no
  // fault.
  fs::create_directory(rig.file("moved-away"));
  EXPECT_EQ(history.flushForReading(rig.host, rig.state), "");
  EXPECT_EQ(storedSessions(gone + "history.sqlite"), 3u);
}

// prepareWeakKeyPractice appends lines after the learner's own, sets CurrentList to 23, and puts
// the bookmark on the first appended line.
TEST(AddInHistory, WeakKeyLinesGoToTheEndOfMyCustomKeysAndPracticeStartsAtTheFirst) {
  Rig rig;
  const std::string before = rig.addIn.dir.read("list23.txt");
  AddInHistory history;
  ASSERT_TRUE(history.prepareWeakKeyPractice(rig.host, rig.state, "jq", rig.random));
  const std::string after = rig.addIn.dir.read("list23.txt");
  ASSERT_EQ(after.substr(0, before.size()), before) << "the learner's own lines stay first";
  EXPECT_GT(after.size(), before.size());

  EXPECT_EQ(rig.host.value("CurrentList"), "23");
  // The practice keyboard opens on the list and line these name.
  SessionState opened;
  opened.listNumber = kCustomKeysList;
  COptions options(rig.host, opened);
  std::size_t oldLines = 0;
  // Counts the CRLFs in the old file, which is its line count when every line ends in one.
  // Example: "asdf\r\njkl;\r\n" gives 2, the zero-based index of the first new line.
  for (std::size_t at = 0; (at = before.find("\r\n", at)) != std::string::npos; at += 2) ++oldLines;
  EXPECT_EQ(options.OBookmark(), static_cast<std::int16_t>(oldLines));
}

// In either failure the file and CurrentList stay as they were, and exactly one status notice
// names the cause.
TEST(AddInHistory, NothingToAddLeavesTheListAndItsPlaceAloneAndSaysWhy) {
  struct Case {
    const char* name;
    const char* weak;
    bool removeList;
    const char* told;  // what the status bar says
  } cases[] = {{"no letter among the weak keys", "1;", false, "found no words for your weak keys"},
               {"no custom keys file", "jq", true, "could not add practice lines to My Custom Keys"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.removeList) fs::remove(rig.file("list23.txt"));
    rig.host.setValue("CurrentList", "12");
    AddInHistory history;
    EXPECT_FALSE(history.prepareWeakKeyPractice(rig.host, rig.state, c.weak, rig.random));
    EXPECT_EQ(rig.host.value("CurrentList"), "12");
    EXPECT_EQ(fs::exists(rig.file("list23.txt")), !c.removeList);
    ASSERT_EQ(rig.host.statusMessages.size(), 1u);
    EXPECT_NE(rig.host.statusMessages[0].find(c.told), std::string::npos) << rig.host.statusMessages[0];
  }
}

namespace {

// Logs each window opened, with the list number it saw for the keyboard. showProgress answers with
// `weak`, as if the learner had asked to practise those keys.
class ProgressWindows final : public AddInWindows {
 public:
  void showPracticeKeyboard(ModuleState& m, host::Application&, AddInHistory&) override {
    log.push_back("keys:" + std::to_string(m.session.listNumber));
  }
  void showOptions(ModuleState&, host::Application&) override { log.push_back("options"); }
  void showAbout(ModuleState&, host::Application&) override { log.push_back("about"); }
  std::string showProgress(ModuleState&, host::Application&, AddInHistory&) override {
    log.push_back("progress");
    return weak;
  }
  std::string weak;
  std::vector<std::string> log;
};

class Instance final : public host::AddInInstance {
 public:
  // Reports kProgId, which the connection uses to build the buttons' action string.
  std::optional<std::string> progId() const override { return std::string(kProgId); }
};

}  // namespace

// The practice keyboard opens on list 23 only after the Progress window returns weak keys that
// have words to practise. An empty answer or "7" stops after the Progress window.
TEST(AddInHistory, TheToolsCommandOpensThePracticeOnTheWeakKeysOnlyOnceProgressHasClosed) {
  struct Case {
    const char* weak;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"progress"}},
      {"jq", {"progress", "keys:23"}},
      {"7", {"progress"}},  // no word to practise it with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weak);
    Rig rig;
    rig.host.setValue("CurrentList", "12");
    auto windows = std::make_unique<ProgressWindows>();
    ProgressWindows& seen = *windows;
    seen.weak = c.weak;
    desQuillow addIn(std::move(windows));
    addIn.OnConnection(rig.host, Instance());
    addIn.OnButtonClick(nullptr, kProgressCommandTag);
    EXPECT_EQ(seen.log, c.expected);
    // Disconnecting in each case removes the Tools command before the next rig connects.
    addIn.OnDisconnection(host::kHostShutdown);
  }
}
