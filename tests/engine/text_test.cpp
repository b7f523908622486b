#include <gtest/gtest.h>

#include "tests/support/practice_rig.h"

using namespace quillow;
using quillow::testing::PracticeRig;

namespace {

// A text list whose lines are `content`, set up with colour and sound on.
struct TextRig : PracticeRig {
  explicit TextRig(const std::string& content, bool autoRetrieve = false) {
    dir.write("list11.txt", content);
    state.colorEnabled = true;
    state.soundEnabled = true;
    state.autoRetrieveEnabled = autoRetrieve;
    setUp(11);
  }
  void type(const std::string& text) {
    for (const char c : text) practice.KeyPress(static_cast<unsigned char>(c));
  }
  int totalAttempts() const {
    int n = 0;
    for (int k = 0; k <= kTypingKeys; ++k) n += state.keyStats.attempts(k);
    return n;
  }
};

}  // namespace

TEST(TextJudge, SingleKeystrokes) {
  struct Case {
    const char* line;
    const char* typedBefore;
    int typed;
    bool hit;
    int counted;   // the key of the expected character
    int flashed;   // the label that flashes, 0 for none
    int shift;     // a Shift label whose caption flashes too, 0 for none
  } cases[] = {
      {"cat", "", 'c', true, 25, 25, 0},
      {"cat", "c", 'x', false, 1, 24, 0},
      {"cat", "", 'C', false, 25, 25, 0},     // case matters; the pressed C flashes
      {"Art", "", 'A', true, 1, 1, 0},
      {"a b", "a", ' ', true, 12, 12, 0},
      {"a:", "a", ';', false, 53, 94, 0},     // the colon's cap flashes red
      {"a:", "a", ':', true, 53, 94, 0},      // and green for the colon
      {"ab", "a", ':', false, 27, 94, kLeftShift},
      {"cat", "", 233, false, 25, 0, 0},      // pressed character on no key: judged, no flash
      {"\xE9t\xE9", "", 0xE9, true, 0, 0, 0}, // expected character on no key: row 0
  };
  for (const Case& c : cases) {
    TextRig rig(std::string(c.line) + "\r\n");
    rig.view.input = c.typedBefore;
    const std::string what = std::string(c.line) + "/" + std::to_string(c.typed);
    OleColor flashDuring = 0, spaceForeDuring = 0, shiftForeDuring = 0;
    rig.waiter.during = [&] {
      if (c.flashed) flashDuring = rig.key(c.flashed).backColor();
      spaceForeDuring = rig.key(kSpacebarKey).foreColor();
      if (c.shift) shiftForeDuring = rig.key(c.shift).foreColor();
    };

    rig.practice.KeyPress(c.typed);

    EXPECT_EQ(rig.state.keyStats.attempts(c.counted), 1) << what;
    EXPECT_EQ(rig.state.keyStats.misses(c.counted), c.hit ? 0 : 1) << what;
    EXPECT_EQ(rig.totalAttempts(), 1) << what;
    EXPECT_EQ(rig.view.input, std::string(c.typedBefore) + (c.hit ? std::string(1, static_cast<char>(c.typed)) : ""))
        << what;
    ASSERT_EQ(rig.sound.played.size(), 1u) << what;
    EXPECT_EQ(rig.sound.played[0], rig.path(c.hit ? "keyclick.wav" : "missedclick.wav")) << what;
    const OleColor flash = c.hit ? colors::kGreen : colors::kRed;
    if (c.flashed) {
      EXPECT_EQ(flashDuring, flash) << what;
      EXPECT_EQ(rig.key(c.flashed).backColor(), colors::kButtonFace) << what;
    }
    if (c.flashed == kSpacebarKey) {
      EXPECT_EQ(spaceForeDuring, flash) << what;
    }
    if (c.shift) {
      EXPECT_EQ(shiftForeDuring, flash) << what;
      EXPECT_EQ(rig.key(c.shift).foreColor(), colors::kButtonText) << what;
    }
    EXPECT_TRUE(rig.state.inputReady) << what;
  }
}

TEST(TextJudge, WithoutColourFeedbackNothingFlashesButTheRestWorks) {
  TextRig rig("cat\r\n");
  rig.state.colorEnabled = false;
  rig.type("cx");
  EXPECT_EQ(rig.view.input, "c");
  EXPECT_EQ(rig.state.keyStats.misses(1), 1);
  EXPECT_EQ(rig.sound.played.size(), 2u);
  for (const int k : {24, 25}) {
    for (const OleColor c : rig.key(k).backHistory) EXPECT_EQ(c, colors::kButtonFace) << k;
    for (const OleColor c : rig.key(k).foreHistory) EXPECT_NE(c, colors::kRed) << k;
  }
  // The colours are restored all the same, in case the switch changed during a flash.
  EXPECT_FALSE(rig.key(24).backHistory.empty());
}

