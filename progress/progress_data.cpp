/*
 * Turns the store's sessions into compact rows and derives from them what the progress window
 * plots: per-day totals with duration-weighted speeds, least-squares trend lines, a thinned
 * outline of long series, the heat map's colours and scale top, and the names and characters of
 * weak keys. summarise runs first, and its SessionHistory rows are the input that perDay and the
 * window's charts work from. The functions keep no state between calls, so they can be called in
 * any order.
 */
#include "progress/progress_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/key_layout.h"
#include "history/weak_practice.h"

namespace quillow::progress {
namespace {

// A zero or negative whole gives 0 instead of a NaN or an infinity, so a session without attempts
// shows 0 % accuracy.
double percent(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

double SessionRow::accuracy() const { return percent(hits, attempts); }
// DayPoint keeps no hit count, so the hits are taken as attempts minus misses.
double DayPoint::accuracy() const { return percent(attempts - misses, attempts); }

SessionHistory summarise(std::vector<StoredSession> sessions) {
  SessionHistory h;
  h.rows.reserve(sessions.size());
  // Maps each list name to its place in h.names, so a row stores an int and a name shared by
  // thousands of sessions is kept once.
  std::unordered_map<std::string, int> nameIndex;
  // std::map keeps the lists sorted by number; try_emplace keeps the first name seen, which is the
  // newest because the input is newest first.
  std::map<int, std::string> listNames;  // the first seen is the newest
  int rank = 0;
  for (StoredSession& s : sessions) {
    SessionRecord& r = s.record;
    // try_emplace leaves an existing entry alone, so it->second is the name's index whether the
    // name is new or not.
    auto [it, added] = nameIndex.try_emplace(r.listName, static_cast<int>(h.names.size()));
    if (added) h.names.push_back(r.listName);
    listNames.try_emplace(r.listNumber, r.listName);
    // startLocal is moved out of the record; rank counts up from 0 in input order, so it is unique
    // per row.
    h.rows.push_back(SessionRow{s.id, r.startUtc, std::move(r.startLocal), r.durationSeconds,
                                r.listNumber, it->second, r.attempts, r.hits, r.misses, r.speed,
                                r.netSpeed, rank++});
  }
  for (auto& [number, name] : listNames) h.lists.push_back({number, std::move(name)});
  return h;
}

std::vector<DayPoint> perDay(std::span<const SessionRow> rows, int list) {
  struct Sums {
    DayPoint point;
    double speedSeconds = 0.0, speedSum = 0.0, netSum = 0.0;
  };
  std::map<std::string, Sums, std::less<>> days;  // "YYYY-MM-DD" sorts by date
  for (const SessionRow& r : rows) {
    // List 0 takes the rows of every list.
    if (list != 0 && r.listNumber != list) continue;
    // The first ten characters are the date part of startLocal; a shorter string becomes its own
    // day.
    const std::string day = r.startLocal.substr(0, 10);
    Sums& d = days[day];
    d.point.day = day;
    ++d.point.sessions;
    d.point.attempts += r.attempts;
    d.point.misses += r.misses;
    d.point.seconds += r.durationSeconds;
    // Sessions without a speed still add to attempts and seconds but not to the mean. For example,
    // 60 s at 40 wpm and 30 s at 20 wpm give (2400 + 600) / 90 = 33.3 wpm.
    if (r.speed > 0.0 && r.durationSeconds > 0.0) {
      d.speedSeconds += r.durationSeconds;
      d.speedSum += r.speed * r.durationSeconds;
      d.netSum += r.netSpeed * r.durationSeconds;
    }
  }
  std::vector<DayPoint> out;
  out.reserve(days.size());
  for (auto& [day, d] : days) {
    // A day whose sessions all lack a speed leaves speed and netSpeed unset.
    if (d.speedSeconds > 0.0) {
      d.point.speed = d.speedSum / d.speedSeconds;
      d.point.netSpeed = d.netSum / d.speedSeconds;
    }
    out.push_back(std::move(d.point));
  }
  return out;
}

std::optional<LinearFit> leastSquares(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 2) return std::nullopt;
  // Centred on the means: x may be milliseconds since 1970, whose squares would swallow the spread.
  double mx = 0.0, my = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] - mx;
    sxx += dx * dx;
    sxy += dx * (y[i] - my);
  }
  // Also catches a NaN sum; an sxx of 0 means every x is equal.
  if (!(sxx > 0.0)) return std::nullopt;
  LinearFit fit;
  fit.slope = sxy / sxx;
  // The intercept is back in the raw x units, so at() takes x as given. For example, (0,1), (1,3),
  // (2,5) give means 1 and 3, sxx 2, sxy 4, slope 2, intercept 1.
  fit.intercept = my - fit.slope * mx;
  return fit;
}

