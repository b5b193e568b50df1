/*
 * Keeps the players for one effect in an idle list and a busy list. The constructor fills the idle
 * list with loaded players, start takes an idle player or creates a new one, and reclaimFinished
 * runs before each start to move players that are no longer playing back to idle.
 */
#include "app/services/audio_pool.h"

#include <algorithm>
#include <utility>

namespace trevalin {

AudioPool::AudioPool(platform::AudioPlayerFactory& factory, std::string assetPath,
                     const platform::AudioContext& context, std::size_t prepared, std::size_t maxIdle)
    : factory_(factory), assetPath_(std::move(assetPath)), context_(context), maxIdle_(maxIdle) {
  for (std::size_t i = 0; i < prepared; ++i)
    if (auto player = preparedPlayer()) idle_.push_back(std::move(player));
}

std::unique_ptr<platform::AudioPlayer> AudioPool::preparedPlayer() {
  auto player = factory_.createPlayer();
  if (!player) return nullptr;
  player->setAudioContext(context_);
  player->setReleaseMode(platform::ReleaseMode::stop);
  if (!player->setAsset(assetPath_)) return nullptr;
  return player;
}

void AudioPool::reclaimFinished() {
  // stable_partition keeps the players still playing in front, and those from `finished` on are
  // done; any that don't fit under maxIdle_ are dropped by the erase.
  auto finished = std::stable_partition(busy_.begin(), busy_.end(), [](const auto& player) {
    return player->state() == platform::PlayerState::playing;
  });
  for (auto it = finished; it != busy_.end(); ++it)
    if (idle_.size() < maxIdle_) idle_.push_back(std::move(*it));
  busy_.erase(finished, busy_.end());
}

bool AudioPool::start(double volume) {
  reclaimFinished();
  std::unique_ptr<platform::AudioPlayer> player;
  if (!idle_.empty()) {
    player = std::move(idle_.back());
    idle_.pop_back();
  } else {
    player = preparedPlayer();
  }
  // Creating or loading a player failed, so nothing is added to busy_.
  if (!player) return false;
  player->stop();  // back to the start after an earlier playback
  player->setVolume(volume);
  const bool started = player->resume();
  busy_.push_back(std::move(player));
  return started;
}

}  // namespace trevalin
