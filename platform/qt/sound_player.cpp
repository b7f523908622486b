#include "platform/qt/sound_player.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include <QCoreApplication>
#include <QEvent>

#include "platform/wav.h"

namespace quillow {
namespace {

// Attempts to reach a server that is not there are made only when a click asks for one, never on a
// timer, so that a window left open on a machine without a server never wakes up. Keystrokes make
// at most one attempt in this time: short at first, so that a restarted server is found quickly,
// then longer while attempts fail, so that typing on a machine without a server pays next to
// nothing (each attempt reads the client library's configuration files).
constexpr pa_usec_t kFirstRetryGapUsec = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLongestRetryGapUsec = 2 * PA_USEC_PER_SEC;
// How old a click may be when the sound it waited for reaches the server and still be played.
constexpr pa_usec_t kPendingUsec = 100 * PA_USEC_PER_MSEC;
// How long closing waits for the server to drop our sounds from its cache before it lets go.
constexpr pa_usec_t kFarewellUsec = 200 * PA_USEC_PER_MSEC;

std::atomic<unsigned> soundCounter{0};

}  // namespace

struct PulseSoundPlayer::Sound {
  wav::Pcm pcm;
  // The name in the server's sample cache, which all clients share: unique to this process and sound.
  std::string name;
  pa_usec_t duration = 0;
  // With the connection's lock held:
  bool uploaded = false;
  pa_stream* upload = nullptr;
  std::size_t sent = 0;
  Connection* owner = nullptr;

  std::size_t bytes() const { return pcm.samples.size() * sizeof(std::int16_t); }
};

// Everything that talks to the server. The client library runs its own thread; every member below
// except `ready_` is touched only with that thread's lock held (its callbacks hold it already).
class PulseSoundPlayer::Connection {
 public:
  Connection() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    connect();
    pa_threaded_mainloop_unlock(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
      pa_threaded_mainloop_lock(loop_);
      closing_ = true;
      dropContext();
      pa_threaded_mainloop_unlock(loop_);
      pa_threaded_mainloop_free(loop_);
      loop_ = nullptr;
    }
  }