TEST(TextJudge, TheLastCharacterHoldsLongerAndAutomaticModeFetchesTheNextLine) {
  TextRig rig("ab\r\ncd\r\n", /*autoRetrieve=*/true);
  rig.type("a");
  EXPECT_EQ(rig.waiter.waits, std::vector<double>{0.05});
  rig.type("b");
  EXPECT_EQ(rig.waiter.waits, (std::vector<double>{0.05, 0.05, 0.05}));
  EXPECT_EQ(rig.view.phrase, "cd");
  EXPECT_EQ(rig.view.input, "");
}

TEST(TextJudge, EnterModeIgnoresKeystrokesOnACompleteLineUntilEnter) {
  TextRig rig("ab\r\ncdef\r\nlast\r\n");
  rig.type("abxy");
  EXPECT_EQ(rig.view.phrase, "ab");
  EXPECT_EQ(rig.view.input, "ab");
  EXPECT_EQ(rig.totalAttempts(), 2);
  EXPECT_EQ(rig.sound.played.size(), 2u);

  rig.practice.KeyPress(13);
  EXPECT_EQ(rig.view.phrase, "cdef");
  rig.type("c");
  rig.practice.KeyPress(13);  // mid-line: moves on, the rest is not counted
  EXPECT_EQ(rig.view.phrase, "last");
  EXPECT_EQ(rig.view.input, "");
  EXPECT_EQ(rig.totalAttempts(), 3);
}

TEST(TextJudge, BackspaceShowsThePreviousLine) {
  TextRig rig("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n");
  for (int i = 0; i < 4; ++i) rig.practice.KeyPress(13);
  ASSERT_EQ(rig.view.phrase, "l5");
  rig.type("l");
  rig.practice.KeyPress(8);
  EXPECT_EQ(rig.view.phrase, "l4");
  EXPECT_EQ(rig.view.input, "");
  for (int i = 0; i < 3; ++i) rig.practice.KeyPress(8);
  EXPECT_EQ(rig.view.phrase, "l1");
  rig.practice.KeyPress(8);  // on line 1: line 1 again
  EXPECT_EQ(rig.view.phrase, "l1");
  EXPECT_EQ(rig.totalAttempts(), 1);

  for (int i = 0; i < 5; ++i) rig.practice.KeyPress(13);
  ASSERT_EQ(rig.view.phrase, "<end of List>");
  rig.practice.KeyPress(8);  // from the end: line 1
  EXPECT_EQ(rig.view.phrase, "l1");
}

TEST(TextJudge, EndOfListIsNotJudgedAndTheFirstKeystrokeStartsOverInAutomaticMode) {
  TextRig rig("only\r\n", /*autoRetrieve=*/true);
  rig.practice.KeyPress(13);
  ASSERT_EQ(rig.view.phrase, "<end of List>");
  rig.type("<");
  EXPECT_EQ(rig.totalAttempts(), 0);
  EXPECT_TRUE(rig.sound.played.empty());
  EXPECT_EQ(rig.view.phrase, "only");
  EXPECT_EQ(rig.view.input, "");
}

TEST(TextJudge, StoredTrailingBlanksAreJudgedAgainstNoCharacter) {
  struct Case {
    const char* stored;
    bool autoRetrieve;
    const char* typed;
    const char* input;
    const char* phrase;
    int row0Attempts, row0Misses;
  } cases[] = {
      // One trailing blank: repeating the last character completes the stored length.
      {"ab \r\nnext\r\n", false, "abbb", "abb", "ab", 1, 0},
      {"ab \r\nnext\r\n", false, "abx", "ab", "ab", 1, 1},
      // Two: the input never reaches the stored length, so every further keystroke misses nothing.
      {"ab  \r\nnext\r\n", false, "abbxq", "ab", "ab", 3, 3},
      // Automatic mode moves on once the visible line is typed.
      {"ab  \r\nnext\r\n", true, "ab", "", "next", 0, 0},
  };
  for (const Case& c : cases) {
    TextRig rig(c.stored, c.autoRetrieve);
    rig.type(c.typed);
    EXPECT_EQ(rig.view.input, c.input) << c.typed;
    EXPECT_EQ(rig.view.phrase, c.phrase) << c.typed;
    EXPECT_EQ(rig.state.keyStats.attempts(0), c.row0Attempts) << c.typed;
    EXPECT_EQ(rig.state.keyStats.misses(0), c.row0Misses) << c.typed;
  }
}
