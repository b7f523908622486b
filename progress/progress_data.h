#pragma once
// What the progress window shows, worked out in plain C++ from what the history store returns: the
// compact rows behind the session table and the charts, the per-day totals, the trend lines, the
// heat map's colour scale and the characters of the weakest keys. No Qt here, so the arithmetic is
// tested on its own and the window only draws.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session_record.h"
#include "history/history_store.h"

namespace quillow::progress {

// One stored session as the window needs it: a few dozen bytes instead of the whole record with its
// 73 key counts, so 10,000 sessions stay small.
struct SessionRow {
  std::int64_t id = 0;
  std::int64_t startUtc = 0;
  std::string startLocal;  // "YYYY-MM-DD hh:mm:ss", as the learner saw it
  double durationSeconds = 0.0;
  int listNumber = 0;
  int listName = 0;  // index into SessionHistory::names
  std::int64_t attempts = 0;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
  double speed = 0.0;
  double netSpeed = 0.0;
  // Place in the store's order, 0 the newest. The store orders by UTC start and then by writing, which
  // stays right when the clock was set back; the table's date order is this one, not the text above.
  int rank = 0;

  // Per cent of the attempts that were hits; 0 without attempts.
  double accuracy() const;
};

// A practice list that occurs in the history, with the name its newest session gave it.
struct ListChoice {
  int number = 0;
  std::string name;  // UTF-8
};

struct SessionHistory {
  std::vector<SessionRow> rows;    // newest first
  std::vector<std::string> names;  // list names (UTF-8), each once
  std::vector<ListChoice> lists;   // by list number
};

// Takes the store's sessions (newest first) apart into rows; the records are released as it goes.
SessionHistory summarise(std::vector<StoredSession> sessions);

// The totals of one local calendar day.
struct DayPoint {
  std::string day;  // "YYYY-MM-DD"
  int sessions = 0;
  std::int64_t attempts = 0;
  std::int64_t misses = 0;
  double seconds = 0.0;
  // Duration-weighted means over the day's sessions that have a speed (a session shorter than a
  // second has none); unset when none has.
  std::optional<double> speed;
  std::optional<double> netSpeed;

  double accuracy() const;
};

// The days of the rows of list `list` (0 for every list), oldest first.
std::vector<DayPoint> perDay(std::span<const SessionRow> rows, int list);

// The straight line y = slope * x + intercept closest to the points by least squares; none for fewer
// than two points or when every x is the same.
struct LinearFit {
  double slope = 0.0;
  double intercept = 0.0;
  double at(double x) const { return slope * x + intercept; }
};
std::optional<LinearFit> leastSquares(std::span<const double> x, std::span<const double> y);

// What a line through many points looks like at a given width: the points are cut into `slices`
// equal spans of x and each span keeps its lowest and its highest point, in x order. Ten thousand
// sessions across a chart a thousand pixels wide draw the same outline from two thousand points, at a
// fraction of the cost. `points` are in x order; up to 2 * slices of them come back unchanged.
struct Point {
  double x = 0.0, y = 0.0;
};
std::vector<Point> envelope(std::span<const Point> points, int slices);

// The sequential colour scale of the heat map (viridis: dark blue for none, yellow for the most),
// from a polynomial fit of the scale so no image ships. Lightness rises all along it, so it reads the
// same in grey and with the common colour-vision deficiencies. t is clamped to 0..1.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};
Rgb sequentialColour(double t);
// Relative luminance 0..1 of a colour (sRGB), to pick a readable caption colour.
double luminance(Rgb c);

// The miss rate the top of the heat map's scale stands for: the highest rate among the keys with
// attempts, rounded up to a multiple of 5 %, at least 10 % so a few misses do not look alarming.
double heatScaleTop(const std::array<KeyCount, kTypingKeys + 1>& keys);

// The name of typing key k (1..72) for people: its caption ("A", ";", "Enter"), "Space" for the
// space bar; cp1252. Empty outside 1..72.
std::string keyName(int k);
// The characters to practise for the weakest keys, weakest first: those of the keys missed at least
// once that can stand in a practice word (not Space, Enter, Tab or Backspace); cp1252.
std::string weakCharacters(std::span<const WeakKey> weakest);
// Whether `chars` hold a letter: the practice lines are built of real words, so only a weak letter
// gives something to practise.
bool hasLetter(std::string_view chars);

}  // namespace quillow::progress
