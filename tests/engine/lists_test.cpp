/*
 * Drives the practice engine through PracticeRig to check the list catalogue, how text lists are
 * read from listNN.txt and fetched, the bookmarks stored under BkmListNN when a list is left, and
 * what SetUpList does to the window for drills and text lists. select() goes through the view's
 * selection change, as a user would. setUp() sets the list number and calls SetUpList directly.
 */
#include <gtest/gtest.h>

#include "engine/themes.h"
#include "tests/support/practice_rig.h"

using namespace quillow;
using quillow::testing::PracticeRig;

TEST(ListCatalogue, TwentyThreeNamesWithTheSymbolDrillSpelledOut) {
  PracticeRig rig;
  ASSERT_EQ(rig.view.entries.size(), 23u);
  EXPECT_EQ(rig.view.entries[0], "ASDF JKL;");
  // The backslash is escaped in the literal, so the entry is 31 characters long.
  EXPECT_EQ(rig.view.entries[8], "`~!@#$%^*()-_=+[]{}\\|;':<>,./&?");
  EXPECT_EQ(rig.view.entries[8].size(), 31u);
  EXPECT_EQ(rig.view.entries[9], "All keys");
  EXPECT_EQ(rig.view.entries[10], "Commonly misspelled words: A-B");
  EXPECT_EQ(rig.view.entries[22], "My Custom Keys");
}

TEST(TextList, LinesAreKeptAsReadAndFetchedTrimmedThroughTheEndAndRoundAgain) {
  PracticeRig rig;
  // An empty line after the first; blanks around the second; a lone LF stays inside the third.
  rig.dir.write("list11.txt", "first\r\n\r\n  second  \r\nthi\nrd\r\n");
  rig.setUp(11);
  // Only CRLF splits lines. The expected vector starts with an empty entry and keeps the blanks
  // around second, which fetching then trims away.
  EXPECT_EQ(rig.module.listLines, (std::vector<std::string>{"", "first", "  second  ", "thi\nrd"}));

  EXPECT_EQ(rig.view.phrase, "first");
  EXPECT_EQ(rig.view.input, "");
  // The end shows on both lines; the fetch after it starts over with an empty input line.
  const std::pair<const char*, const char*> expected[] = {
      {"second", ""}, {"thi\nrd", ""}, {"<end of List>", "<end of List>"}, {"first", ""}};
  // Each fetch moves one line on: after third comes the end marker on both phrase and input, and
  // the next fetch wraps to first with an empty input.
  for (const auto& [phrase, input] : expected) {
    rig.practice.GetPracticeWord();
    EXPECT_EQ(rig.view.phrase, phrase);
    EXPECT_EQ(rig.view.input, input);
  }
}

TEST(TextList, MissingOrBlankFileShowsEndOfListOnEveryFetch) {
  for (const bool exists : {false, true}) {
    PracticeRig rig;
    if (exists) rig.dir.write("list13.txt", "\r\n\r\n");
    rig.setUp(13);
    // A missing file and a file of blank lines both leave only the single leading entry, so every
    // fetch shows the end marker.
    EXPECT_EQ(rig.module.listLines.size(), 1u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(rig.view.phrase, "<end of List>");
      EXPECT_EQ(rig.view.input, "<end of List>");
      rig.practice.GetPracticeWord();
    }
  }
}

TEST(Bookmarks, LeavingAListStoresItsPositionAndComingBackShowsTheSameLine) {
  PracticeRig rig;
  rig.dir.write("list12.txt", "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n");
  rig.dir.write("list15.txt", "fifteen\r\n");
  rig.select(12);
  // Four fetches from l1 show l5, and leaving stores 4, so a stored n brings back line n+1.
  for (int i = 0; i < 4; ++i) rig.practice.GetPracticeWord();
  ASSERT_EQ(rig.view.phrase, "l5");

  rig.select(15);
  EXPECT_EQ(rig.host.value("BkmList12"), "4");
  EXPECT_EQ(rig.view.phrase, "fifteen");  // nothing stored for 15: its first line

  rig.select(12);
  EXPECT_EQ(rig.view.phrase, "l5");
}

TEST(Bookmarks, StoredPositionsOutsideTheList) {
  struct Case {
    const char* stored;
    const char* first;
    const char* second;
  } cases[] = {
      {"0", "l1", "l2"},
      {"-3", "l1", "l2"},                       // negative counts as 0
      {"2", "l3", "<end of List>"},             // the last line
      {"3", "<end of List>", "l1"},             // at the end: the text was saved shorter since
      {"900", "<end of List>", "l1"},
      {"junk", "l1", "l2"},
  };
  // With three lines, 2 shows l3, and 3 or more lands on the end marker, whose next fetch wraps to
  // l1; negatives and non-numbers start at l1.
  for (const auto& c : cases) {
    PracticeRig rig;
    rig.dir.write("list22.txt", "l1\r\nl2\r\nl3\r\n");
    rig.host.setValue("BkmList22", c.stored);
    rig.setUp(22);
    EXPECT_EQ(rig.view.phrase, c.first) << c.stored;
    rig.practice.GetPracticeWord();
    EXPECT_EQ(rig.view.phrase, c.second) << c.stored;
  }
}

TEST(Bookmarks, LeavingADrillOrTheEndOfAListStoresMinusOne) {
  PracticeRig rig;
  rig.dir.write("list11.txt", "only\r\n");
  rig.select(3);
  rig.select(11);
  EXPECT_EQ(rig.host.value(""), "-1");  // drills keep theirs under the empty name

  rig.practice.GetPracticeWord();  // past the only line: the end
  rig.select(2);
  // Leaving while the end marker shows stores -1, and coming back then shows the first line again.
  EXPECT_EQ(rig.host.value("BkmList11"), "-1");
  rig.select(11);
  EXPECT_EQ(rig.view.phrase, "only");
}

