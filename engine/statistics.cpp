/*
 * Builds the statistics window's report and the history record from the per-key counters.
 * FillStatistics sums keys 1..72 in 64 bits and collects the captions of keys missed in at least
 * three quarters of their attempts. It then formats the totals, elapsed time, accuracy and, for
 * text lists, speed through the local helpers. The KeyTable overload only adapts labels into a
 * caption function. MakeSessionRecord reuses sessionSeconds and wordsPerMinute, so the history's
 * speeds match the report's.
 */
#include "engine/statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/lists.h"
#include "platform/codepage.h"

namespace quillow {
namespace {

// Only spaces are stripped, not tabs; an empty or all-blank string gives an empty view.
std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string twoDigits(std::int64_t n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Five characters count as a word; n / 5 has at most one decimal, written only when there is one.
std::string words(std::int64_t characters) {
  std::string text = std::to_string(characters / 5);
  if (const std::int64_t rest = characters % 5) {
    text += '.';
    // Each leftover character is two tenths of a word: 13 characters give "2" with rest 3, so
    // "2.6".
    text += static_cast<char>('0' + 2 * rest);
  }
  return text;
}

// value x 10^decimals, rounded half away from zero on the number's shortest decimal form, the
// digits a user would see for it: 0.04375 rounds up to 0.0438 although its nearest float lies just
// below. Negative, non-finite and absurdly large values count as 0.
template <typename Real>
std::int64_t roundedDecimal(Real value, int decimals) {
  if (!(value >= 0) || value > static_cast<Real>(1e12)) return 0;
  char buf[128];
  // Fixed format without a precision writes the shortest digits that read back as the same value,
  // and the rounding works on those digits.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  std::int64_t units = 0;
  for (const char c : whole) units = units * 10 + (c - '0');
  // Digits past the end of the fraction count as 0: with 4 decimals, "0.5" gives 5000.
  for (int i = 0; i < decimals; ++i) {
    const auto at = static_cast<std::size_t>(i);
    units = units * 10 + (at < fraction.size() ? fraction[at] - '0' : 0);
  }
  const auto next = static_cast<std::size_t>(decimals);
  // Only the first dropped digit decides. 0.04375 with 4 decimals collects 0, 4, 3, 7 into 437,
  // then sees '5' and returns 438.
  if (next < fraction.size() && fraction[next] >= '5') ++units;
  return units;
}

// These are display names, each with its trailing blank, for captions that begin with a quote,
// backtick or curly bracket. nullptr sends the caller back to the caption itself.
const char* displayName(char first) {
  switch (first) {
    case '"': return "Double Quote ";
    case '\'': case '`': return "Single Quote ";
    case '{': return "Left Curly Bracket ";
    case '}': return "Right Curly Bracket ";
    default: return nullptr;
  }
}

}  // namespace

std::string formatElapsed(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Hours are not capped: 90061 seconds gives "25:01:01".
  return std::to_string(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' + twoDigits(seconds % 60);
}

std::string formatPercent(float ratio) {
  // x100 and two decimals: four decimals of the ratio.
  const std::int64_t hundredths = roundedDecimal(ratio, 4);
  // Four decimals of the ratio are hundredths of a percent: 0.5 becomes 5000 and prints "50.00%".
  return std::to_string(hundredths / 100) + '.' + twoDigits(hundredths % 100) + '%';
}

std::string formatSpeed(double value) {
  const std::int64_t hundredths = roundedDecimal(value, 2);
  // Hundredths below 100 leave the whole part empty rather than "0", and a zero second decimal is
  // dropped: 3.40 gives 340 and prints "3.4".
  std::string text = hundredths >= 100 ? std::to_string(hundredths / 100) : std::string();
  text += '.';
  if (const std::int64_t decimals = hundredths % 100) {
    text += static_cast<char>('0' + decimals / 10);
    if (decimals % 10) text += static_cast<char>('0' + decimals % 10);
  }
  return text;
}

std::int64_t sessionSeconds(const SessionClock& start, const SessionClock& now) {
  // Whole seconds on the monotonic clock: the time of day would go backwards at midnight.
  const double span = now.monotonic - start.monotonic;
  return span > 0 ? static_cast<std::int64_t>(std::floor(span)) : 0;
}

double wordsPerMinute(std::int64_t characters, std::int64_t seconds) {
  // The minutes are single precision, as the report has always divided by them.
  const float minutes = static_cast<float>(static_cast<double>(seconds) / 60.0);
  // Zero seconds gives zero minutes, and so a speed of 0 instead of a division by zero.
  if (minutes == 0.0f) return 0.0;
  return (static_cast<double>(characters) / 5.0) / minutes;
}

std::optional<SessionRecord> MakeSessionRecord(const KeyStats& stats, int listNumber, const SessionClock& start,
                                               const SessionClock& now) {
  SessionRecord record;
  for (int k = 0; k <= kTypingKeys; ++k) {
    const auto at = static_cast<std::size_t>(k);
    record.keys[at] = {stats.attempts(k), stats.misses(k)};
    // The totals are the report's: row 0 (characters of no key) is kept but not counted.
    if (k == 0) continue;
    record.attempts += stats.attempts(k);
    record.misses += stats.misses(k);
  }
  // A session with no judged keystroke on keys 1..72 yields no record, even when row 0 holds
  // counts.
  if (record.attempts == 0) return std::nullopt;
  record.hits = record.attempts - record.misses;

  const std::int64_t seconds = sessionSeconds(start, now);
  // The duration keeps its fraction, while both speeds divide by whole seconds, as the report's
  // CWPM does.
  record.durationSeconds = std::max(0.0, now.monotonic - start.monotonic);
  record.speed = wordsPerMinute(record.attempts, seconds);
  record.netSpeed = wordsPerMinute(record.hits, seconds);

  record.startUtc = start.unixTime;
  const auto t = static_cast<std::time_t>(start.unixTime);
  std::tm local{};
  char text[32];
  // If the conversion or the formatting fails, startLocal stays empty while startUtc is still
  // filled.
  if (localtime_r(&t, &local) != nullptr && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0) {
    record.startLocal = text;
  }
  record.listNumber = listNumber;
  if (listNumber >= 1 && listNumber <= kListCount) {
    record.listName = cp1252::toUtf8(kListNames[static_cast<std::size_t>(listNumber - 1)]);
  }
  return record;
}

StatisticsReport FillStatistics(const KeyStats& stats, int listNumber, const KeyCaption& caption,
                                const SessionClock& start, const SessionClock& now) {
  StatisticsReport report;
  // Wide totals: the per-key counters stop at 32767, but their sum must not wrap.
  std::int64_t attempts = 0;
  std::int64_t misses = 0;
  for (int k = 1; k <= kTypingKeys; ++k) {
    const int a = stats.attempts(k);
    const int m = stats.misses(k);
    attempts += a;
    misses += m;
    // Missed in at least three quarters of its attempts.
    if (a > 0 && static_cast<double>(m) / a * 100.0 >= 75.0) {
      const std::string captionText = caption ? caption(k) : std::string();
      const std::string_view trimmed = trimBlanks(captionText);
      // An empty trimmed caption takes the else branch and adds only a blank to the names.
      if (const char* name = trimmed.empty() ? nullptr : displayName(trimmed.front())) {
        report.problemKeyNames += name;
      } else {
        report.problemKeyNames.append(trimmed);
        report.problemKeyNames += ' ';
      }
      if (trimmed != "SPACEBAR") report.problemKeyChars.append(trimmed);
    }
  }
  const std::int64_t hits = attempts - misses;

  // Lists before kFirstTextList count keys; text lists count characters and five-character words.
  if (listNumber < kFirstTextList) {
    report.session = std::to_string(attempts) + " keys practiced";
  } else {
    report.session = std::to_string(attempts) + " characters; " + words(attempts) + " words";
  }

  const std::int64_t seconds = sessionSeconds(start, now);
  report.elapsed = formatElapsed(seconds);
  report.hits = std::to_string(hits);
  report.misses = std::to_string(misses);

  // This branch also covers zero attempts, so the division below never divides by 0.
  if (attempts == misses) {
    report.accuracy = "0%";
  } else {
    // The ratio is narrowed to float first, so the rounding works on the float's shortest form.
    report.accuracy = formatPercent(static_cast<float>(static_cast<double>(hits) / static_cast<double>(attempts)));
  }
  if (listNumber >= kFirstTextList && seconds > 0) {
    report.accuracy += " - CWPM: " + formatSpeed(wordsPerMinute(attempts, seconds));
  }

  // Order matters: zero attempts overrides the accuracy verdict, and problem keys override both.
  report.summary = report.accuracy.find("100.00%") != std::string::npos ? "Perfect so far" : "Doing well";
  if (attempts == 0) report.summary = "No data to analyze";
  report.showProblemKeysButton = !report.problemKeyNames.empty();
  if (report.showProblemKeysButton) report.summary = "Problem Keys:\r\r" + report.problemKeyNames;
  return report;
}

StatisticsReport FillStatistics(const KeyStats& stats, int listNumber, const KeyTable& keys,
                                const SessionClock& start, const SessionClock& now) {
  return FillStatistics(
      stats, listNumber,
      [&keys](int k) {
        const KeyLabel* label = keys.item(k);
        // A key with no label gives an empty caption.
        return label ? label->caption() : std::string();
      },
      start, now);
}

}  // namespace quillow
