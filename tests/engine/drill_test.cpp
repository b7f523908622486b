#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/finger_guide.h"
#include "tests/support/practice_rig.h"

using namespace quillow;
using quillow::testing::FakeLabel;
using quillow::testing::PracticeRig;

namespace {

std::set<int> keys(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> s;
  for (const auto& [from, to] : ranges) {
    for (int k = from; k <= to; ++k) s.insert(k);
  }
  return s;
}

}  // namespace

TEST(DrillKeySets, EveryAllowedKeyCanComeUpAndARejectedDrawIsDrawnAgain) {
  struct Drill {
    int list, n, first;
    std::set<int> targets;
  };
  // The keys each drill can make targets, written from the catalogue rather than from the ranges.
  const Drill drills[] = {
      {1, 8, 1, keys({{1, 8}})},
      {2, 12, 1, keys({{1, 10}, {12, 12}})},
      {3, 22, 1, keys({{1, 10}, {12, 22}})},
      {4, 31, 1, keys({{1, 10}, {12, 12}, {23, 31}})},
      {5, 31, 1, keys({{1, 10}, {12, 31}})},
      {6, 10, 32, keys({{32, 41}})},
      {7, 37, 32, keys({{32, 41}, {59, 68}})},
      {8, 41, 1, keys({{1, 41}})},
      {9, 31, 42, keys({{42, 72}})},
      {10, 72, 1, keys({{1, 10}, {12, 70}})},
  };
  for (const Drill& d : drills) {
    PracticeRig rig;
    const int fallback = *d.targets.begin();
    std::set<int> seen;
    for (int k = d.first; k < d.first + d.n; ++k) {
      const int drawsBefore = rig.random.draws;
      rig.random.push(PracticeRig::drawFor(d.list, k));
      rig.random.push(PracticeRig::drawFor(d.list, fallback));
      rig.practice.ChooseNextKey(d.list);
      const bool allowed = d.targets.count(k) > 0;
      EXPECT_EQ(rig.state.currentKey, allowed ? k : fallback) << "list " << d.list << " key " << k;
      EXPECT_EQ(rig.random.draws - drawsBefore, allowed ? 1 : 2) << "list " << d.list << " key " << k;
      EXPECT_EQ(rig.state.targetKey, rig.state.currentKey);
      seen.insert(rig.state.currentKey);
      if (allowed) rig.random.next();  // the unused fallback
    }
    EXPECT_EQ(seen, d.targets) << "list " << d.list;
  }
  // The ends of the unit interval stay inside the range.
  PracticeRig rig;
  rig.random.push(0.0);
  rig.practice.ChooseNextKey(9);
  EXPECT_EQ(rig.state.currentKey, 42);
  rig.random.push(std::nextafter(1.0, 0.0));
  rig.practice.ChooseNextKey(9);
  EXPECT_EQ(rig.state.currentKey, 72);
  // Nothing stops the same key coming up twice.
  rig.aim(9, 72);
  EXPECT_EQ(rig.state.currentKey, 72);
}

TEST(DrillHintBox, PlacedBesideTheKeyOrEndingNearItOnTheRightEdge) {
  PracticeRig rig;
  rig.practice.BuildFingerGuide();
  struct Case {
    int key;
    bool endsNearKey;  // the box ends 22 points right of the key's left edge
    double topOffset;
  } cases[] = {
      {22, false, 14},  // P
      {12, false, 14},  // spacebar: a short hint...
      {45, true, 14},   // ...then ]: its width must be the new one
      {36, false, 4},   // digit 5 sits low on its cap
      {30, false, 4},   // comma: low, but not on the edge
      {8, true, 14},    // semicolon
      {66, true, 14},   // asterisk
      {47, false, 14},  // grave accent, on the left
  };
  for (const Case& c : cases) {
    rig.aim(10, c.key);
    const FakeLabel& label = rig.key(c.key);
    EXPECT_EQ(rig.view.hint, std::string(kFingerTexts[c.key]) + "   ") << c.key;
    EXPECT_DOUBLE_EQ(rig.view.hintTop, label.top() + c.topOffset) << c.key;
    if (c.endsNearKey) {
      EXPECT_DOUBLE_EQ(rig.view.hintLeft + rig.view.hintWidth(), label.left() + 22) << c.key;
    } else {
      EXPECT_DOUBLE_EQ(rig.view.hintLeft, label.left() + 14) << c.key;
    }
  }
  // Enter (list 8) and Backspace (list 9) are on the right edge too.
  for (const auto& [list, key] : {std::pair{8, 11}, std::pair{9, 72}}) {
    rig.aim(list, key);
    EXPECT_DOUBLE_EQ(rig.view.hintLeft + rig.view.hintWidth(), rig.key(key).left() + 22) << key;
  }
  // Hidden or not, the box follows the target.
  rig.view.hintVisible = false;
  rig.aim(10, 1);
  EXPECT_EQ(rig.view.hint, "Left hand \xBB pinky finger   ");
}