TEST(Bookmarks, CustomKeysKeepTheirPositionAcrossADrill) {
  PracticeRig rig;
  rig.dir.write("list23.txt", "asdf\r\njkl;\r\nqwer\r\n");
  rig.select(23);
  EXPECT_EQ(rig.view.phrase, "asdf");  // nothing stored yet: the first line
  rig.practice.GetPracticeWord();
  ASSERT_EQ(rig.view.phrase, "jkl;");
  rig.select(4);  // a drill stores its own position on leaving
  rig.select(2);
  rig.select(23);
  // One fetch from asdf stored 1, and the drill in between left that value alone.
  EXPECT_EQ(rig.host.value("BkmList23"), "1");
  EXPECT_EQ(rig.view.phrase, "jkl;");
}

TEST(SetUp, DrillAndTextListsPrepareTheWindowDifferently) {
  PracticeRig rig;
  rig.dir.write("list11.txt", "text\r\n");
  rig.state.helpEnabled = true;
  rig.view.hintVisible = false;
  // Drill 1 spans 8 keys from 1, so drawFor gives (4 - 1 + 0.5) / 8 = 0.4375, the middle of key
  // 4's slot.
  rig.random.push(PracticeRig::drawFor(1, 4));
  rig.select(1);
  EXPECT_EQ(rig.view.indicator, "");
  EXPECT_TRUE(rig.view.helpEnabled);
  EXPECT_TRUE(rig.view.hintVisible);
  EXPECT_EQ(rig.state.currentKey, 4);
  EXPECT_EQ(rig.key(4).foreColor(), colors::kYellow);
  EXPECT_EQ(rig.state.fingerText[4], "Left hand \xBB index finger");
  EXPECT_EQ(rig.view.keyboardFocused, 1);

  rig.select(11);
  EXPECT_EQ(rig.view.indicator, " \xBB");
  // A text list disables the help link and hides the hint, but the caption still follows
  // helpEnabled.
  EXPECT_FALSE(rig.view.hintVisible);
  EXPECT_FALSE(rig.view.helpEnabled);
  EXPECT_EQ(rig.view.helpCaption, "Help on");
  EXPECT_EQ(rig.key(4).foreColor(), colors::kButtonText);  // the old target lost its mark

  rig.state.helpEnabled = false;
  rig.select(2);
  EXPECT_EQ(rig.view.helpCaption, "Help off");
  EXPECT_FALSE(rig.view.hintVisible);
  EXPECT_TRUE(rig.view.helpEnabled);
}

TEST(SetUp, LeavingAShiftedSymbolTargetUnmarksItsShiftKey) {
  PracticeRig rig;
  rig.dir.write("list11.txt", "text\r\n");
  // Drill 9 spans 31 keys from 42, so (53 - 42 + 0.5) / 31 draws key 53, which also gets the left
  // Shift label marked.
  rig.random.push(PracticeRig::drawFor(9, 53));  // colon
  rig.select(9);
  ASSERT_EQ(rig.key(kLeftShift).foreColor(), colors::kYellow);
  rig.select(11);
  EXPECT_EQ(rig.key(53).foreColor(), colors::kButtonText);
  EXPECT_EQ(rig.key(kLeftShift).foreColor(), colors::kButtonText);
}

TEST(SetUp, EveryListChangeStartsANewSession) {
  PracticeRig rig;
  rig.select(1);
  rig.state.keyStats.addAttempt(3);
  rig.state.keyStats.addMiss(0);
  rig.clock.timeOfDay = 5000;
  rig.clock.monotonic = 4321.5;
  rig.select(2);  // another drill
  EXPECT_EQ(rig.state.keyStats.attempts(3), 0);
  EXPECT_EQ(rig.state.keyStats.misses(0), 0);
  // The new session takes its start from both clock readings at the moment of the change.
  EXPECT_EQ(rig.state.sessionStart.timeOfDay, 5000);
  EXPECT_EQ(rig.state.sessionStart.monotonic, 4321.5);
  EXPECT_TRUE(rig.state.inputReady);
}

TEST(SetUp, SoundLinkAndThemeFollowTheSwitches) {
  PracticeRig rig;
  rig.state.soundEnabled = false;
  rig.state.themeNumber = 2;
  rig.setUp(1);
  EXPECT_EQ(rig.view.soundCaption, "Sound off");
  ThemeColors white;
  ASSERT_TRUE(GetThemeColors(2, white));
  EXPECT_EQ(rig.view.theme.phraseText, white.phraseText);
  EXPECT_EQ(rig.view.theme.inputText, white.inputText);

  // A theme number without a theme leaves the colours as they are.
  PracticeRig other;
  other.state.soundEnabled = true;
  other.state.themeNumber = 0;
  // Copied before set-up so that theme 0, for which there are no colours, can be shown to change
  // nothing.
  const ThemeColors designed = other.view.theme;
  other.setUp(1);
  EXPECT_EQ(other.view.soundCaption, "Sound on");
  EXPECT_EQ(other.view.theme.inputText, designed.inputText);
  EXPECT_EQ(other.view.theme.strip, designed.strip);
}

TEST(SetUp, ListNumberOutsideTheCatalogueShowsNoLineAndDrawsNoKey) {
  PracticeRig rig;
  // 30 lies past the 23 catalogue entries, so nothing is shown and no random number is used.
  rig.setUp(30);
  EXPECT_EQ(rig.view.phrase, "");
  EXPECT_EQ(rig.random.draws, 0);
  EXPECT_EQ(rig.state.currentKey, 0);
}
