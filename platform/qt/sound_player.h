#pragma once
// Feedback sounds: the two clicks, decoded once and played through one open PulseAudio stream.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace quillow {

namespace wav {
struct Pcm;
}

// Plays sound files with low latency. The sounds are decoded into memory before the first keystroke
// and the player keeps one playback stream open to the sound server for as long as it lives, so a
// click is a copy into a stream that is already running: nothing is opened, decoded or waited for
// on the keystroke. A new play cuts off a sound still playing. A missing or unreadable file, or no
// sound server, plays nothing and says nothing.
//
// The stream lives on a thread of its own (the client library's), so the window's thread never
// waits for the server. When the server goes away the player keeps trying to reach it again, every
// few seconds at most, and clicks resume as soon as it is back. Paths are file-system paths.
class PulseSoundPlayer final : public SoundPlayer {
 public:
  PulseSoundPlayer();
  ~PulseSoundPlayer() override;
  PulseSoundPlayer(const PulseSoundPlayer&) = delete;
  PulseSoundPlayer& operator=(const PulseSoundPlayer&) = delete;

  // Decodes the sounds up front and starts connecting to the server, so that the first keystroke
  // is answered without delay. Files that cannot be played are remembered as silent.
  void preload(const std::vector<std::string>& paths);
  // Plays a sound, decoding it first when it was not preloaded.
  void play(const std::string& path) override;
  // True when `path` has been decoded into a playable sound.
  bool isLoaded(const std::string& path) const;
  // True while the stream to the server is open and clicks are being delivered.
  bool isConnected() const;

  // The server-side buffer the stream asks for: the click is heard at most this long after play().
  static constexpr int kTargetLatencyMs = 10;

 private:
  struct Stream;
  const wav::Pcm* soundFor(const std::string& path);

  // Decoded sounds by path, in the stream's format; nullptr for a file that cannot be played.
  std::map<std::string, std::shared_ptr<const wav::Pcm>> sounds_;
  std::unique_ptr<Stream> stream_;
};

}  // namespace quillow
