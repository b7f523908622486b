/*
 * Checks how COptions reads and writes the learner's two content files in a fresh folder given as
 * the install path: list22.txt through SaveMyText and ReadMyText, and list23.txt through
 * SaveMyProbKeys and ReadMyProbKeys. Each test writes raw bytes with put, calls the options, then
 * compares the bytes with get and the folder contents with listing. The cases cover files that are
 * missing or are folders, line-end handling in both directions, a very long line, replacing versus
 * appending keys, and saves that fail under FullDisk without damaging the old file or leaving
 * extra files behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/support/fake_host.h"
#include "tests/support/full_disk.h"
#include "platform/textfile.h"
#include "settings/options.h"

using namespace quillow;
using quillow::testing::FakeHost;
using quillow::testing::FullDisk;
namespace fs = std::filesystem;

namespace {

// host and state are declared before options, so both exist by the time options is built from
// them.
class ContentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the folder keeps each test's files apart within one process, and the pid
    // keeps separate runs apart.
    dir_ = fs::temp_directory_path() / ("quillow-content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first clears whatever a crashed earlier run with the same name left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    host.setValue("InstallPath", dir_.string());  // without the final separator on purpose
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  // A failed read is reported against the file name and returns an empty string.
  std::string get(const std::string& name) const {
    std::string s;
    EXPECT_TRUE(textfile::readAll(path(name), s)) << name;
    return s;
  }
  // Sorted so the comparisons do not depend on the order in which the directory is walked.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  FakeHost host;
  SessionState state;
  COptions options{host, state};
};

}  // namespace

// Both saves fail and both reads leave their output unchanged, so the folder must still be empty
// afterwards.
TEST_F(ContentFilesTest, MissingFilesAreNeverCreated) {
  EXPECT_FALSE(options.SaveMyText("some text"));
  EXPECT_FALSE(options.SaveMyProbKeys("asdf", false));
  EXPECT_FALSE(options.SaveMyProbKeys("asdf", true));
  EXPECT_EQ(options.ReadMyText(), "");
  std::vector<std::string> items{"kept"};
  options.ReadMyProbKeys(items);
  EXPECT_EQ(items, std::vector<std::string>{"kept"});
  EXPECT_TRUE(listing().empty());

  // A folder bearing a file's name is no file: nothing is read from it or written into it.
  fs::create_directory(path("list22.txt"));
  fs::create_directory(path("list23.txt"));
  EXPECT_FALSE(options.SaveMyText("some text"));
  EXPECT_FALSE(options.SaveMyProbKeys("asdf", true));
  EXPECT_EQ(options.ReadMyText(), "");
  options.ReadMyProbKeys(items);
  EXPECT_EQ(items, std::vector<std::string>{"kept"});
  EXPECT_EQ(listing(), (std::vector<std::string>{"list22.txt", "list23.txt"}));
  EXPECT_TRUE(fs::is_empty(path("list22.txt")));
}

// A line break inside the text is saved as CR LF with a "-" opening the next line, and a final CR
// LF is added. Reading removes both again. The longer old content must be gone entirely, not
// partly overwritten.
TEST_F(ContentFilesTest, CustomTextIsRewrittenAndReadBack) {
  put("list22.txt", "an older text that is longer than the new one\r\n");
  EXPECT_TRUE(options.SaveMyText("one\r\ntwo three"));
  EXPECT_EQ(get("list22.txt"), "one\r\n-two three\r\n");
  // The paragraph break comes back where it was, and saving what was read changes nothing.
  EXPECT_EQ(options.ReadMyText(), "one\r\ntwo three");
  EXPECT_TRUE(options.SaveMyText(options.ReadMyText()));
  EXPECT_EQ(get("list22.txt"), "one\r\n-two three\r\n");

  // Text of only blanks is saved as a bare CR LF and reads back as empty.
  EXPECT_TRUE(options.SaveMyText("   "));
  EXPECT_EQ(get("list22.txt"), "\r\n");
  EXPECT_EQ(options.ReadMyText(), "");
  EXPECT_EQ(listing(), std::vector<std::string>{"list22.txt"});
}

// Both files get the same bytes. Text joins the lines with their ends dropped, and keys get one
// item per non-empty line. A lone CR ends a line and a lone LF does not, as "ab\r\n\r\ncd\rxy"
// gives "abcdxy" and the items ab, cd and xy. The last two checks show that reading leaves the
// files unchanged.
TEST_F(ContentFilesTest, ReadersCopeWithWhateverTheFilesHold) {
  struct Case {
    const char* what;
    std::string content;
    std::string text;                 // ReadMyText
    std::vector<std::string> items;   // ReadMyProbKeys, after "x"
  } cases[] = {
      {"empty", "", "", {"x"}},
      {"only CRs", "\r\r\r\r", "", {"x"}},
      {"empty lines between", "ab\r\n\r\ncd\rxy", "abcdxy", {"x", "ab", "cd", "xy"}},
      {"lone LF stays in its line", "a\nb\r\nc", "a\nbc", {"x", "a\nb", "c"}},
      {"binary with NULs", std::string("a\0b\r\n\0\xFF", 7), std::string("a\0b\0\xFF", 5),
       {"x", std::string("a\0b", 3), std::string("\0\xFF", 2)}},
  };
  for (const auto& c : cases) {
    put("list22.txt", c.content);
    put("list23.txt", c.content);
    EXPECT_EQ(options.ReadMyText(), c.text) << c.what;
    std::vector<std::string> items{"x"};
    options.ReadMyProbKeys(items);
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(get("list22.txt"), c.content) << c.what;
    EXPECT_EQ(get("list23.txt"), c.content) << c.what;
  }
}

// The file size check shows that reading did not rewrite the file.
TEST_F(ContentFilesTest, AFiveMegabyteLineIsReadWhole) {
  const std::string line(5 * 1024 * 1024, 'k');
  put("list22.txt", line);
  put("list23.txt", line + "\r\n");
  EXPECT_EQ(options.ReadMyText(), line);
  std::vector<std::string> items;
  options.ReadMyProbKeys(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], line);
  EXPECT_EQ(fs::file_size(path("list22.txt")), line.size());
}

// A replace adds its own CR LF after the given list, so a list that already ends in CR LF leaves
// an empty last line, and that line is not read back as an item.
TEST_F(ContentFilesTest, CustomKeysAreReplacedOrAppended) {
  put("list23.txt", "old\r\nkeys\r\n");
  // The options dialog saves its whole list, each entry with its line end, in one go.
  EXPECT_TRUE(options.SaveMyProbKeys("ab\r\ncd\r\n", false));
  EXPECT_EQ(get("list23.txt"), "ab\r\ncd\r\n\r\n");
  std::vector<std::string> items{"x"};
  options.ReadMyProbKeys(items);
  EXPECT_EQ(items, (std::vector<std::string>{"x", "ab", "cd"}));

  // An empty list is saved as a single CR LF and reads back as no items.
  EXPECT_TRUE(options.SaveMyProbKeys("", false));
  EXPECT_EQ(get("list23.txt"), "\r\n");
  items.clear();
  options.ReadMyProbKeys(items);
  EXPECT_TRUE(items.empty());

  // Appending never merges the new entry into a last line that lacks its line end.
  const std::pair<std::string, std::string> appends[] = {
      {"", "qz\r\n"},
      {"ab\r\n", "ab\r\nqz\r\n"},
      {"ab", "ab\r\nqz\r\n"},
      {"ab\r", "ab\rqz\r\n"},
      {"ab\n", "ab\n\r\nqz\r\n"},
      {"ab\r\n\r\n", "ab\r\n\r\nqz\r\n"},
  };
  // A last line with no end gets CR LF before the new entry. A trailing lone CR already counts as
  // an end, but a trailing lone LF does not, so "ab\n" gains "\r\nqz\r\n".
  for (const auto& [before, after] : appends) {
    put("list23.txt", before);
    EXPECT_TRUE(options.SaveMyProbKeys("qz", true)) << before;
    EXPECT_EQ(get("list23.txt"), after) << before;
  }
}

TEST_F(ContentFilesTest, AFailedSaveKeepsTheOldContent) {
  const std::string oldText = "my own practice text\r\n";
  const std::string oldKeys = "asdf\r\njkl;\r\n";
  put("list22.txt", oldText);
  put("list23.txt", oldKeys);
  bool text = true, keys = true, appended = true;
  {
    // All three saves run while the FullDisk object is in scope, and each must report failure.
    FullDisk full(8);
    text = options.SaveMyText(std::string(300, 'n'));
    keys = options.SaveMyProbKeys("qwerty uiop", false);
    appended = options.SaveMyProbKeys("zxcv", true);
  }
  EXPECT_FALSE(text);
  EXPECT_FALSE(keys);
  EXPECT_FALSE(appended);
  EXPECT_EQ(get("list22.txt"), oldText);
  EXPECT_EQ(get("list23.txt"), oldKeys);
  // Both files keep their old bytes and no extra files are left in the folder.
  EXPECT_EQ(listing(), (std::vector<std::string>{"list22.txt", "list23.txt"})) << "no stray files";

  // With room again the same saves go through.
  EXPECT_TRUE(options.SaveMyProbKeys("zxcv", true));
  // oldKeys already ends in CR LF, so the entry is appended with no extra line end.
  EXPECT_EQ(get("list23.txt"), oldKeys + "zxcv\r\n");
}
