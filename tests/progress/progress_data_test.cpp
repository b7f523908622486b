// The arithmetic behind the Progress window: trend lines, days, the colour scale and the weak keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "progress/progress_data.h"

using namespace quillow;
using namespace quillow::progress;

TEST(ProgressData, LeastSquaresFindsTheLineEvenAtMillisecondsSince1970) {
  // Points on y = 0.5 x - 3 around 2026 in milliseconds: uncentred sums of squares would lose it.
  const double base = 1.8e12, day = 86400000.0;
  std::vector<double> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(base + i * day);
    y.push_back(20.0 + 0.25 * i + (i % 2 == 0 ? 0.5 : -0.5));  // noise that cancels in pairs
  }
  const auto fit = leastSquares(x, y);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->slope * day, 0.25, 0.01);
  EXPECT_NEAR(fit->at(base + 15 * day), 20.0 + 0.25 * 15, 0.1);

  EXPECT_FALSE(leastSquares(std::vector<double>{base}, std::vector<double>{1.0}));
  EXPECT_FALSE(leastSquares(std::vector<double>{base, base}, std::vector<double>{1.0, 2.0}));
}

TEST(ProgressData, EnvelopeKeepsEachSlicesExtremesInOrder) {
  std::vector<Point> points;
  for (int i = 0; i < 10000; ++i) points.push_back({static_cast<double>(i), static_cast<double>((i * 7919) % 1000)});
  points[5003].y = -50;  // a dip inside one slice
  const auto shown = envelope(points, 100);
  ASSERT_LE(shown.size(), 200u);
  ASSERT_GE(shown.size(), 100u);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].x, shown[i].x);
  auto lowest = [](const std::vector<Point>& v) {
    return std::min_element(v.begin(), v.end(), [](Point a, Point b) { return a.y < b.y; })->y;
  };
  EXPECT_EQ(lowest(shown), -50);
  // Each slice of 100 points keeps its own lowest and highest.
  EXPECT_EQ(shown[100].x, 5003);
  // Few points come back as they were.
  const std::vector<Point> few = {{1, 2}, {2, 9}, {3, 1}};
  const auto same = envelope(few, 100);
  ASSERT_EQ(same.size(), 3u);
  EXPECT_EQ(same[1].y, 9);
}

TEST(ProgressData, DaysSumTheirSessionsAndWeighSpeedByPractiseTime) {
  std::vector<StoredSession> stored(4);
  auto set = [&](int i, const char* local, int list, double seconds, int attempts, int misses, double speed) {
    SessionRecord& r = stored[static_cast<std::size_t>(i)].record;
    r.startUtc = 1000 - i;
    r.startLocal = local;
    r.listNumber = list;
    r.listName = list == 2 ? "Drill" : "Words";
    r.durationSeconds = seconds;
    r.attempts = attempts;
    r.misses = misses;
    r.hits = attempts - misses;
    r.speed = speed;
    r.netSpeed = speed / 2;
  };
  // Newest first, as the store gives them.
  set(0, "2026-12-02 08:00:00", 11, 60, 100, 10, 40);
  set(1, "2026-12-01 21:00:00", 11, 180, 300, 0, 20);
  set(2, "2026-12-01 20:00:00", 2, 120, 50, 5, 0);  // a session without speed
  set(3, "2026-12-01 07:00:00", 12, 0.5, 3, 3, 0);
  const SessionHistory h = summarise(std::move(stored));
  ASSERT_EQ(h.rows.size(), 4u);
  EXPECT_EQ(h.rows[0].rank, 0);
  EXPECT_EQ(h.rows[3].rank, 3);
  ASSERT_EQ(h.lists.size(), 3u);
  EXPECT_EQ(h.lists[0].number, 2);
  EXPECT_EQ(h.names.size(), 2u);  // "Words" once for lists 11 and 12

  const auto all = perDay(h.rows, 0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].day, "2026-12-01");
  EXPECT_EQ(all[0].sessions, 3);
  EXPECT_EQ(all[0].attempts, 353);
  EXPECT_EQ(all[0].misses, 8);
  ASSERT_TRUE(all[0].speed);
  EXPECT_DOUBLE_EQ(*all[0].speed, 20.0);  // only the session that has a speed counts
  EXPECT_DOUBLE_EQ(*all[0].netSpeed, 10.0);
  EXPECT_DOUBLE_EQ(all[1].accuracy(), 90.0);

  const auto drills = perDay(h.rows, 2);
  ASSERT_EQ(drills.size(), 1u);
  EXPECT_FALSE(drills[0].speed);
  EXPECT_DOUBLE_EQ(drills[0].accuracy(), 90.0);
}

