#pragma once
// What reached a PulseAudio sink, recorded from its monitor: the sound tests count clicks in it and
// the sound benchmark times them.
#include <chrono>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillow::testing {

using SteadyTime = std::chrono::steady_clock::time_point;

// A click found in a recording: where it starts and how long it stays audible.
struct Click {
  std::size_t onset = 0;   // sample index of the first loud sample
  double lengthMs = 0;     // up to the last loud sample before a gap
  // When the onset was read from the monitor: the moment the sink had mixed it, at the latest.
  SteadyTime at;
};

// Records one source (e.g. "quillow_sink.monitor") of a PulseAudio server as 48 kHz mono
// 16-bit samples, on a thread of its own, from start() until stop() or destruction.
// A sample is timed by the read that delivered it. The latency the server reports for a monitor is
// no help here: a null sink's monitor claims the sink's whole virtual buffer (hundreds of
// milliseconds) although it passes on each block as soon as the sink has mixed it, so the time of
// the read is the closer bound.
class SinkRecorder {
 public:
  static constexpr int kRate = 48000;

  SinkRecorder() = default;
  ~SinkRecorder();
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;

  // Connects and starts recording `source` of `server` (by default the one in PULSE_SERVER), and
  // returns once the monitor delivers in step with the clock; false (with the reason in `error`)
  // when it cannot. A null sink that nobody listened to mixes two seconds at a time and only takes
  // up a shorter period when that block is over: until then a click would surface late or merged
  // with the next, whoever played it.
  bool start(const std::string& source, std::string* error, const std::string& server = {});
  void stop();

  // The clicks recorded so far: loud stretches (above `threshold`) after at least `gapMs` of quiet.
  std::vector<Click> clicks(int threshold = 300, double gapMs = 20) const;
  // The clicks whose onset reached the sink between `from` and `to`.
  std::vector<Click> clicksBetween(SteadyTime from, SteadyTime to) const;
  // Samples recorded so far.
  std::size_t sampleCount() const;

 private:
  void run();
  bool settled(std::chrono::milliseconds window) const;
  SteadyTime readTimeOf(std::size_t sample) const;

  void* simple_ = nullptr;  // pa_simple, kept out of the header
  std::thread thread_;
  bool running_ = false;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  // The time of each read and the number of samples recorded by then.
  std::vector<std::pair<SteadyTime, std::size_t>> reads_;
  std::atomic_bool stop_{false};
};

}  // namespace quillow::testing
