/*
 * Checks the key table that buildKeyTable fills from the fake keyboard: how findKeyIndex turns
 * character codes into key indexes, how the table behaves when cleared and rebuilt, the letter
 * map, colouring outside the table, KeyStats saturation, and the start state and pause of
 * SessionState. Each test builds its own Built, whose build() can run again over the same keyboard
 * labels.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/keytable.h"
#include "engine/session.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using quillow::testing::FakeKeyboard;

namespace {

// Keeps the fake keyboard alive beside the table, since the table holds pointers to its labels;
// letters starts zeroed until build() fills it.
struct Built {
  FakeKeyboard keyboard;
  KeyTable table;
  LetterKeyMap letters{};
  Built() { build(); }
  void build() {
    buildKeyTable(table, letters, [this](std::string_view n) { return keyboard.byName(n); });
  }
};

}  // namespace

TEST(FindKeyIndex, CodesToKeys) {
  Built b;
  struct Case {
    int code;
    int key;
  } cases[] = {
      {97, 1},  {65, 1},  {83, 2},  {115, 2}, {59, 8},   {58, 53},  {13, 11}, {32, 12},
      {9, 71},  {8, 72},  {124, 57}, {92, 42}, {90, 23}, {122, 23}, {126, 58}, {96, 47},
      {10, 0},  {127, 0}, {233, 0}, {0, 0},   {-1, 0},   {256, 0},  {40000, 0},
  };
  // Upper and lower case reach the same key (97 and 65 both give 1), while codes with no key,
  // negatives and anything from 256 up give 0.
  for (const auto& c : cases) EXPECT_EQ(findKeyIndex(b.table, b.letters, c.code), c.key) << c.code;
}

TEST(FindKeyIndex, EveryPrintableCodeHasAKeyAndNoneReachesTheShiftsOrCaps) {
  Built b;
  for (int code = 0; code < 256; ++code) {
    const int k = findKeyIndex(b.table, b.letters, code);
    EXPECT_LE(k, kTypingKeys) << code;
    // Only Backspace, Tab, Enter and the printable range 32..126 have a key; every other code
    // below 256 must give 0.
    const bool typed = code == 8 || code == 9 || code == 13 || (code >= 32 && code <= 126);
    EXPECT_EQ(k != 0, typed) << code;
  }
}

TEST(KeyTable, ReopeningKeepsNinetySixEntriesAndTheSharedContainer) {
  Built b;
  b.table.clear();  // the window closes
  EXPECT_EQ(b.table.count(), 0);
  EXPECT_EQ(findKeyIndex(b.table, b.letters, 97), 0);  // nothing reads labels of a closed window
  b.build();
  b.build();  // building again never doubles the table
  ASSERT_EQ(b.table.count(), kKeyTableSize);
  // Entries 82 and 75 share one label, which is why 96 entries hold only 95 distinct labels below.
  EXPECT_EQ(b.table.item(82), b.table.item(75));
  EXPECT_EQ(b.table.item(83), b.keyboard.byName("lblDollarAnd4"));
  EXPECT_EQ(b.table.item(0), nullptr);
  EXPECT_EQ(b.table.item(97), nullptr);
  std::set<KeyLabel*> distinct;
  for (int k = 1; k <= kKeyTableSize; ++k) distinct.insert(b.table.item(k));
  EXPECT_EQ(distinct.size(), 95u);
}

TEST(KeyTable, LetterRows) {
  Built b;
  const std::string order = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int keys[26] = {1, 27, 25, 3, 15, 4, 9, 10, 20, 5, 6, 7, 29, 28, 21, 22, 13, 16, 2, 17, 19, 26, 14, 24, 18, 23};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(b.letters[i].upper, 65 + i);
    EXPECT_EQ(b.letters[i].key, keys[i]) << order[i];
    EXPECT_EQ(b.letters[i].lower, 97 + i);
  }
}

TEST(KeyTable, ColourOperationsOutsideTheTableDoNothing) {
  Built b;
  b.table.setBackColor(0, colors::kRed);
  b.table.setBackColor(97, colors::kRed);
  b.table.setForeColor(-3, colors::kRed);
  // Indexes 0, 97 and -3 lie outside 1..96, so no label may have recorded a background change.
  for (auto& [name, label] : b.keyboard.labels) EXPECT_TRUE(label->backHistory.empty()) << name;
  b.table.setBackColor(1, colors::kGreen);
  EXPECT_EQ(b.keyboard.labels.at("lblA")->backColor(), colors::kGreen);
  KeyTable empty;
  empty.setForeColor(1, colors::kRed);  // a closed window: harmless
}

TEST(KeyStats, SaturatesAndResets) {
  KeyStats s;
  for (int i = 0; i < 40000; ++i) s.addAttempt(5);
  s.addMiss(5);
  // 40000 attempts stop at 32767, the largest 16-bit signed count, and the miss counter is kept
  // apart.
  EXPECT_EQ(s.attempts(5), 32767);
  EXPECT_EQ(s.misses(5), 1);
  s.addAttempt(0);
  s.addAttempt(73);  // outside the rows: ignored
  s.addMiss(-1);
  EXPECT_EQ(s.attempts(0), 1);
  EXPECT_EQ(s.attempts(73), 0);
  s.reset();
  for (int k = 0; k < KeyStats::kRows; ++k) EXPECT_EQ(s.attempts(k) + s.misses(k), 0);
}

TEST(SessionState, StartValuesAndPause) {
  SessionState s;
  EXPECT_FALSE(s.soundEnabled || s.colorEnabled || s.helpEnabled || s.autoRetrieveEnabled || s.inputReady);
  EXPECT_EQ(s.listNumber + s.themeNumber + s.currentKey + s.targetKey, 0);
  quillow::testing::FakeWaiter waiter;
  bool readyDuring = true;
  waiter.during = [&] { readyDuring = s.inputReady; };
  // pause must clear inputReady for the whole wait and set it again afterwards; the waiter's
  // during hook samples it mid-wait.
  pause(s, waiter, 0.09);
  EXPECT_FALSE(readyDuring);
  EXPECT_TRUE(s.inputReady);
  ASSERT_EQ(waiter.waits.size(), 1u);
  EXPECT_DOUBLE_EQ(waiter.waits[0], 0.09);
  s.setTargetKey(70000);  // stored as a 16-bit property would
  // The expected value goes through the same cast, so the check holds whatever width KeyIndex has.
  EXPECT_EQ(s.targetKey, static_cast<KeyIndex>(70000));
}
