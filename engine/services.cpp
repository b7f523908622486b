/*
 * Supplies the real clock and random generator behind the Clock and RandomSource interfaces. Each
 * comes from a function-local static, so every caller shares one instance, created on first use.
 */
#include "engine/services.h"

#include <chrono>
#include <ctime>
#include <random>

namespace quillow {
namespace {

class SystemClock final : public Clock {
 public:
  int secondsOfDay() const override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local hours, minutes and seconds are folded into seconds since midnight: 13:05:07 gives
    // 46800 + 300 + 7 = 47107.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  }
  double monotonicSeconds() const override {
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only differences between two readings carry
    // meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  std::int64_t unixSeconds() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

class SystemRandom final : public RandomSource {
 public:
  // The seed is the wall clock's tick count, narrowed to the engine's seed type.
  SystemRandom()
      : engine_(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count())) {}
  double next() override { return dist_(engine_); }

 private:
  std::mt19937 engine_;
  std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

RandomSource& systemRandom() {
  static SystemRandom random;
  return random;
}

}  // namespace quillow
