#include "platform/qt/sound_player.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <atomic>

#include "platform/wav.h"

namespace quillow {
namespace {

// Waits between attempts to reach a server that is not there: short at first, so that a restarted
// server is found quickly, then no more often than this, so that a machine without one pays nothing.
constexpr pa_usec_t kFirstRetryUsec = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLongestRetryUsec = 2 * PA_USEC_PER_SEC;
// How old a click may be when the stream it waited for opens and still be played.
constexpr pa_usec_t kPendingUsec = 100 * PA_USEC_PER_MSEC;

}  // namespace

// Everything that talks to the server. The client library runs its own thread; every member below
// except `ready` is touched only with that thread's lock held (its callbacks hold it already).
struct PulseSoundPlayer::Stream {
  explicit Stream(const pa_sample_spec& sampleSpec) : spec(sampleSpec) {
    loop = pa_threaded_mainloop_new();
    if (loop == nullptr) return;
    pa_threaded_mainloop_lock(loop);
    connect();
    pa_threaded_mainloop_unlock(loop);
    if (pa_threaded_mainloop_start(loop) < 0) {
      pa_threaded_mainloop_lock(loop);
      closing = true;
      dropContext();
      pa_threaded_mainloop_unlock(loop);
      pa_threaded_mainloop_free(loop);
      loop = nullptr;
    }
  }

  ~Stream() {
    if (loop == nullptr) return;
    pa_threaded_mainloop_lock(loop);
    closing = true;
    if (retry != nullptr) {
      pa_threaded_mainloop_get_api(loop)->time_free(retry);
      retry = nullptr;
    }
    dropContext();
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }

  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Replaces whatever is still queued with `pcm`: the new click starts at once and the rest of the
  // previous one is dropped, also what the server has already mixed ahead.
  // A click asked for while the stream is still opening waits for it, unless that takes so long
  // that the click would no longer belong to its keystroke.
  void play(const wav::Pcm& pcm) {
    if (loop == nullptr) return;
    pa_threaded_mainloop_lock(loop);
    if (stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_READY) {
      write(pcm);
    } else {
      pending = &pcm;
      pendingSince = pa_rtclock_now();
    }
    pa_threaded_mainloop_unlock(loop);
  }

  void write(const wav::Pcm& pcm) {
    pending = nullptr;
    if (pa_operation* flushed = pa_stream_flush(stream, nullptr, nullptr)) pa_operation_unref(flushed);
    pa_stream_write(stream, pcm.samples.data(), pcm.samples.size() * sizeof(std::int16_t), nullptr, 0,
                    PA_SEEK_RELATIVE);
  }

  void connect() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Quillow");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "quillow");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Quillow", props);
    pa_proplist_free(props);
    if (context == nullptr) {
      scheduleRetry();
      return;
    }
    pa_context_set_state_callback(context, &Stream::onContextState, this);
    // Never start a sound server of our own: a typing tutor plays through the user's server or not
    // at all.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      dropContext();
      scheduleRetry();
    }
  }

  void openStream() {
    stream = pa_stream_new(context, "Key clicks", &spec, nullptr);
    if (stream == nullptr) {
      scheduleRetry();
      return;
    }
    pa_stream_set_state_callback(stream, &Stream::onStreamState, this);
    // A short target buffer keeps the server from mixing far ahead, so a click is heard soon after
    // it is written. Playback starts as soon as one frame is queued; after a click the stream runs
    // dry and waits, costing nothing, until the next one.
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(kTargetLatencyMs) * PA_USEC_PER_MSEC, &spec));
    attr.prebuf = std::uint32_t(pa_frame_size(&spec));
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
      dropStream();
      scheduleRetry();
    }
  }

  void dropStream() {
    ready.store(false, std::memory_order_release);
    if (stream == nullptr) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
  }

  void dropContext() {
    dropStream();
    if (context == nullptr) return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }

  void scheduleRetry() {
    if (closing || retry != nullptr) return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, retryDelay);
    retryDelay = std::min(retryDelay * 2, kLongestRetryUsec);
    retry = api->time_new(api, &when, &Stream::onRetry, this);
  }

  static void onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
    auto* s = static_cast<Stream*>(self);
    api->time_free(event);
    s->retry = nullptr;
    if (s->closing) return;
    if (s->context != nullptr && pa_context_get_state(s->context) == PA_CONTEXT_READY) {
      if (s->stream == nullptr) s->openStream();
      return;
    }
    s->dropContext();
    s->connect();
  }

  static void onContextState(pa_context* context, void* self) {
    auto* s = static_cast<Stream*>(self);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        s->openStream();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // The server went away or refused us: start again from scratch a little later.
        s->dropContext();
        s->scheduleRetry();
        break;
      default:
        break;
    }
  }

  static void onStreamState(pa_stream* stream, void* self) {
    auto* s = static_cast<Stream*>(self);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_READY:
        s->retryDelay = kFirstRetryUsec;
        s->ready.store(true, std::memory_order_release);
        if (s->pending != nullptr && pa_rtclock_now() - s->pendingSince < kPendingUsec) s->write(*s->pending);
        s->pending = nullptr;
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        // The stream alone was closed (its sink removed, or the user ended it): open a new one.
        s->dropStream();
        s->scheduleRetry();
        break;
      default:
        break;
    }
  }

  pa_sample_spec spec;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  pa_time_event* retry = nullptr;
  pa_usec_t retryDelay = kFirstRetryUsec;
  const wav::Pcm* pending = nullptr;  // owned by the player, which outlives the stream
  pa_usec_t pendingSince = 0;
  bool closing = false;
  std::atomic<bool> ready{false};
};

PulseSoundPlayer::PulseSoundPlayer() = default;
PulseSoundPlayer::~PulseSoundPlayer() = default;

const wav::Pcm* PulseSoundPlayer::soundFor(const std::string& path) {
  if (const auto it = sounds_.find(path); it != sounds_.end()) return it->second.get();
  std::optional<wav::Pcm> pcm = wav::readFile(path);
  std::shared_ptr<const wav::Pcm> sound;
  if (pcm) {
    // The stream takes the format of the first sound; the others are converted to it once, here.
    if (!stream_) {
      pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(pcm->rate), std::uint8_t(pcm->channels)};
      if (pa_sample_spec_valid(&spec) != 0) stream_ = std::make_unique<Stream>(spec);
    }
    if (stream_) {
      const pa_sample_spec& spec = stream_->spec;
      if (pcm->rate != int(spec.rate) || pcm->channels != int(spec.channels)) {
        *pcm = wav::convert(*pcm, int(spec.rate), int(spec.channels));
      }
      sound = std::make_shared<const wav::Pcm>(std::move(*pcm));
    }
  }
  return sounds_.emplace(path, std::move(sound)).first->second.get();
}

void PulseSoundPlayer::preload(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) soundFor(path);
}

void PulseSoundPlayer::play(const std::string& path) {
  const wav::Pcm* sound = soundFor(path);
  if (sound != nullptr && stream_) stream_->play(*sound);
}

bool PulseSoundPlayer::isLoaded(const std::string& path) const {
  const auto it = sounds_.find(path);
  return it != sounds_.end() && it->second != nullptr;
}

bool PulseSoundPlayer::isConnected() const {
  return stream_ && stream_->ready.load(std::memory_order_acquire);
}

}  // namespace quillow
