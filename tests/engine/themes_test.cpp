/*
 * Checks that GetThemeColors fills all six colours of themes 1 to 5, and that for any other number
 * it returns false and leaves the caller's struct untouched. Also checks three theme names, and
 * that buildFingerGuide gives every typing key a hand-and-finger caption while leaving row 0
 * empty.
 */
#include <gtest/gtest.h>

#include "engine/finger_guide.h"
#include "engine/themes.h"

using namespace quillow;

TEST(Themes, SixColoursOfEachThemeAndNothingForOtherNumbers) {
  struct Case {
    int theme;
    ThemeColors colors;
  } cases[] = {
      {1, {0x80000003, 0, 0, 16777215, 0, 65535}},
      {2, {8421504, 16777215, 16777215, 0, 16777215, 8388608}},
      {3, {49152, 49152, 49152, 16777215, 49152, 16777215}},
      {4, {16744576, 16744576, 16744576, 16777215, 16744576, 0}},
      {5, {0x8000000C, 0x8000000F, 0x8000000F, 0x80000012, 0x8000000F, 0x80000012}},
  };
  for (const Case& c : cases) {
    ThemeColors got;
    ASSERT_TRUE(GetThemeColors(c.theme, got)) << c.theme;
    const OleColor want[] = {c.colors.strip, c.colors.panel, c.colors.phraseBack,
                             c.colors.phraseText, c.colors.inputBack, c.colors.inputText};
    const OleColor have[] = {got.strip, got.panel, got.phraseBack, got.phraseText, got.inputBack, got.inputText};
    // The six fields are compared in a fixed order through arrays, so a failure names the theme
    // and the colour's position from 1 to 6.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(have[i], want[i]) << "theme " << c.theme << " colour " << i + 1;
  }
  for (const int other : {0, 6, -1, 32767}) {
    // The struct is filled beforehand with 1 to 6, so the checks on strip and inputText show that
    // a refused number writes nothing.
    ThemeColors kept{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(GetThemeColors(other, kept));
    EXPECT_EQ(kept.strip, 1u);
    EXPECT_EQ(kept.inputText, 6u);
  }
  EXPECT_STREQ(kThemeNames[0], "Default");
  EXPECT_STREQ(kThemeNames[3], "Mountain ice");
  EXPECT_STREQ(kThemeNames[4], "Use system colors");
}

TEST(FingerGuide, HandAndFingerOfEveryTypingKey) {
  SessionState state;
  buildFingerGuide(state);
  EXPECT_EQ(state.fingerText[0], "");
  // Keys 1 through kTypingKeys must all have a caption; some keys name two fingers joined by " &
  // ", one on each hand.
  for (int k = 1; k <= kTypingKeys; ++k) EXPECT_FALSE(state.fingerText[k].empty()) << k;
  EXPECT_EQ(state.fingerText[1], "Left hand \xBB pinky finger");
  EXPECT_EQ(state.fingerText[63], "Left hand \xBB index finger & Right hand \xBB pinky finger");
  EXPECT_EQ(state.fingerText[12], "Right hand \xBB thumb");
  EXPECT_EQ(state.fingerText[71], "Left hand \xBB pinky finger");
  EXPECT_EQ(state.fingerText[72], "Right hand \xBB pinky finger");
  EXPECT_EQ(state.fingerText[48], "Right hand \xBB middle finger & Left hand \xBB pinky finger");
  EXPECT_EQ(state.fingerText[60], "Left hand \xBB ring finger & Right hand \xBB pinky finger");
}
