// A pool of players for one short sound effect, so the same click can overlap itself.
//
// It holds `prepared` players with the asset loaded from the start, and takes a fresh one for
// a playback while all of them are busy. A player is busy while it plays; players that have
// finished go back to the idle list the next time an effect starts, and at most `maxIdle` of
// them are kept. No callback of a player ever destroys that player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/platform/audio_player.h"

namespace trevalin {

class AudioPool {
 public:
  AudioPool(platform::AudioPlayerFactory& factory, std::string assetPath, const platform::AudioContext& context,
            std::size_t prepared = 2, std::size_t maxIdle = 3);

  // Plays the effect once at `volume`; false when no player could start (the effect is silent).
  bool start(double volume);

  std::size_t idleCount() const { return idle_.size(); }
  std::size_t busyCount() const { return busy_.size(); }

 private:
  std::unique_ptr<platform::AudioPlayer> preparedPlayer();
  void reclaimFinished();

  platform::AudioPlayerFactory& factory_;
  std::string assetPath_;
  platform::AudioContext context_;
  std::size_t maxIdle_;
  std::vector<std::unique_ptr<platform::AudioPlayer>> idle_;
  std::vector<std::unique_ptr<platform::AudioPlayer>> busy_;
};

}  // namespace trevalin