TEST(DrillMarks, ShiftedSymbolsMarkTheShiftKeyOfTheOtherHand) {
  struct Case {
    int key;
    int shift;
  } cases[] = {{53, kLeftShift}, {48, kLeftShift}, {70, kLeftShift}, {63, kRightShift},
               {58, kRightShift}, {1, 0},          {51, 0},           {72, 0}};
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.aim(c.key >= 42 ? 9 : 10, c.key);
    EXPECT_EQ(rig.key(c.key).foreColor(), colors::kYellow) << c.key;
    for (const int shift : {kLeftShift, kRightShift}) {
      EXPECT_EQ(rig.key(shift).foreColor(), shift == c.shift ? colors::kYellow : colors::kButtonText)
          << c.key << " shift " << shift;
    }
  }
}

TEST(DrillMarks, CaptionsTakeOnlyFeedbackColoursButTheShiftTakesAny) {
  PracticeRig rig;
  rig.aim(9, 63);  // percent: right Shift
  const OleColor accepted[] = {colors::kWhite, colors::kButtonText, colors::kRed, colors::kYellow,
                               colors::kGreen, colors::kSilver};
  for (const OleColor c : accepted) {
    rig.practice.SetKeyForeColor(63, c);
    EXPECT_EQ(rig.key(63).foreColor(), c);
  }
  for (const OleColor c : {colors::kBlack, colors::kButtonFace, colors::rgb(1, 2, 3)}) {
    rig.practice.SetKeyForeColor(63, c);
    EXPECT_EQ(rig.key(63).foreColor(), colors::kSilver) << c;
    EXPECT_EQ(rig.key(kRightShift).foreColor(), c) << c;
  }
  // Outside the table nothing happens, not even a fault.
  for (const int k : {0, -1, 97, 30000}) rig.practice.SetKeyBackColor(k, colors::kRed);
}

TEST(DrillMarks, EachSymbolOfATwoSymbolCapFlashesTheWholeCap) {
  PracticeRig rig;
  std::map<const FakeLabel*, std::set<int>> capsHit;
  for (int k = 1; k <= kTypingKeys; ++k) {
    std::map<const FakeLabel*, std::size_t> before;
    for (auto& [name, label] : rig.keyboard.labels) before[label.get()] = label->backHistory.size();
    rig.practice.SetKeyBackColor(k, colors::kGreen);
    std::vector<const FakeLabel*> changed;
    for (auto& [name, label] : rig.keyboard.labels) {
      if (label->backHistory.size() != before[label.get()]) changed.push_back(label.get());
    }
    ASSERT_EQ(changed.size(), 1u) << k;
    const std::string tag = changed[0]->tag();
    if (changed[0] != &rig.key(k)) {
      EXPECT_EQ(tag, "115;115") << k;  // a key cap
      capsHit[changed[0]].insert(k);
    }
  }
  // 21 caps, each flashed by exactly its two symbols: one unshifted, one shifted.
  EXPECT_EQ(capsHit.size(), 21u);
  for (const auto& [cap, symbols] : capsHit) {
    ASSERT_EQ(symbols.size(), 2u);
    const int a = *symbols.begin(), b = *symbols.rbegin();
    const std::string tagA = rig.key(a).tag(), tagB = rig.key(b).tag();
    // Each names the other as its partner on the key.
    EXPECT_EQ(tagA.substr(tagA.find(';') + 1), tagB.substr(0, tagB.find(';'))) << a << " " << b;
  }
}