TEST(ProgressData, ColourScaleRunsFromDarkBlueToYellowAndLightensAllAlong) {
  const Rgb low = sequentialColour(0.0), high = sequentialColour(1.0);
  EXPECT_NEAR(low.r, 68, 4);
  EXPECT_NEAR(low.g, 1, 4);
  EXPECT_NEAR(low.b, 84, 4);
  EXPECT_NEAR(high.r, 253, 4);
  EXPECT_NEAR(high.g, 231, 4);
  EXPECT_NEAR(high.b, 37, 8);
  double previous = -1.0;
  for (int i = 0; i <= 40; ++i) {
    const double l = luminance(sequentialColour(i / 40.0));
    EXPECT_GT(l, previous) << "at " << i / 40.0;
    previous = l;
  }
  // Out of range is clamped, not extrapolated into other colours.
  EXPECT_EQ(luminance(sequentialColour(-3.0)), luminance(low));
  EXPECT_EQ(luminance(sequentialColour(7.0)), luminance(high));
}

TEST(ProgressData, ScaleTopIsTheWorstRateRoundedUpToFivePerCent) {
  struct Case {
    int attempts, misses;
    double top;
  } cases[] = {{0, 0, 0.10}, {100, 1, 0.10}, {100, 15, 0.15}, {100, 16, 0.20}, {3, 3, 1.0}};
  for (const Case& c : cases) {
    std::array<KeyCount, kTypingKeys + 1> keys{};
    keys[5] = {c.attempts, c.misses};
    keys[6] = {10, 0};
    keys[0] = {10, 10};  // keystrokes of no key do not count
    EXPECT_DOUBLE_EQ(heatScaleTop(keys), c.top) << c.misses << "/" << c.attempts;
  }
}

TEST(ProgressData, KeyNamesAndTheCharactersOfTheWeakKeys) {
  EXPECT_EQ(keyName(1), "A");
  EXPECT_EQ(keyName(8), ";");
  EXPECT_EQ(keyName(kSpacebarKey), "Space");
  EXPECT_EQ(keyName(kBackspaceKey), "Backspace");
  EXPECT_EQ(keyName(0), "");
  EXPECT_EQ(keyName(73), "");

  auto weak = [](int key, int misses) {
    WeakKey w;
    w.key = key;
    w.attempts = 10;
    w.misses = misses;
    w.missRate = misses / 10.0;
    return w;
  };
  // Weakest first; Space, Enter, Tab and Backspace have no place in a word, and an unmissed key is
  // not weak.
  const std::vector<WeakKey> ranked = {weak(53, 6), weak(kSpacebarKey, 5), weak(17, 4), weak(kEnterKey, 3),
                                       weak(kTabKey, 3), weak(kBackspaceKey, 2), weak(1, 1), weak(2, 0)};
  EXPECT_EQ(weakCharacters(ranked), ":ta");
  EXPECT_EQ(weakCharacters(std::vector<WeakKey>{weak(2, 0)}), "");
  EXPECT_TRUE(hasLetter(":ta"));
  EXPECT_FALSE(hasLetter(":;9{"));
}