  ~Connection() {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    closing_ = true;
    if (retry_ != nullptr) {
      api()->time_free(retry_);
      retry_ = nullptr;
    }
    removeSamples();
    dropContext();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ready() const { return ready_.load(std::memory_order_acquire); }

  void add(Sound& sound) {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    sound.owner = this;
    sounds_.push_back(&sound);
    if (contextReady()) upload(sound);
    updateReady();
    pa_threaded_mainloop_unlock(loop_);
  }

  // A click asked for before its sound has reached the server waits for it, unless that takes so
  // long that the click would no longer belong to its keystroke.
  void play(Sound& sound) {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (contextReady() && sound.uploaded) {
      start(sound);
    } else {
      pending_ = &sound;
      pendingSince_ = pa_rtclock_now();
      if (context_ == nullptr) scheduleRetry();
    }
    pa_threaded_mainloop_unlock(loop_);
  }

 private:
  // A play asked of the server whose answer (the index of the sound it started) is still to come.
  struct Request {
    bool cut = false;  // a newer click came first: stop this one as soon as its index is known
  };

  pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_); }
  bool contextReady() const { return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY; }

  void updateReady() {
    const bool all = contextReady() && std::all_of(sounds_.begin(), sounds_.end(), [](const Sound* s) {
                       return s->uploaded;
                     });
    ready_.store(all && !sounds_.empty(), std::memory_order_release);
  }

  // One short message: the server mixes the cached sound in at once. The previous click, if it can
  // still be sounding, is stopped, so that one sound plays at a time.
  void start(Sound& sound) {
    pending_ = nullptr;
    const pa_usec_t now = pa_rtclock_now();
    if (now < playingUntil_) {
      if (!requests_.empty()) {
        requests_.back().cut = true;
      } else if (playing_ != PA_INVALID_INDEX) {
        if (pa_operation* op = pa_context_kill_sink_input(context_, playing_, nullptr, nullptr)) pa_operation_unref(op);
      }
    }
    playing_ = PA_INVALID_INDEX;
    playingUntil_ = now + sound.duration;
    pa_operation* op = pa_context_play_sample_with_proplist(context_, sound.name.c_str(), nullptr, PA_VOLUME_INVALID,
                                                            nullptr, &Connection::onPlayed, this);
    if (op == nullptr) return;
    pa_operation_unref(op);
    requests_.push_back(Request{});
  }

  static void onPlayed(pa_context* context, std::uint32_t index, void* self) {
    auto* c = static_cast<Connection*>(self);
    if (c->requests_.empty()) return;  // answers of a connection already given up
    const Request request = c->requests_.front();
    c->requests_.pop_front();
    if (index == PA_INVALID_INDEX) return;
    if (request.cut) {
      if (pa_operation* op = pa_context_kill_sink_input(context, index, nullptr, nullptr)) pa_operation_unref(op);
    } else if (c->requests_.empty()) {
      c->playing_ = index;
    }
  }

  void upload(Sound& sound) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(sound.pcm.rate), std::uint8_t(sound.pcm.channels)};
    sound.uploaded = false;
    sound.sent = 0;
    sound.upload = pa_stream_new(context_, sound.name.c_str(), &spec, nullptr);
    if (sound.upload == nullptr) return;  // silent until the next connection
    pa_stream_set_write_callback(sound.upload, &Connection::onUploadWrite, &sound);
    pa_stream_set_state_callback(sound.upload, &Connection::onUploadState, &sound);
    if (pa_stream_connect_upload(sound.upload, sound.bytes()) < 0) dropUpload(sound);
  }

  static void onUploadWrite(pa_stream* stream, std::size_t asked, void* data) {
    auto* sound = static_cast<Sound*>(data);
    const std::size_t n = std::min(asked, sound->bytes() - sound->sent);
    const auto* bytes = reinterpret_cast<const char*>(sound->pcm.samples.data());
    if (n > 0 && pa_stream_write(stream, bytes + sound->sent, n, nullptr, 0, PA_SEEK_RELATIVE) == 0) sound->sent += n;
    if (sound->sent == sound->bytes()) {
      pa_stream_set_write_callback(stream, nullptr, nullptr);
      pa_stream_finish_upload(stream);
    }
  }

  static void onUploadState(pa_stream* stream, void* data) {
    auto* sound = static_cast<Sound*>(data);
    Connection* c = sound->owner;
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_TERMINATED:  // a finished upload ends its stream: the sound is in the cache
        sound->uploaded = sound->sent == sound->bytes();
        c->dropUpload(*sound);
        c->updateReady();
        if (c->pending_ == sound && sound->uploaded) {
          if (pa_rtclock_now() - c->pendingSince_ < kPendingUsec) c->start(*sound);
          c->pending_ = nullptr;
        }
        break;
      case PA_STREAM_FAILED:
        c->dropUpload(*sound);
        break;
      default:
        break;
    }
  }

  void dropUpload(Sound& sound) {
    if (sound.upload == nullptr) return;
    pa_stream_set_write_callback(sound.upload, nullptr, nullptr);
    pa_stream_set_state_callback(sound.upload, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(sound.upload))) pa_stream_disconnect(sound.upload);
    pa_stream_unref(sound.upload);
    sound.upload = nullptr;
  }

  void connect() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Quillow");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "quillow");
    context_ = pa_context_new_with_proplist(api(), "Quillow", props);
    pa_proplist_free(props);
    lastAttempt_ = pa_rtclock_now();
    if (context_ == nullptr) {
      failedAttempt();
      return;
    }
    pa_context_set_state_callback(context_, &Connection::onContextState, this);
    // Never start a sound server of our own: a typing tutor plays through the user's server or not
    // at all.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      dropContext();
      failedAttempt();
    }
  }

  void failedAttempt() { retryGap_ = std::min(retryGap_ * 2, kLongestRetryGapUsec); }

  void dropContext() {
    for (Sound* sound : sounds_) {
      dropUpload(*sound);
      sound->uploaded = false;
    }
    requests_.clear();
    playing_ = PA_INVALID_INDEX;
    playingUntil_ = 0;
    ready_.store(false, std::memory_order_release);
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  // Asks the library's thread to connect again, so that the caller (the window's thread) neither
  // reads the client's configuration nor opens a socket; the time event wakes that thread up.
  void scheduleRetry() {
    if (closing_ || retry_ != nullptr) return;
    const pa_usec_t now = pa_rtclock_now();
    timeval when{};
    pa_gettimeofday(&when);
    if (lastAttempt_ + retryGap_ > now) pa_timeval_add(&when, lastAttempt_ + retryGap_ - now);
    retry_ = api()->time_new(api(), &when, &Connection::onRetry, this);
  }

  static void onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
    auto* c = static_cast<Connection*>(self);
    api->time_free(event);
    c->retry_ = nullptr;
    if (c->closing_) return;
    c->dropContext();
    c->connect();
  }

  static void onContextState(pa_context* context, void* self) {
    auto* c = static_cast<Connection*>(self);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        c->retryGap_ = kFirstRetryGapUsec;
        for (Sound* sound : c->sounds_) c->upload(*sound);
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // The server went away or refused us: the next click starts again from scratch.
        c->dropContext();
        c->failedAttempt();
        break;
      default:
        break;
    }
  }

  // The sample cache outlives its clients: our sounds are taken out of it when the window closes.
  // Closing waits for the server's answer, but never long.
  void removeSamples() {
    if (!contextReady()) return;
    for (Sound* sound : sounds_) {
      if (!sound->uploaded) continue;
      if (pa_operation* op = pa_context_remove_sample(context_, sound->name.c_str(), nullptr, nullptr)) {
        pa_operation_unref(op);
      }
    }
    farewellDone_ = false;
    pa_operation* drained = pa_context_drain(context_, &Connection::onFarewell, this);
    if (drained == nullptr) return;  // nothing was left to send
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, kFarewellUsec);
    pa_time_event* timeout = api()->time_new(
        api(), &when, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
          static_cast<Connection*>(self)->farewellDone_ = true;
          pa_threaded_mainloop_signal(static_cast<Connection*>(self)->loop_, 0);
        }, this);
    while (!farewellDone_ && contextReady()) pa_threaded_mainloop_wait(loop_);
    if (timeout != nullptr) api()->time_free(timeout);
    pa_operation_cancel(drained);
    pa_operation_unref(drained);
  }

  static void onFarewell(pa_context*, void* self) {
    auto* c = static_cast<Connection*>(self);
    c->farewellDone_ = true;
    pa_threaded_mainloop_signal(c->loop_, 0);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_time_event* retry_ = nullptr;
  pa_usec_t lastAttempt_ = 0;
  pa_usec_t retryGap_ = kFirstRetryGapUsec;
  bool closing_ = false;
  bool farewellDone_ = false;
  std::vector<Sound*> sounds_;  // owned by the player, which outlives the connection
  Sound* pending_ = nullptr;
  pa_usec_t pendingSince_ = 0;
  std::deque<Request> requests_;
  std::uint32_t playing_ = PA_INVALID_INDEX;  // the sound started last, while it may be sounding
  pa_usec_t playingUntil_ = 0;
  std::atomic<bool> ready_{false};
};