std::vector<Point> envelope(std::span<const Point> points, int slices) {
  // Short inputs come back as a copy, unthinned.
  if (slices < 1 || points.size() <= 2 * static_cast<std::size_t>(slices)) {
    return {points.begin(), points.end()};
  }
  const double x0 = points.front().x, span = points.back().x - x0;
  std::vector<Point> out;
  out.reserve(2 * static_cast<std::size_t>(slices));
  std::size_t i = 0;
  while (i < points.size()) {
    const auto slice = [&](const Point& p) {
      // The index is capped at slices - 1 so the last point lands in the last slice. For example,
      // with x0 0, span 100 and 10 slices, x 37 gives slice 3, while x 100 gives 10, capped to 9.
      return span > 0 ? std::min(slices - 1, static_cast<int>((p.x - x0) / span * slices)) : 0;
    };
    const int current = slice(points[i]);
    std::size_t low = i, high = i;
    // Relies on x order, so each slice is one run of points; the first pass always matches, so i
    // always advances.
    for (; i < points.size() && slice(points[i]) == current; ++i) {
      if (points[i].y < points[low].y) low = i;
      if (points[i].y > points[high].y) high = i;
    }
    // The lower index goes first to keep x order; a slice whose lowest and highest are the same
    // point adds it once.
    out.push_back(points[std::min(low, high)]);
    if (low != high) out.push_back(points[std::max(low, high)]);
  }
  return out;
}

Rgb sequentialColour(double t) {
  if (!(t > 0.0)) t = 0.0;  // NaN too
  if (t > 1.0) t = 1.0;
  // Sixth-degree polynomial fit of viridis per channel, constant term first.
  static constexpr double c[7][3] = {
      {0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
      {0.1050930431085774, 1.404613529898575, 1.384590162594685},
      {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
      {-4.634230498983486, -5.799100973351585, -19.33244095627987},
      {6.228269936347081, 14.17993336680509, 56.69055260068105},
      {4.776384997670288, -13.74514537774601, -65.35303263337234},
      {-5.435455855934631, 4.645852612178535, 26.3124352495832},
  };
  double ch[3];
  for (int j = 0; j < 3; ++j) {
    // Horner's scheme from the highest coefficient; the clamp catches where the polynomial
    // overshoots 0..1.
    double v = c[6][j];
    for (int i = 5; i >= 0; --i) v = v * t + c[i][j];
    ch[j] = std::clamp(v, 0.0, 1.0);
  }
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255.0)); };
  return {byte(ch[0]), byte(ch[1]), byte(ch[2])};
}

double luminance(Rgb c) {
  auto linear = [](std::uint8_t v) {
    const double s = v / 255.0;
    // The standard sRGB transfer function, then the Rec. 709 channel weights.
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double heatScaleTop(const std::array<KeyCount, kTypingKeys + 1>& keys) {
  double highest = 0.0;
  for (int k = 1; k <= kTypingKeys; ++k) {
    if (keys[k].attempts > 0) {
      highest = std::max(highest, static_cast<double>(keys[k].misses) / keys[k].attempts);
    }
  }
  // A small margin keeps a rate of exactly 15 % at 15 % instead of rounding it up to 20 %.
  const double top = std::ceil(highest * 20.0 - 1e-9) / 20.0;
  // For example, a highest rate of 0.23 gives ceil(4.6) / 20 = 0.25; 0.07 gives 0.10; no attempts
  // at all gives 0, raised to 0.10.
  return std::clamp(top, 0.10, 1.0);
}

std::string keyName(int k) {
  if (k < 1 || k > kTypingKeys) return {};
  if (k == kSpacebarKey) return "Space";
  const keyboard::LayoutElement* e = keyboard::keyElement(k);
  // A key absent from the layout table gets an empty name.
  return e == nullptr ? std::string() : std::string(trimmed(e->caption));
}

std::string weakCharacters(std::span<const WeakKey> weakest) {
  std::vector<int> missed;
  for (const WeakKey& w : weakest) {
    // Keys never missed are dropped; the others keep their weakest-first order.
    if (w.misses > 0) missed.push_back(w.key);
  }
  // The practice's own rule for what a key stands for, so the two never disagree.
  return keyCharacters(missed);
}

bool hasLetter(std::string_view chars) {
  // Only ASCII letters count, so a cp1252 letter outside a..z and A..Z does not.
  return std::any_of(chars.begin(), chars.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace quillow::progress
