#include "engine/statistics.h"

#include <cmath>

namespace quillow {
namespace {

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
    text += static_cast<char>('0' + 2 * rest);
  }
  return text;
}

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
  return std::to_string(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' + twoDigits(seconds % 60);
}

std::string formatPercent(float ratio) {
  // A float times 10000 is exact in a double, so the rounding sees the value as it was stored.
  const auto hundredths = static_cast<std::int64_t>(std::round(static_cast<double>(ratio) * 10000.0));
  return std::to_string(hundredths / 100) + '.' + twoDigits(std::llabs(hundredths % 100)) + '%';
}

std::string formatSpeed(double value) {
  if (!std::isfinite(value) || value < 0) value = 0;
  const auto hundredths = static_cast<std::int64_t>(std::round(value * 100.0));
  std::string text = hundredths >= 100 ? std::to_string(hundredths / 100) : std::string();
  text += '.';
  if (const std::int64_t decimals = hundredths % 100) {
    text += static_cast<char>('0' + decimals / 10);
    if (decimals % 10) text += static_cast<char>('0' + decimals % 10);
  }
  return text;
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

  if (listNumber < 11) {
    report.session = std::to_string(attempts) + " keys practiced";
  } else {
    report.session = std::to_string(attempts) + " characters; " + words(attempts) + " words";
  }

  // Whole seconds on the monotonic clock: the time of day would go backwards at midnight.
  const double span = now.monotonic - start.monotonic;
  const std::int64_t seconds = span > 0 ? static_cast<std::int64_t>(std::floor(span)) : 0;
  report.elapsed = formatElapsed(seconds);
  report.hits = std::to_string(hits);
  report.misses = std::to_string(misses);

  if (attempts == misses) {
    report.accuracy = "0%";
  } else {
    report.accuracy = formatPercent(static_cast<float>(static_cast<double>(hits) / static_cast<double>(attempts)));
  }
  if (listNumber > 10) {
    const float minutes = static_cast<float>(static_cast<double>(seconds) / 60.0);
    if (minutes != 0.0f) {
      const double speed = (static_cast<double>(attempts) / 5.0) / minutes;
      report.accuracy += " - CWPM: " + formatSpeed(speed);
    }
  }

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
        return label ? label->caption() : std::string();
      },
      start, now);
}

}  // namespace quillow
