/*
 * Checks how Practice routes keyboard input and link clicks: which KeyPress codes are judged,
 * counted and sounded, how Esc closes and stores settings, and which keystrokes survive the
 * feedback pause. It also covers the sound and help links, what closing stores, how Initialise
 * reopens on the stored list and line, and function keys in KeyDown. The waiter's during hook runs
 * inside each pause, and view.onClose and onProgress let a test act at those moments.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/support/practice_rig.h"

using namespace quillow;
using quillow::testing::FakeLabel;
using quillow::testing::PracticeRig;

namespace {

// Sums attempts over rows 0 through kTypingKeys, so each judged keystroke counts once, whichever
// key it hit.
int totalAttempts(const SessionState& s) {
  int n = 0;
  for (int k = 0; k <= kTypingKeys; ++k) n += s.keyStats.attempts(k);
  return n;
}

// How often each label of the keyboard has been coloured so far.
std::map<const FakeLabel*, std::size_t> colourings(PracticeRig& rig) {
  // Counts both colour histories of each label, so equal maps taken at two moments mean nothing
  // was coloured in between.
  std::map<const FakeLabel*, std::size_t> m;
  for (auto& [name, label] : rig.keyboard.labels) m[label.get()] = label->foreHistory.size() + label->backHistory.size();
  return m;
}

}  // namespace

TEST(KeyRouting, ControlCharactersAreDroppedAndTheRestJudged) {
  struct Case {
    int code;
    bool judged;
  } cases[] = {{0, false},   {1, false},   {7, false},  {11, false}, {12, false}, {14, false},
               {26, false},  {31, false},  {127, false}, {150, false}, {159, false}, {-5, false},
               {8, true},    {9, true},    {10, true},  {13, true},  {32, true},  {126, true},
               {160, true},  {255, true},  {256, true}};
  // Backspace, Tab, LF, Enter and every code from 32 up except 127..159 are judged; other control
  // codes and negatives give no attempt and no sound.
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.state.soundEnabled = true;
    // List 10 is the drill of all keys, so any judged code counts as an attempt there.
    rig.setUp(10);
    rig.practice.KeyPress(c.code);
    EXPECT_EQ(totalAttempts(rig.state), c.judged ? 1 : 0) << c.code;
    EXPECT_EQ(rig.sound.played.size(), c.judged ? 1u : 0u) << c.code;
    EXPECT_EQ(rig.view.closed, 0) << c.code;
  }
}

TEST(KeyRouting, EscClosesStoringTheSettingsAndEmptyingTheKeyTable) {
  PracticeRig rig;
  rig.dir.write("list14.txt", "a\r\nb\r\nc\r\n");
  rig.state.soundEnabled = true;
  rig.select(14);
  rig.practice.KeyPress(13);
  rig.practice.KeyPress(13);  // line 3 on display
  rig.practice.SoundLinkClicked();
  rig.practice.KeyPress(27);
  EXPECT_EQ(rig.view.closed, 1);
  EXPECT_TRUE(rig.practice.closed());
  EXPECT_EQ(rig.module.keyTable.count(), 0);
  EXPECT_EQ(rig.host.value("BkmList14"), "2");
  EXPECT_EQ(rig.host.value("UseSound"), "False");
  EXPECT_EQ(rig.host.value("UseHelp"), "False");  // the switch was off all along
  EXPECT_EQ(rig.host.value("CurrentList"), "14");
  EXPECT_EQ(totalAttempts(rig.state), 0);
}

TEST(KeyRouting, KeystrokesDuringAPauseAreDroppedExceptEnterAndBackspaceInText) {
  // Drill: the second keystroke arrives during the flash of the first.
  {
    PracticeRig rig;
    rig.setUp(1);
    bool readyDuring = true;
    // Runs inside the flash of 'a': it samples inputReady and strikes 's', which must be dropped
    // with no second attempt or wait.
    rig.waiter.during = [&] {
      readyDuring = rig.state.inputReady;
      rig.practice.KeyPress('s');
    };
    rig.practice.KeyPress('a');
    EXPECT_FALSE(readyDuring);
    EXPECT_EQ(totalAttempts(rig.state), 1);
    EXPECT_EQ(rig.waiter.waits.size(), 1u);
    EXPECT_TRUE(rig.state.inputReady);
  }
  // Text: Enter and Backspace move between lines at once; other keys are lost.
  {
    PracticeRig rig;
    rig.dir.write("list11.txt", "ab\r\ncd\r\nef\r\n");
    rig.setUp(11);
    std::vector<int> during = {'b', 13, 13, 8};
    // Feeds one queued code into each pause; 'b' is a plain key and is lost, while the Enters and
    // the Backspace act at once.
    rig.waiter.during = [&] {
      if (during.empty()) return;
      const int code = during.front();
      during.erase(during.begin());
      rig.practice.KeyPress(code);
    };
    rig.practice.KeyPress('a');  // its pause: 'b' lost
    EXPECT_EQ(rig.view.phrase, "ab");
    EXPECT_EQ(rig.view.input, "a");
    rig.practice.KeyPress('x');  // its pause: Enter
    EXPECT_EQ(rig.view.phrase, "cd");
    rig.practice.KeyPress('x');  // Enter
    EXPECT_EQ(rig.view.phrase, "ef");
    rig.practice.KeyPress('x');  // Backspace
    EXPECT_EQ(rig.view.phrase, "cd");
    // Only the four keystrokes struck outside a pause count: 'a' and the three 'x's.
    EXPECT_EQ(totalAttempts(rig.state), 4);
    EXPECT_TRUE(rig.state.inputReady);
  }
}

TEST(KeyRouting, EscDuringAPauseClosesAndTheJudgeFinishesWithoutTouchingLabels) {
  // List 5 is a drill and list 11 a text list; in each, Esc cuts short the pause of the first
  // keystroke.
  for (const int list : {5, 11}) {
    PracticeRig rig;
    rig.dir.write("list11.txt", "ab\r\ncd\r\n");
    rig.state.colorEnabled = true;
    rig.state.autoRetrieveEnabled = true;
    rig.setUp(list);
    std::map<const FakeLabel*, std::size_t> atClose;
    // Takes a snapshot of the colourings right after Close, so any later colouring by the
    // unfinished judge would show as a difference.
    rig.view.onClose = [&] {
      rig.practice.Close();
      atClose = colourings(rig);
    };
    rig.waiter.during = [&] { rig.practice.KeyPress(27); };
    const std::string phraseBefore = rig.view.phrase;
    const std::string hintBefore = rig.view.hint;

    // 'q' misses the text line ab, so lblQ keeps its red flash, and in the drill lblA keeps its
    // green one.
    rig.practice.KeyPress(list == 11 ? 'q' : 'a');

    EXPECT_EQ(rig.view.closed, 1) << list;
    EXPECT_EQ(rig.module.keyTable.count(), 0) << list;
    EXPECT_EQ(colourings(rig), atClose) << list;
    EXPECT_EQ(rig.view.phrase, phraseBefore) << list;
    EXPECT_EQ(rig.view.hint, hintBefore) << list;
    // What was flashed when the window closed stays flashed: nobody restores a closed window.
    EXPECT_EQ(rig.keyboard.byName(list == 11 ? "lblQ" : "lblA")->backColor(),
              list == 11 ? colors::kRed : colors::kGreen)
        << list;
  }
}

TEST(KeyRouting, AltShowsTheStatistics) {
  PracticeRig rig;
  rig.practice.KeyDown(17);
  EXPECT_EQ(rig.view.statisticsShown, 0);
  rig.practice.KeyDown(18);
  EXPECT_EQ(rig.view.statisticsShown, 1);
}

TEST(Links, SoundToggleWorksEverywhereAndTheNextKeystrokeFollowsIt) {
  PracticeRig rig;
  rig.state.soundEnabled = true;
  rig.setUp(1);
  rig.practice.SoundLinkClicked();
  EXPECT_EQ(rig.view.soundCaption, "Sound off");
  EXPECT_FALSE(rig.state.soundEnabled);
  rig.practice.KeyPress('a');
  // With the sound off the judged keystroke plays nothing; once it is back on, the next keystroke
  // plays once.
  EXPECT_TRUE(rig.sound.played.empty());
  rig.practice.SoundLinkClicked();
  EXPECT_EQ(rig.view.soundCaption, "Sound on");
  EXPECT_TRUE(rig.state.soundEnabled);
  rig.practice.KeyPress('a');
  EXPECT_EQ(rig.sound.played.size(), 1u);
}

TEST(Links, HelpToggleShowsTheHintBesideTheCurrentTargetOnlyInDrills) {
  PracticeRig rig;
  rig.dir.write("list11.txt", "text\r\n");
  rig.state.helpEnabled = false;
  rig.select(1);
  ASSERT_FALSE(rig.view.hintVisible);
  const std::string hint = rig.view.hint;
  EXPECT_FALSE(hint.empty());
  rig.practice.HelpLinkClicked();  // "Help off" -> on
  EXPECT_TRUE(rig.view.hintVisible);
  EXPECT_TRUE(rig.state.helpEnabled);
  EXPECT_EQ(rig.view.helpCaption, "Help on");
  // Toggling only shows or hides the hint, and its text for the current target stays the same.
  EXPECT_EQ(rig.view.hint, hint);
  rig.practice.HelpLinkClicked();
  EXPECT_FALSE(rig.view.hintVisible);
  EXPECT_FALSE(rig.state.helpEnabled);
  EXPECT_EQ(rig.view.helpCaption, "Help off");

  // Help off in a drill, then a text list: the click does nothing and the caption is what closing
  // stores.
  rig.select(11);
  // On a text list the help link is disabled, so the click leaves helpEnabled, the caption and the
  // stored UseHelp unchanged.
  rig.practice.HelpLinkClicked();
  EXPECT_EQ(rig.view.helpCaption, "Help off");
  EXPECT_FALSE(rig.state.helpEnabled);
  rig.practice.Close();
  EXPECT_EQ(rig.host.value("UseHelp"), "False");
}

TEST(Links, HelpChoiceSurvivesAWindowOpenedOnATextList) {
  for (const bool help : {false, true}) {
    PracticeRig rig;
    rig.dir.write("list14.txt", "text\r\n");
    rig.host.setValue("UseHelp", help ? "True" : "False");
    rig.state.helpEnabled = help;
    // Even when the first set-up lands on a text list, the caption shows the stored choice and
    // closing writes it back unchanged.
    rig.setUp(14);  // the window's first set-up, on a text list
    EXPECT_FALSE(rig.view.helpEnabled);
    EXPECT_EQ(rig.view.helpCaption, help ? "Help on" : "Help off");
    rig.practice.Close();
    EXPECT_EQ(rig.host.value("UseHelp"), help ? "True" : "False");
  }
}

TEST(Closing, PositionStoredIsZeroAtTheEndOfAListOrInADrill) {
  struct Case {
    int list;
    int enters;
    const char* stored;
    const char* name;
  } cases[] = {{12, 0, "0", "BkmList12"}, {12, 1, "1", "BkmList12"}, {12, 2, "0", "BkmList12"},
               {4, 0, "0", ""}};
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.dir.write("list12.txt", "one\r\ntwo\r\n");
    rig.select(c.list);
    for (int i = 0; i < c.enters; ++i) rig.practice.KeyPress(13);
    rig.practice.Close();
    // Closing stores 0 for a drill (under the empty name) or at the end marker, and the row
    // reached otherwise, where leaving by selection stores -1 in those cases.
    EXPECT_EQ(rig.host.value(c.name), c.stored) << c.list << "/" << c.enters;
    EXPECT_EQ(rig.host.value("CurrentList"), std::to_string(c.list));
  }
}

TEST(Initialisation, OpensOnTheStoredListAndLineAndReopensWithOneKeyTable) {
  PracticeRig rig;
  rig.dir.write("list12.txt", "one\r\ntwo\r\nthree\r\n");
  // Cleared first, so Initialise must rebuild the table and refill the emptied catalogue itself.
  rig.module.keyTable.clear();
  rig.host.setValue("CurrentList", "12");
  rig.host.setValue("BkmList12", "1");
  rig.host.setValue("UseSound", "False");
  rig.view.entries.clear();
  const auto byName = [&](std::string_view n) { return rig.keyboard.byName(n); };

  rig.practice.Initialise(byName);
  EXPECT_EQ(rig.module.keyTable.count(), kKeyTableSize);
  EXPECT_EQ(rig.view.entries.size(), 23u);
  // CurrentList 12 becomes selection index 11, and bookmark 1 shows the second line.
  EXPECT_EQ(rig.view.selected, 11);
  EXPECT_EQ(rig.state.listNumber, 12);
  EXPECT_EQ(rig.view.phrase, "two");
  EXPECT_EQ(rig.host.value("BkmList12"), "1");  // the list change stored what it had just read
  EXPECT_EQ(rig.view.soundCaption, "Sound off");
  EXPECT_EQ(rig.view.keyboardFocused, 1);

  rig.practice.KeyPress(13);
  rig.practice.KeyPress(27);
  ASSERT_TRUE(rig.practice.closed());

  // The next window opens where this one was left.
  quillow::testing::FakeView next;
  // A second window over the same ModuleState: Initialise must leave 96 entries rather than add to
  // them, and it opens on three, one Enter past the stored line two.
  Practice again(rig.module, next, rig.options, {rig.clock, rig.waiter, rig.sound, rig.random});
  next.onSelectionChanged = [&] { again.ListChanged(); };
  again.Initialise(byName);
  EXPECT_EQ(rig.module.keyTable.count(), kKeyTableSize);
  EXPECT_EQ(next.phrase, "three");
  EXPECT_FALSE(again.closed());
}

TEST(Initialisation, AStoredListOutsideTheCatalogueSelectsNothing) {
  PracticeRig rig;
  rig.host.setValue("CurrentList", "30");
  rig.view.entries.clear();
  rig.practice.Initialise([&](std::string_view n) { return rig.keyboard.byName(n); });
  // Stored list 30 has no catalogue entry, so nothing is selected, shown or drawn.
  EXPECT_EQ(rig.view.selected, -1);
  EXPECT_EQ(rig.view.phrase, "");
  EXPECT_EQ(rig.random.draws, 0);
}

TEST(KeyRouting, F1OpensTheGuideAndF2TheProgressWindowAndNoOtherFunctionKeyDoesAnything) {
  PracticeRig rig;
  rig.setUp(12);
  rig.view.selected = 11;
  const std::string phrase = rig.view.phrase;
  // None of these codes may open anything; after them, 112 opens the guide and 113 the progress
  // window, each once.
  for (const int code : {111, 114, 123, 16}) rig.practice.KeyDown(code);
  rig.practice.KeyDown(112);
  rig.practice.KeyDown(113);
  EXPECT_EQ(rig.view.guideShown, 1);
  EXPECT_EQ(rig.view.progressShown, 1);
  EXPECT_EQ(rig.view.statisticsShown, 0);
  // Only looking at the progress leaves the practice where it was.
  EXPECT_EQ(rig.state.listNumber, 12);
  EXPECT_EQ(rig.view.phrase, phrase);
}

TEST(KeyRouting, WeakKeyLinesChosenInTheProgressWindowArePractisedFromTheFirstNewLine) {
  struct Case {
    const char* name;
    int startList;
    bool addLines;
    bool closeMeanwhile;
    int listAfter;
    const char* phraseAfter;  // null: unchanged
  } cases[] = {
      {"from another list", 12, true, false, 23, "weak one"},
      {"already on the custom keys", 23, true, false, 23, "weak one"},
      {"nothing added", 12, false, false, 12, nullptr},
      {"window closed meanwhile", 12, true, true, 12, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PracticeRig rig;
    ASSERT_TRUE(rig.dir.write("list12.txt", "the cat\r\nsat down\r\n"));
    ASSERT_TRUE(rig.dir.write("list23.txt", "old one\r\n\r\nold two\r\n"));
    rig.state.listNumber = static_cast<std::int16_t>(c.startList);
    // The selection is assigned as a field, not through selectListIndex, to match the list set up
    // by hand.
    rig.view.selected = c.startList - 1;
    rig.practice.SetUpList();
    const std::string phrase = rig.view.phrase;
    // Stands in for the progress window's answer: true when lines were added to list 23, possibly
    // after closing the window first.
    rig.view.onProgress = [&] {
      if (c.closeMeanwhile) rig.view.closeWindow();
      if (c.addLines) {
        EXPECT_TRUE(rig.dir.write("list23.txt", "old one\r\n\r\nold two\r\nweak one\r\nweak two\r\n"));
      }
      return c.addLines;
    };
    rig.practice.KeyDown(113);
    EXPECT_EQ(rig.state.listNumber, c.listAfter);
    // Added lines switch to list 23 and show weak one, the first line after the three already in
    // the file, even when 23 was already showing; with nothing added or the window closed, list
    // and phrase stay.
    EXPECT_EQ(rig.view.phrase, c.phraseAfter ? std::string(c.phraseAfter) : phrase);
  }
}