PulseSoundPlayer::PulseSoundPlayer() = default;
PulseSoundPlayer::~PulseSoundPlayer() = default;

PulseSoundPlayer::Sound* PulseSoundPlayer::soundFor(const std::string& path) {
  if (const auto it = sounds_.find(path); it != sounds_.end()) return it->second.get();
  std::unique_ptr<Sound> sound;
  if (std::optional<wav::Pcm> pcm = wav::readFile(path)) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(pcm->rate), std::uint8_t(pcm->channels)};
    if (pa_sample_spec_valid(&spec) != 0) {
      sound = std::make_unique<Sound>();
      sound->name = "quillow-" + std::to_string(::getpid()) + "-" + std::to_string(soundCounter.fetch_add(1));
      sound->duration = pa_bytes_to_usec(pcm->samples.size() * sizeof(std::int16_t), &spec);
      sound->pcm = std::move(*pcm);
      // The connection starts with the first playable sound: a window without one costs no thread.
      if (!connection_) connection_ = std::make_unique<Connection>();
      connection_->add(*sound);
    }
  }
  return sounds_.emplace(path, std::move(sound)).first->second.get();
}

void PulseSoundPlayer::preload(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) soundFor(path);
}

void PulseSoundPlayer::play(const std::string& path) {
  Sound* sound = soundFor(path);
  if (sound != nullptr && connection_) connection_->play(*sound);
}

bool PulseSoundPlayer::isLoaded(const std::string& path) const {
  const auto it = sounds_.find(path);
  return it != sounds_.end() && it->second != nullptr;
}

bool PulseSoundPlayer::isConnected() const { return connection_ && connection_->ready(); }

namespace {
const QEvent::Type kPlayPending = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

void AfterPaintSound::play(const std::string& path) {
  if (pending_.empty()) {
    // Qt posts its repaint requests at low priority; this comes after them.
    QCoreApplication::postEvent(this, new QEvent(kPlayPending), static_cast<int>(Qt::LowEventPriority) - 1);
  }
  pending_.push_back(path);
}

void AfterPaintSound::customEvent(QEvent* event) {
  if (event->type() != kPlayPending) return;
  std::vector<std::string> sounds;
  sounds.swap(pending_);
  for (const std::string& path : sounds) player_.play(path);
}

}  // namespace quillow