TEST(DrillJudge, HitsAndMissesFlashCountAndSound) {
  struct Case {
    int list, target, typed;
    bool hit;
    int flashed;  // the label whose background flashes; 0 for none
  } cases[] = {
      {1, 1, 'a', true, 1},
      {1, 1, 'A', true, 1},     // Shift and Caps Lock do not matter for letters
      {1, 1, 'S', false, 2},    // the pressed key flashes, the miss counts for A
      {9, 53, ':', true, 94},   // colon: its cap
      {9, 53, ';', false, 94},  // the partner symbol on the same cap is a miss
      {2, 12, ' ', true, 12},
      {1, 1, ' ', false, 12},
      {1, 1, 233, false, 0},    // on no key: no flash, still a miss
      {1, 1, 256, false, 0},    // not even in the code page
      {8, 11, 13, true, 11},    // Enter can be a target in list 8
      {9, 72, 8, true, 72},     // and Backspace in list 9
  };
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.state.soundEnabled = true;
    rig.setUp(c.list);
    rig.state.keyStats.reset();
    rig.aim(c.list, c.target);
    const std::string what = std::to_string(c.target) + "/" + std::to_string(c.typed);

    OleColor flashDuring = 0, spaceForeDuring = 0;
    rig.waiter.during = [&] {
      if (c.flashed) flashDuring = rig.key(c.flashed).backColor();
      spaceForeDuring = rig.key(kSpacebarKey).foreColor();
    };
    std::vector<std::size_t> backBefore;
    for (int k = 1; k <= kKeyTableSize; ++k) backBefore.push_back(rig.key(k).backHistory.size());

    const int drawsBefore = rig.random.draws;
    rig.practice.JudgeDrillKey(c.typed);

    EXPECT_EQ(rig.waiter.waits, std::vector<double>{0.09}) << what;
    EXPECT_EQ(rig.state.keyStats.attempts(c.target), 1) << what;
    EXPECT_EQ(rig.state.keyStats.misses(c.target), c.hit ? 0 : 1) << what;
    ASSERT_EQ(rig.sound.played.size(), 1u) << what;
    EXPECT_EQ(rig.sound.played[0], rig.path(c.hit ? "keyclick.wav" : "missedclick.wav")) << what;
    if (c.flashed) {
      EXPECT_EQ(flashDuring, c.hit ? colors::kGreen : colors::kRed) << what;
      EXPECT_EQ(rig.key(c.flashed).backColor(), colors::kButtonFace) << what;
    }
    for (int k = 1; k <= kKeyTableSize; ++k) {
      if (k == c.flashed || (c.flashed == 75 && k == 82)) continue;
      EXPECT_EQ(rig.key(k).backHistory.size(), backBefore[static_cast<std::size_t>(k - 1)]) << what << " key " << k;
    }
    // The spacebar's caption flashes with it, then returns to the button text colour.
    if (c.flashed == kSpacebarKey) {
      EXPECT_EQ(spaceForeDuring, c.hit ? colors::kGreen : colors::kRed) << what;
    }
    EXPECT_EQ(rig.key(kSpacebarKey).foreColor(), rig.state.targetKey == kSpacebarKey ? colors::kYellow
                                                                                     : colors::kButtonText);
    // Hit or miss, a fresh target is drawn and marked.
    EXPECT_EQ(rig.random.draws, drawsBefore + 1) << what;
    EXPECT_EQ(rig.key(rig.state.targetKey).foreColor(), colors::kYellow) << what;
  }
}

TEST(DrillJudge, TheOldTargetLosesItsMarkAndSoundsFollowTheSwitch) {
  PracticeRig rig;
  rig.state.soundEnabled = false;
  rig.setUp(9);
  rig.aim(9, 63);  // percent, with the right Shift
  rig.random.push(PracticeRig::drawFor(9, 42));
  rig.practice.JudgeDrillKey('5');
  EXPECT_TRUE(rig.sound.played.empty());
  EXPECT_EQ(rig.key(63).foreColor(), colors::kButtonText);
  EXPECT_EQ(rig.key(kRightShift).foreColor(), colors::kButtonText);
  EXPECT_EQ(rig.key(42).foreColor(), colors::kYellow);
  EXPECT_EQ(rig.state.keyStats.misses(63), 1);
  EXPECT_EQ(rig.state.keyStats.attempts(36), 0);  // the pressed key is not counted
}

TEST(DrillJudge, MatchTargetKeyHandsBackBothPartsOfTheTag) {
  PracticeRig rig;
  std::string produced, partner;
  EXPECT_TRUE(rig.practice.MatchTargetKey(58, "58;59", produced, partner));
  EXPECT_EQ(produced, "58");
  EXPECT_EQ(partner, "59");
  EXPECT_FALSE(rig.practice.MatchTargetKey(59, "58;59", produced, partner));
  EXPECT_EQ(rig.state.currentKey, 8);
  EXPECT_FALSE(rig.practice.MatchTargetKey('B', "97;97", produced, partner));
  EXPECT_EQ(rig.state.currentKey, 27);
  EXPECT_FALSE(rig.practice.MatchTargetKey(97, "888", produced, partner));
  EXPECT_EQ(produced, "888");
  EXPECT_EQ(partner, "");
}
