// Audio playback: independent players, each holding one source (a packaged asset or an
// in-memory WAV buffer), and the factory the host registers to make them.
//
// Every call answers at once on the UI thread and may fail (false / nullopt): callers treat a
// failure as silence and go on. Loading is asynchronous in most backends, so duration() is
// unknown (nullopt) until the source has been read; poll it or wait for the end notification.
// A host without an output device hands out players that stay silent on purpose.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

enum class PlayerState { stopped, playing, paused, completed };

// What a player does when its source ends.
enum class ReleaseMode { loop, stop };

// How the game's sound meets the system: it uses the default output, mixes with other
// programs, plays regardless of any silent switch and keeps no wake lock.
struct AudioContext {
  bool mixWithOthers = true;
  bool respectSilence = false;
  bool stayAwake = false;
};

class AudioPlayer : public Plugin {
 public:
  // Replaces the source with a packaged asset ("audio/music/trevalin_menu.mp3") and stops.
  virtual bool setAsset(const std::string& assetPath) = 0;
  // Replaces the source with bytes held in memory, of the given type ("audio/wav"), and stops.
  virtual bool setBytes(std::string bytes, const std::string& mimeType) = 0;
  // Starts the source from where it stands (the beginning after a stop or a new source).
  virtual bool resume() = 0;
  virtual bool stop() = 0;
  // 0 (silent) ... 1 (full); values outside are clamped.
  virtual bool setVolume(double volume) = 0;
  virtual bool setReleaseMode(ReleaseMode mode) = 0;
  virtual bool setAudioContext(const AudioContext& context) = 0;

  virtual PlayerState state() const = 0;
  // Length of the loaded source; nullopt while unknown (not loaded yet, no source, silent host).
  virtual std::optional<std::chrono::milliseconds> duration() const = 0;
  // Called on the UI thread each time the source plays to its end without looping.
  virtual void setOnComplete(std::function<void()> onComplete) = 0;
};

// The audio plug-in: makes players. Registered under kAudioPlugin.
class AudioPlayerFactory : public Plugin {
 public:
  virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
  // False when there is no output device: players exist but stay silent.
  virtual bool hasOutput() const = 0;
};

}  // namespace trevalin::platform
