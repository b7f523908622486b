#include "platform/qt/sound_player.h"

#include <QByteArray>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace quillow {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
  if (current_ != nullptr) current_->stop();
}

QSoundEffect* QtSoundPlayer::effectFor(const std::string& path) {
  if (const auto it = effects_.find(path); it != effects_.end()) return it->second.get();
  // Checked first so that a missing file never reaches the audio back end, which would complain.
  const QString file = QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
  if (path.empty() || !QFile::exists(file)) return nullptr;
  auto effect = std::make_unique<QSoundEffect>();
  effect->setSource(QUrl::fromLocalFile(file));
  QSoundEffect* raw = effect.get();
  effects_.emplace(path, std::move(effect));
  return raw;
}

void QtSoundPlayer::preload(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) effectFor(path);
}

void QtSoundPlayer::play(const std::string& path) {
  QSoundEffect* effect = effectFor(path);
  if (effect == nullptr) return;
  // One feedback sound at a time: the new keystroke's sound cuts off the previous one.
  if (current_ != nullptr) current_->stop();
  current_ = effect;
  effect->play();  // a sound still loading starts as soon as it is ready
}

bool QtSoundPlayer::isLoaded(const std::string& path) const {
  return effects_.count(path) != 0;
}

}  // namespace quillow
