#pragma once
// Feedback sounds played asynchronously from sound files.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

class QSoundEffect;

namespace quillow {

// Plays sound files with low latency. A new play stops a sound still playing. A missing file or a
// machine without an audio device plays nothing and says nothing. Paths are file-system paths.
class QtSoundPlayer final : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;
  QtSoundPlayer(const QtSoundPlayer&) = delete;
  QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

  // Loads the sounds up front, so the first keystroke is answered without delay. Missing files are
  // skipped.
  void preload(const std::vector<std::string>& paths);
  // Plays a sound, loading it first when it was not preloaded.
  void play(const std::string& path) override;
  // True when a sound for `path` has been loaded (or is loading).
  bool isLoaded(const std::string& path) const;

 private:
  QSoundEffect* effectFor(const std::string& path);

  std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
  QSoundEffect* current_ = nullptr;
};

}  // namespace quillow
