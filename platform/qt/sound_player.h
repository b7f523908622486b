#pragma once
// Feedback sounds: the two clicks, decoded once, handed to the PulseAudio server when the practice
// window opens and started there by name at every keystroke.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "engine/services.h"

namespace quillow {

namespace wav {
struct Pcm;
}

// Plays sound files with low latency. The files are decoded into memory before the first keystroke
// and uploaded into the sound server's sample cache, so a click costs one short message to the
// server, which mixes the sound in at once: nothing is opened, decoded or waited for on the
// keystroke, and no stream is kept running between clicks. A new play cuts off a sound still
// playing. A missing or unreadable file, or no sound server, plays nothing and says nothing.
//
// The connection lives on a thread of its own (the client library's), so the window's thread never
// waits for the server. When the server goes away the player tries to reach it again when the next
// click is asked for (on that thread, at most every quarter second, less often while it stays
// away), uploads the sounds again and clicks resume; the click that found no server may be lost.
// Without a server and without clicks the player never wakes up. Paths are file-system paths.
class PulseSoundPlayer final : public SoundPlayer {
 public:
  PulseSoundPlayer();
  ~PulseSoundPlayer() override;
  PulseSoundPlayer(const PulseSoundPlayer&) = delete;
  PulseSoundPlayer& operator=(const PulseSoundPlayer&) = delete;

  // Decodes the sounds up front and starts handing them to the server, so that the first keystroke
  // is answered without delay. Files that cannot be played are remembered as silent.
  void preload(const std::vector<std::string>& paths);
  // Plays a sound, decoding it first when it was not preloaded.
  void play(const std::string& path) override;
  // True when `path` has been decoded into a playable sound.
  bool isLoaded(const std::string& path) const;
  // True while the server is connected and holds every playable sound.
  bool isConnected() const;

 private:
  class Connection;
  struct Sound;
  Sound* soundFor(const std::string& path);

  // Decoded sounds by path; nullptr for a file that cannot be played.
  std::map<std::string, std::unique_ptr<Sound>> sounds_;
  std::unique_ptr<Connection> connection_;
};

// Hands each sound to another player once the window has drawn what the same keystroke changed. The
// practice rules ask for the click before they flash the key, and a message to the sound server (with
// the wake-up of its thread) would otherwise hold the flash back from the screen. The request is
// posted below the priority of the window's repaint, so it runs just after the repaint has been sent
// to the display, well inside the feedback pause; without a repaint pending it runs at once.
class AfterPaintSound final : public QObject, public SoundPlayer {
 public:
  explicit AfterPaintSound(SoundPlayer& player) : player_(player) {}
  void play(const std::string& path) override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  SoundPlayer& player_;
  std::vector<std::string> pending_;
};

}  // namespace quillow
