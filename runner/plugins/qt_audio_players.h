// The audio plug-in: players on Qt Multimedia's GStreamer backend.
//
// Qt's other backend (ffmpeg) crashes when the machine has no sound device, so the factory
// pins GStreamer before anything of Qt Multimedia starts. When the machine has no audio output
// at all (no sound server, no card), the factory hands out SilentAudioPlayers: they accept
// every call and play nothing, so the game goes on in silence, on purpose.
// In-memory sources (notes as WAV) play from a QBuffer that the player owns.
#pragma once

#include <QObject>
#include <memory>

#include "app/platform/asset_bundle.h"
#include "app/platform/audio_player.h"

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

namespace trevalin::plugins {

class QtAudioPlayer : public platform::AudioPlayer {
 public:
  explicit QtAudioPlayer(std::shared_ptr<platform::AssetBundle> assets);
  ~QtAudioPlayer() override;

  bool setAsset(const std::string& assetPath) override;
  bool setBytes(std::string bytes, const std::string& mimeType) override;
  bool resume() override;
  bool stop() override;
  bool setVolume(double volume) override;
  bool setReleaseMode(platform::ReleaseMode mode) override;
  bool setAudioContext(const platform::AudioContext& context) override;
  platform::PlayerState state() const override;
  std::optional<std::chrono::milliseconds> duration() const override;
  void setOnComplete(std::function<void()> onComplete) override;

  // The player's volume as Qt holds it (for tests and diagnostics).
  double volume() const;

 private:
  void replaceBuffer(QBuffer* next);

  std::shared_ptr<platform::AssetBundle> assets_;
  std::unique_ptr<QObject> owner_;  // parent of the Qt objects below, and of the signal links
  QMediaPlayer* player_;
  QAudioOutput* output_;
  QBuffer* buffer_ = nullptr;       // the in-memory source, while there is one
  bool hasSource_ = false;
  bool completed_ = false;          // played to its end in ReleaseMode::stop
  bool failed_ = false;             // the backend could not play this source
  std::function<void()> onComplete_;
};

// A player for a machine without sound: remembers what it is told, never plays.
class SilentAudioPlayer : public platform::AudioPlayer {
 public:
  bool setAsset(const std::string&) override { return true; }
  bool setBytes(std::string, const std::string&) override { return true; }
  bool resume() override { return false; }  // nothing can start
  bool stop() override { return true; }
  bool setVolume(double) override { return true; }
  bool setReleaseMode(platform::ReleaseMode) override { return true; }
  bool setAudioContext(const platform::AudioContext&) override { return true; }
  platform::PlayerState state() const override { return platform::PlayerState::stopped; }
  std::optional<std::chrono::milliseconds> duration() const override { return std::nullopt; }
  void setOnComplete(std::function<void()>) override {}
};

class QtAudioPlayerFactory : public platform::AudioPlayerFactory {
 public:
  // `assets` resolves "audio/..." paths to files (below the asset root's "assets/" folder).
  explicit QtAudioPlayerFactory(std::shared_ptr<platform::AssetBundle> assets);

  std::unique_ptr<platform::AudioPlayer> createPlayer() override;
  bool hasOutput() const override;

 private:
  std::shared_ptr<platform::AssetBundle> assets_;
};

}  // namespace trevalin::plugins
