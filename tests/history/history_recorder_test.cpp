// The recorder on files that cannot be written for each reason a learner's disk can give: the
// sessions wait in memory, the learner is told once, and they are written once the fault is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "history/history_recorder.h"
#include "tests/support/full_disk.h"
#include "tests/history/history_fixtures.h"

using namespace quillow;
using namespace quillow::testing;
namespace fs = std::filesystem;

namespace {

struct Rig {
  TempFolder dir;
  std::string folder = dir.path("addin");
  std::string file = folder + "/" + kHistoryFile;
  std::vector<std::string> notices;
  std::unique_ptr<HistoryRecorder> recorder;

  Rig() {
    fs::create_directory(folder);
    recorder = std::make_unique<HistoryRecorder>(file, [this](const std::string& m) { notices.push_back(m); });
  }
  std::int64_t stored() {
    HistoryStore store;
    return store.open(file) ? static_cast<std::int64_t>(store.sessions().size()) : -1;
  }
};

struct Fault {
  const char* name;
  bool needsUnprivileged;
  bool firstSessionKept;  // whether the file written before the fault is still there after it
  // Breaks the file or its folder; the returned function mends it.
  std::function<std::function<void()>(Rig&)> strike;
};

const Fault kFaults[] = {
    {"missing folder", false, false,
     [](Rig& rig) {
       fs::remove_all(rig.folder);
       return std::function<void()>([&rig] { fs::create_directory(rig.folder); });
     }},
    {"locked by another host", false, true,
     [](Rig& rig) {
       auto other = std::make_shared<RawDb>(rig.file);
       other->exec("BEGIN IMMEDIATE");
       return std::function<void()>([other] { other->exec("COMMIT"); });
     }},
    {"disk full", false, true,
     [](Rig&) {
       auto full = std::make_shared<FullDisk>(1);
       return std::function<void()>([full]() mutable { full.reset(); });
     }},
    // An add-in installed where the learner may not write: no history file can be made there.
    {"read-only folder", true, false,
     [](Rig& rig) {
       fs::remove_all(rig.folder);
       fs::create_directory(rig.folder);
       fs::permissions(rig.folder, fs::perms::owner_read | fs::perms::owner_exec);
       return std::function<void()>([&rig] { fs::permissions(rig.folder, fs::perms::owner_all); });
     }},
};

TEST(HistoryRecorder, WritesEachSessionAsItEnds) {
  Rig rig;
  EXPECT_FALSE(fs::exists(rig.file)) << "opened only when there is something to keep";
  rig.recorder->sessionEnded(sampleRecord(1));
  rig.recorder->sessionEnded(sampleRecord(2));
  EXPECT_EQ(rig.recorder->pending(), 0u);
  EXPECT_TRUE(rig.notices.empty());
  EXPECT_EQ(rig.stored(), 2);
}

TEST(HistoryRecorder, AFaultKeepsTheSessionsTellsOnceAndTheyAreWrittenLater) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    if (fault.needsUnprivileged && ::geteuid() == 0) {
      std::cout << "[ skipped  ] " << fault.name << ": root writes into any folder\n";
      continue;
    }
    Rig rig;
    // A first session while all is well: the fault strikes a history that is in use.
    rig.recorder->sessionEnded(sampleRecord(1));
    ASSERT_TRUE(rig.notices.empty()) << rig.notices[0];
    std::function<void()> mend = fault.strike(rig);
    rig.recorder->sessionEnded(sampleRecord(2));
    rig.recorder->sessionEnded(sampleRecord(3));
    EXPECT_FALSE(rig.recorder->flush());
    EXPECT_EQ(rig.recorder->pending(), 2u);
    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].rfind("Quillow could not save your practice history: ", 0), 0u) << rig.notices[0];
    EXPECT_NE(rig.notices[0].find("It is kept until it can be saved."), std::string::npos);
    mend();

    rig.recorder->sessionEnded(sampleRecord(4));
    EXPECT_EQ(rig.recorder->pending(), 0u);
    EXPECT_TRUE(rig.recorder->flush());
    // The first session is in the file unless the fault was that file's loss; the others once each.
    HistoryStore store;
    ASSERT_TRUE(store.open(rig.file)) << store.lastError();
    std::vector<std::int64_t> starts;
    for (const auto& s : store.sessions()) starts.push_back(s.record.startUtc);
    EXPECT_EQ(starts, fault.firstSessionKept ? (std::vector<std::int64_t>{1004, 1003, 1002, 1001})
                                             : (std::vector<std::int64_t>{1004, 1003, 1002}));
    store.close();

    // Saving worked again, so the next fault is told again.
    mend = fault.strike(rig);
    rig.recorder->sessionEnded(sampleRecord(5));
    EXPECT_EQ(rig.notices.size(), 2u);
    mend();
    EXPECT_TRUE(rig.recorder->flush());
  }
}

// A damaged file cannot be written again and waiting does not mend it: it is kept whole beside the
// new history that takes its place, and the learner is told where it went.
TEST(HistoryRecorder, ADamagedFileIsKeptAsideWholeAndANewHistoryStarts) {
  Rig rig;
  const std::string garbage(10000, '\x7f');
  std::ofstream(rig.file, std::ios::binary) << garbage;
  rig.recorder->sessionEnded(sampleRecord(1));
  EXPECT_EQ(rig.recorder->pending(), 0u);
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_NE(rig.notices[0].find(rig.file + ".damaged\""), std::string::npos) << rig.notices[0];
  EXPECT_EQ(rig.dir.read("addin/history.sqlite.damaged"), garbage);
  EXPECT_EQ(rig.stored(), 1);

  // Damaged again before another host starts: the first copy stays, the second goes beside it.
  rig.recorder.reset();
  const std::string other(4096, 'x');
  std::ofstream(rig.file, std::ios::binary | std::ios::trunc) << other;
  rig.recorder = std::make_unique<HistoryRecorder>(rig.file, [&rig](const std::string& m) { rig.notices.push_back(m); });
  rig.recorder->sessionEnded(sampleRecord(2));
  rig.recorder->sessionEnded(sampleRecord(3));
  EXPECT_EQ(rig.recorder->pending(), 0u);
  ASSERT_EQ(rig.notices.size(), 2u);
  EXPECT_NE(rig.notices[1].find(".damaged-2\""), std::string::npos) << rig.notices[1];
  EXPECT_EQ(rig.dir.read("addin/history.sqlite.damaged"), garbage);
  EXPECT_EQ(rig.dir.read("addin/history.sqlite.damaged-2"), other);
  EXPECT_EQ(rig.stored(), 2);
}

}  // namespace
