// Players that only record what the audio service asks of them, and a factory that keeps a
// pointer to each player it made (the service owns them; the factory must outlive it).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <algorithm>

#include "app/platform/audio_player.h"

namespace trevalin::fakes {

class FakeAudioPlayer : public platform::AudioPlayer {
 public:
  ~FakeAudioPlayer() override {
    if (registry) std::erase(*registry, this);
  }
  bool setAsset(const std::string& path) override {
    ++loads;
    asset = path;
    bytes.clear();
    state_ = platform::PlayerState::stopped;
    if (missingAssets && missingAssets->count(path)) return false;
    length.reset();
    if (durations && durations->count(path)) length = durations->at(path);
    return true;
  }
  bool setBytes(std::string data, const std::string& type) override {
    ++loads;
    bytes = std::move(data);
    mimeType = type;
    asset.clear();
    state_ = platform::PlayerState::stopped;
    return true;
  }
  bool resume() override {
    ++resumes;
    if (failResume) return false;
    state_ = platform::PlayerState::playing;
    return true;
  }
  bool stop() override {
    ++stops;
    state_ = platform::PlayerState::stopped;
    return true;
  }
  bool setVolume(double v) override {
    volumes.push_back(v);
    if (failVolume) return false;
    volume = v;
    return true;
  }
  bool setReleaseMode(platform::ReleaseMode mode) override {
    releaseMode = mode;
    return true;
  }
  bool setAudioContext(const platform::AudioContext& c) override {
    context = c;
    return true;
  }
  platform::PlayerState state() const override { return state_; }
  std::optional<std::chrono::milliseconds> duration() const override { return length; }
  void setOnComplete(std::function<void()> f) override { onComplete = std::move(f); }

  // The source played to its end.
  void finish() {
    state_ = platform::PlayerState::completed;
    if (onComplete) onComplete();
  }

  std::string asset;
  std::string bytes;
  std::string mimeType;
  double volume = 1.0;
  std::vector<double> volumes;  // every setVolume, in order
  std::optional<platform::ReleaseMode> releaseMode;
  std::optional<platform::AudioContext> context;
  std::optional<std::chrono::milliseconds> length;
  int loads = 0, resumes = 0, stops = 0;
  bool failResume = false;
  bool failVolume = false;
  std::function<void()> onComplete;
  std::vector<FakeAudioPlayer*>* registry = nullptr;  // the factory's list; left when destroyed
  const std::set<std::string>* missingAssets = nullptr;
  const std::map<std::string, std::chrono::milliseconds>* durations = nullptr;

 private:
  platform::PlayerState state_ = platform::PlayerState::stopped;
};

class FakeAudioPlayerFactory : public platform::AudioPlayerFactory {
 public:
  std::unique_ptr<platform::AudioPlayer> createPlayer() override {
    auto player = std::make_unique<FakeAudioPlayer>();
    player->missingAssets = &missingAssets;
    player->durations = &durations;
    player->registry = &made;
    made.push_back(player.get());
    return player;
  }
  bool hasOutput() const override { return true; }

  // Players made for one asset (the effect pools), in order of creation.
  std::vector<FakeAudioPlayer*> playersFor(const std::string& asset) const {
    std::vector<FakeAudioPlayer*> out;
    for (auto* p : made)
      if (p->asset == asset) out.push_back(p);
    return out;
  }

  std::vector<FakeAudioPlayer*> made;  // the players alive, in order of creation
  std::set<std::string> missingAssets;
  // Length each asset reports once loaded; an asset absent here has an unknown length.
  std::map<std::string, std::chrono::milliseconds> durations;
};

}  // namespace trevalin::fakes
