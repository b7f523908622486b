/*
 * Checks the textfile helpers. splitLines ends lines only at CR or CRLF, and the readers treat
 * directories, missing or locked files, FIFOs and terminals as having no lines. replace writes the
 * whole new content and keeps the file's mode and any symbolic link. In a read-only folder it
 * rewrites a writable file in place, and whenever it fails the old content stays. The fixture
 * gives each test its own directory named by process id and test name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"

using namespace quillow;
namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillow-textfile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run with the same process id and test name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Several tests leave the directory without write permission; this restores it so remove_all
    // can delete the contents.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // The result of readAll is ignored, so a failed read gives whatever readAll left in s.
  std::string read(const std::string& name) const {
    std::string s;
    textfile::readAll(path(name), s);
    return s;
  }
  fs::path dir_;
};

}  // namespace

// A trailing terminator yields no empty last line, while a lone LF is ordinary content, as
// "x\r\n\n" shows.
TEST(TextFileSplit, LineEndings) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},                  // a lone CR ends a line
      {"one\ntwo\r\n", {"one\ntwo"}},                // a lone LF stays in its line
      {"a\r\n\r\nb", {"a", "", "b"}},                // empty lines are kept for the caller to skip
      {"\r\r\r", {"", "", ""}},
      {"x\r\n\n", {"x", "\n"}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) EXPECT_EQ(textfile::splitLines(c.text), c.lines) << c.text;
}

TEST_F(TextFileTest, ExistsOnlyForRegularFiles) {
  write("f.txt", "x");
  fs::create_directory(path("d.txt"));
  EXPECT_TRUE(textfile::exists(path("f.txt")));
  EXPECT_FALSE(textfile::exists(path("d.txt")));
  EXPECT_FALSE(textfile::exists(path("missing.txt")));
  EXPECT_FALSE(textfile::exists(""));
}

TEST_F(TextFileTest, UnreadableInputsGiveNoLines) {
  fs::create_directory(path("dir.txt"));
  EXPECT_TRUE(textfile::readLines(path("dir.txt")).empty());
  EXPECT_TRUE(textfile::readLines(path("missing.txt")).empty());
  if (::geteuid() != 0) {  // root reads whatever the permission bits say
    write("locked.txt", "secret\r\n");
    fs::permissions(path("locked.txt"), fs::perms::none);
    EXPECT_TRUE(textfile::readLines(path("locked.txt")).empty());
  }
}

TEST_F(TextFileTest, ReplaceWritesWholeContentAndKeepsMode) {
  write("list22.txt", "old line\r\n");
  // An uncommon mode is used so that a default mode from umask cannot pass by chance.
  fs::permissions(path("list22.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(textfile::replace(path("list22.txt"), textfile::joinLines({"new", "", "lines"})));
  EXPECT_EQ(read("list22.txt"), "new\r\n\r\nlines\r\n");
  EXPECT_EQ(fs::status(path("list22.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary sibling is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, ReplaceFollowsSymbolicLink) {
  write("real.txt", "old\r\n");
  fs::create_symlink(path("real.txt"), path("link.txt"));
  // The link must survive as a link, so replace writes through to its target rather than putting a
  // new file in its place.
  ASSERT_TRUE(textfile::replace(path("link.txt"), "new\r\n"));
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read("real.txt"), "new\r\n");
}

TEST_F(TextFileTest, FailedReplaceLeavesOriginalIntact) {
  write("list23.txt", "keep me\r\n");
  // A read-only folder and a read-only file: neither way of writing is open (root ignores the bits,
  // so use a directory where the target should be for that case instead).
  if (::geteuid() != 0) {
    fs::permissions(path("list23.txt"), fs::perms::owner_read);
    // With neither the file nor its folder writable, neither a new file beside it nor a rewrite in
    // place is possible.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(textfile::replace(path("list23.txt"), "lost\r\n"));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(read("list23.txt"), "keep me\r\n");
  }
  fs::create_directory(path("dir.txt"));
  fs::create_directory(path("dir.txt/child"));
  EXPECT_FALSE(textfile::replace(path("dir.txt"), "x"));  // rename over a non-empty directory fails
  // The child still existing shows that the failed call left the directory as it was.
  EXPECT_TRUE(fs::is_directory(path("dir.txt/child")));
}

TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  write("list22.txt", "mine\r\n");
  fs::permissions(path("list22.txt"), fs::perms::owner_read);
  EXPECT_FALSE(textfile::replace(path("list22.txt"), "overwritten\r\n"));
  EXPECT_EQ(read("list22.txt"), "mine\r\n");
}

// A FIFO or a terminal where a file is expected counts as missing and never blocks the reader;
// a symbolic link to a regular file is followed.
TEST_F(TextFileTest, OnlyRegularFilesAreOpenedAndNothingWaits) {
  // Opening a FIFO for reading would wait for a writer, so openRegularFile must refuse it without
  // blocking, whether reached directly or through a link.
  ASSERT_EQ(::mkfifo(path("list11.txt").c_str(), 0600), 0);
  fs::create_symlink(path("list11.txt"), path("via-link.txt"));
  write("real.txt", "a\r\nb\r\n");
  fs::create_symlink(path("real.txt"), path("link-to-real.txt"));
  for (const std::string name : {"list11.txt", "via-link.txt"}) {
    EXPECT_EQ(textfile::openRegularFile(path(name)), -1) << name;
    EXPECT_FALSE(textfile::isRegularFile(path(name))) << name;
    std::string out = "left over";
    EXPECT_FALSE(textfile::readAll(path(name), out)) << name;
    EXPECT_TRUE(textfile::readLines(path(name)).empty()) << name;
  }
  EXPECT_EQ(textfile::openRegularFile("/dev/tty"), -1);
  EXPECT_EQ(textfile::openRegularFile("/dev/zero"), -1);
  const int fd = textfile::openRegularFile(path("link-to-real.txt"));
  ASSERT_GE(fd, 0);
  // The descriptor handed back must be in blocking mode, so later reads behave normally.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
  EXPECT_EQ(textfile::readLines(path("link-to-real.txt")), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextFileTest, WritableFileInAReadOnlyFolderIsRewrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in any folder";
  write("list22.txt", "a longer old content\r\nwith two lines\r\n");
  fs::permissions(path("list22.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // An unchanged inode proves the file was rewritten in place rather than replaced by a new file.
  const auto inode = [this] {
    struct stat st {};
    ::stat(path("list22.txt").c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  // Removing write permission from the folder rules out creating a new file beside the target, so
  // only an in-place rewrite can succeed.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // Shorter and longer than what is there: no old byte may remain behind the new content.
  EXPECT_TRUE(textfile::replace(path("list22.txt"), "short\r\n"));
  EXPECT_EQ(read("list22.txt"), "short\r\n");
  const std::string longer(100000, 'x');
  EXPECT_TRUE(textfile::replace(path("list22.txt"), longer));
  EXPECT_EQ(read("list22.txt"), longer);
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(fs::status(path("list22.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, InPlaceRewriteThatFindsNoRoomKeepsTheOldContent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in any folder";
  write("list23.txt", "keep me\r\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // A full disk, as far as this process is concerned: no file may grow past 64 bytes.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
  // process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim = old;
  // The limit is 64 bytes: the old 9 bytes fit, but the 1000-byte content cannot.
  lim.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  const bool saved = textfile::replace(path("list23.txt"), std::string(1000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(saved);
  // The in-place path must not leave the file cut short or partly overwritten when the write
  // fails.
  EXPECT_EQ(read("list23.txt"), "keep me\r\n");
}
