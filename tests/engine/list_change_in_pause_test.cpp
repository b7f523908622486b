#include <gtest/gtest.h>

#include <string>

#include "tests/support/practice_rig.h"

// The feedback pause keeps the window's events flowing, and the list can change then (a turn of
// the mouse wheel over the list is enough). The keystroke whose flash was showing belongs to the
// list that was left: its flash must go, and the new list's session must stand as it was set up.

using namespace quillow;
using quillow::testing::PracticeRig;

namespace {

// Every key in its normal colours, except the drill target and its Shift label, marked yellow.
std::string coloursLeft(PracticeRig& rig, int target) {
  std::string wrong;
  const int shift = (target >= 48 && target <= 50) || (target >= 53 && target <= 57) || (target >= 64 && target <= 70)
                        ? kLeftShift
                        : (target >= 58 && target <= 63 ? kRightShift : 0);
  for (int k = 1; k <= kKeyTableSize; ++k) {
    const OleColor fore = (target && (k == target || k == shift)) ? colors::kYellow : colors::kButtonText;
    if (rig.key(k).foreColor() != fore || rig.key(k).backColor() != colors::kButtonFace) {
      wrong += " " + std::to_string(k);
    }
  }
  return wrong;
}

}  // namespace

TEST(ListChangeDuringPause, TheFlashGoesAndTheNewListKeepsItsSession) {
  struct Case {
    const char* what;
    int from;      // list on display when the key is struck
    int typed;     // the keystroke whose flash is showing
    int to;        // list chosen during the flash
    int newTarget; // the target the new drill draws (0 for a text list)
  } cases[] = {
      {"drill miss, to another drill", 1, 'k', 9, 53},        // new target ':' with its Shift label
      {"drill hit on the spacebar, to a drill", 2, ' ', 5, 12}, // the spacebar again, now as target
      {"text miss on a shifted key, to a drill", 11, ':', 6, 36},
      {"text line finished, to a drill", 11, 'b', 1, 4},
      {"drill miss, to a text list", 3, 'q', 12, 0},
  };
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.dir.write("list11.txt", "ab\r\n");
    rig.dir.write("list12.txt", "second list\r\n");
    rig.state.colorEnabled = true;
    rig.state.autoRetrieveEnabled = true;
    if (c.from <= kLastDrillList) rig.random.push(PracticeRig::drawFor(c.from, c.typed == ' ' ? kSpacebarKey : 1));
    rig.select(c.from);
    if (c.from > kLastDrillList && c.typed == 'b') rig.practice.KeyPress('a');  // 'b' ends the line

    bool changed = false;
    rig.waiter.during = [&] {
      if (changed) return;
      changed = true;
      if (c.newTarget) rig.random.push(PracticeRig::drawFor(c.to, c.newTarget));
      rig.select(c.to);
    };
    rig.practice.KeyPress(c.typed);

    ASSERT_TRUE(changed) << c.what;
    EXPECT_EQ(rig.state.listNumber, c.to) << c.what;
    EXPECT_EQ(coloursLeft(rig, c.newTarget), "") << c.what;
    if (c.newTarget) {
      // No further draw: the target the new list drew is the one on display.
      EXPECT_EQ(rig.state.targetKey, c.newTarget) << c.what;
      EXPECT_EQ(rig.state.currentKey, c.newTarget) << c.what;
      EXPECT_EQ(rig.view.phrase, "") << c.what;
    } else {
      EXPECT_EQ(rig.view.phrase, "second list") << c.what;
      EXPECT_EQ(rig.practice.CurrentRow(), 1) << c.what;
    }
    // The new session counts nothing of the keystroke struck in the old one.
    for (int k = 0; k <= kTypingKeys; ++k) EXPECT_EQ(rig.state.keyStats.attempts(k), 0) << c.what << " key " << k;
    EXPECT_TRUE(rig.state.inputReady) << c.what;
  }
}
