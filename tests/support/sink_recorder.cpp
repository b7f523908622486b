/*
 * Records a PulseAudio source on a thread of its own into one growing sample buffer, logging with
 * each read its time and the running sample count. start opens the stream, starts run, then waits
 * until settled finds three windows in a row in step with the clock; stop ends the thread before
 * freeing the stream. clicks scans the samples for loud stretches separated by quiet and times
 * each onset by the read that delivered it. mutex_ guards the samples and the read log shared by
 * the thread and callers.
 */
#include "sink_recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstdlib>

namespace quillow::testing {

SinkRecorder::~SinkRecorder() { stop(); }

bool SinkRecorder::start(const std::string& source, std::string* error, const std::string& server) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
  // Small fragments: each read arrives about 5 ms after its last sample reached the sink.
  pa_buffer_attr attr;
  // Minus one leaves these to the server; only fragsize is set, 5 ms of 48 kHz mono 16-bit samples
  // being 480 bytes.
  attr.maxlength = std::uint32_t(-1);
  attr.tlength = std::uint32_t(-1);
  attr.prebuf = std::uint32_t(-1);
  attr.minreq = std::uint32_t(-1);
  attr.fragsize = std::uint32_t(pa_usec_to_bytes(5 * PA_USEC_PER_MSEC, &spec));
  int code = 0;
  // An empty server name passes null, which picks the default server.
  pa_simple* s = pa_simple_new(server.empty() ? nullptr : server.c_str(), "Quillow tests", PA_STREAM_RECORD, source.c_str(), "sink monitor",
                               &spec, nullptr, &attr, &code);
  if (s == nullptr) {
    if (error != nullptr) *error = pa_strerror(code);
    return false;
  }
  simple_ = s;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { run(); });
  // In step: the last 200 ms of wall time brought 200 ms of sound, give or take a read.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int inStep = 0;
  while (inStep < 3) {
    if (std::chrono::steady_clock::now() > giveUp) {
      if (error != nullptr) *error = "the monitor does not deliver in step with the clock";
      stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One window out of step sets the count back to zero, so three checks 50 ms apart must pass in
    // a row.
    inStep = settled(std::chrono::milliseconds(200)) ? inStep + 1 : 0;
  }
  return true;
}

bool SinkRecorder::settled(std::chrono::milliseconds window) const {
  std::lock_guard lock(mutex_);
  const SteadyTime now = std::chrono::steady_clock::now();
  // Until a read older than the window exists, the recording does not span the whole window.
  if (reads_.empty() || reads_.front().first > now - window) return false;
  const auto first = std::lower_bound(reads_.begin(), reads_.end(), now - window,
                                      [](const auto& read, SteadyTime t) { return read.first < t; });
  // Samples after the last read before the window cover the window: 200 ms is 9,600 samples, and
  // 9,120 to 10,080 pass the 15 ms tolerance.
  const std::size_t before = first == reads_.begin() ? 0 : std::prev(first)->second;
  const double ms = double(samples_.size() - before) * 1000.0 / kRate;
  return std::abs(ms - double(window.count())) <= 15;
}

void SinkRecorder::stop() {
  if (!running_) return;
  stop_ = true;
  // stop_ is checked after each read, so the join waits for at most one 5 ms read.
  thread_.join();
  pa_simple_free(static_cast<pa_simple*>(simple_));
  simple_ = nullptr;
  running_ = false;
}

void SinkRecorder::run() {
  auto* s = static_cast<pa_simple*>(simple_);
  std::int16_t buffer[kRate / 200];  // 5 ms
  while (!stop_) {
    int code = 0;
    if (pa_simple_read(s, buffer, sizeof buffer, &code) < 0) return;  // the server went away
    const SteadyTime now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), std::begin(buffer), std::end(buffer));
    reads_.emplace_back(now, samples_.size());
  }
}

SteadyTime SinkRecorder::readTimeOf(std::size_t sample) const {
  // The first read whose running count exceeds the sample delivered it: with counts 240 and 480,
  // sample 240 came with the second read. Callers hold the lock.
  const auto it = std::upper_bound(reads_.begin(), reads_.end(), sample,
                                   [](std::size_t s, const auto& read) { return s < read.second; });
  return it == reads_.end() ? SteadyTime::max() : it->first;
}

std::size_t SinkRecorder::sampleCount() const {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

std::vector<Click> SinkRecorder::clicks(int threshold, double gapMs) const {
  std::lock_guard lock(mutex_);
  const auto gap = std::size_t(gapMs * kRate / 1000);
  std::vector<Click> found;
  std::size_t lastLoud = 0;
  bool inClick = false;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (std::abs(int(samples_[i])) <= threshold) continue;
    // A click starts at a loud sample after more than gap samples of quiet (20 ms is 960 samples);
    // its length grows with each loud sample up to the last.
    if (!inClick || i - lastLoud > gap) {
      found.push_back(Click{i, 0, readTimeOf(i)});
      inClick = true;
    }
    lastLoud = i;
    found.back().lengthMs = double(i - found.back().onset + 1) * 1000.0 / kRate;
  }
  return found;
}

std::vector<Click> SinkRecorder::clicksBetween(SteadyTime from, SteadyTime to) const {
  std::vector<Click> all = clicks();
  // Filtering is by read time, not onset index; clicks takes the lock itself.
  std::erase_if(all, [&](const Click& c) { return c.at < from || c.at > to; });
  return all;
}

}  // namespace quillow::testing
