#include "app/services/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/services/note_synth.h"
#include "app/services/preference_io.h"

namespace trevalin {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr Sfx kAllSfx[] = {Sfx::unir, Sfx::despegar, Sfx::eliminar, Sfx::abrirCofre};

// No single timer is asked for more than an hour; longer waits are chained.
constexpr milliseconds kLongestTimer{60 * 60 * 1000};

void postLong(const std::shared_ptr<platform::Scheduler>& scheduler, milliseconds delay, std::function<void()> task) {
  if (!scheduler) {
    task();
    return;
  }
  if (delay > kLongestTimer) {
    // A weak link: the scheduler holds this task, so the task must not hold the scheduler.
    std::weak_ptr<platform::Scheduler> weak = scheduler;
    scheduler->postAfter(kLongestTimer, [weak, rest = delay - kLongestTimer, task = std::move(task)]() mutable {
      if (auto s = weak.lock()) postLong(s, rest, std::move(task));
    });
    return;
  }
  scheduler->postAfter(delay, std::move(task));
}

// A timer length never shorter than asked: microseconds rounded up to whole milliseconds.
milliseconds roundUp(microseconds us) { return milliseconds(us.count() / 1000 + (us.count() % 1000 != 0 ? 1 : 0)); }

// A note's length in whole microseconds; negative counts as zero, and absurd lengths stop at
// about 31 years instead of overflowing. The caller has checked that `seconds` is finite.
microseconds noteLength(double seconds) {
  const double us = std::clamp(seconds * 1e6, 0.0, 1e15);
  return microseconds(std::llround(us));
}

bool isPositive(const AudioManager::Length& length) { return length && length->count() > 0; }

}  // namespace

const char* musicAsset(MusicTrack track) {
  switch (track) {
    case MusicTrack::menu: return "audio/music/trevalin_menu.mp3";
    case MusicTrack::focus: return "audio/music/trevalin_focus.mp3";
    case MusicTrack::reto: return "audio/music/trevalin_reto.mp3";
    case MusicTrack::tension: return "audio/music/trevalin_tension.mp3";
  }
  return "";
}

const char* sfxAsset(Sfx sfx) {
  switch (sfx) {
    case Sfx::unir: return "audio/sfx/sfx_unir.mp3";
    case Sfx::despegar: return "audio/sfx/sfx_despegar.mp3";
    case Sfx::eliminar: return "audio/sfx/sfx_eliminar.mp3";
    case Sfx::abrirCofre: return "audio/sfx/sfx_abrir_cofre.mp3";
  }
  return "";
}

AudioPorts AudioPorts::fromRegistry(const platform::PluginRegistry& registry) {
  AudioPorts ports;
  ports.players = registry.get<platform::AudioPlayerFactory>(platform::kAudioPlugin);
  ports.scheduler = registry.get<platform::Scheduler>(platform::kSchedulerPlugin);
  ports.preferences = registry.get<platform::PreferenceStore>(platform::kPreferencesPlugin);
  return ports;
}

// One crossfade in progress: which player comes in, which goes out, and for which change.
struct AudioManager::Fade {
  std::uint64_t generation;
  platform::AudioPlayer* incoming;
  platform::AudioPlayer* outgoing;
  bool failed = false;
  std::function<void(Length, std::uint64_t, bool)> done;
};

AudioManager& AudioManager::instance() {
  // Never destroyed: the players inside may belong to a toolkit that is gone at exit.
  static AudioManager* single = new AudioManager();
  return *single;
}

void AudioManager::installPorts(AudioPorts ports) { instance().attach(std::move(ports)); }

AudioManager::AudioManager(AudioPorts ports) : alive_(std::make_shared<AudioManager*>(this)) {
  attach(std::move(ports));
}

AudioManager::~AudioManager() = default;

// The players are made once, from the first ports that bring a factory, and live as long as
// this service, so a pending fade never points at a player that is gone.
void AudioManager::attach(AudioPorts ports) {
  ports_ = std::move(ports);
  if (ports_.players && !playerA_) {
    playerA_ = ports_.players->createPlayer();
    playerB_ = ports_.players->createPlayer();
    notePlayer_ = ports_.players->createPlayer();
  }
  sfxPools_.clear();
  // A volume still waiting goes to the store it was set under; the new ports start afresh.
  saveSettingsNow();
  volumeGapOpen_ = false;
  ++volumeGap_;
  prefs_ = nullptr;
  initialized_ = false;
}

void AudioManager::init() {
  if (initialized_) return;
  initialized_ = true;

  prefs_ = ports_.preferences.get();
  if (auto v = readSetting<bool>(kMusicMutedKey)) musicMuted_.set(*v);
  if (auto v = readSetting<bool>(kSfxMutedKey)) sfxMuted_.set(*v);
  if (auto v = readSetting<double>(kMusicVolumeKey); v && std::isfinite(*v)) musicVolume_.set(*v);
  if (auto v = readSetting<double>(kSfxVolumeKey); v && std::isfinite(*v)) sfxVolume_.set(*v);

  for (auto* player : {playerA_.get(), playerB_.get()})
    if (player) player->setReleaseMode(platform::ReleaseMode::loop);

  const platform::AudioContext context;
  if (ports_.players)
    for (Sfx sfx : kAllSfx) sfxPools_[sfx] = std::make_unique<AudioPool>(*ports_.players, sfxAsset(sfx), context);

  for (auto* player : {playerA_.get(), playerB_.get(), notePlayer_.get()})
    if (player) player->setAudioContext(context);
}

platform::AudioPlayer* AudioManager::activePlayer() const { return usingA_ ? playerA_.get() : playerB_.get(); }
platform::AudioPlayer* AudioManager::inactivePlayer() const { return usingA_ ? playerB_.get() : playerA_.get(); }

double AudioManager::effectiveMusicVolume() const {
  if (musicMuted_.value()) return 0.0;
  return ducked_ ? musicVolume_.value() * kDuckFactor : musicVolume_.value();
}

void AudioManager::after(microseconds delay, std::function<void()> task) {
  std::weak_ptr<AudioManager*> alive = alive_;
  postLong(ports_.scheduler, roundUp(delay), [alive, task = std::move(task)] {
    if (alive.lock()) task();
  });
}

template <class T>
std::optional<T> AudioManager::readSetting(const char* key) const {
  const std::optional<platform::PreferenceValue> value = prefs::readFrom(prefs_, key);
  const T* typed = value ? std::get_if<T>(&*value) : nullptr;
  return typed ? std::optional<T>(*typed) : std::nullopt;
}

void AudioManager::writePref(const char* key, const platform::PreferenceValue& value) {
  // The settings share the progress's file: a write here tells (or clears) its trouble too.
  if (prefs_) prefs::writeTo(prefs_, [&](platform::PreferenceStore& store) { return store.setValue(key, value); });
}

// A dragged slider sets its volume many times a second, and each write is the whole file made
// durable: the first value is written at once, later ones at most once per kVolumeWriteGap,
// and the last one always (when the gap ends, or at once on saveSettingsNow).
void AudioManager::writeVolume(const char* key, double value) {
  if (!prefs_) return;  // before init: in memory only
  if (!ports_.scheduler) {
    writePref(key, value);
    return;
  }
  if (volumeGapOpen_) {
    waitingVolumes_[key] = value;
    return;
  }
  writePref(key, value);
  openVolumeGap();
}

void AudioManager::openVolumeGap() {
  volumeGapOpen_ = true;
  after(kVolumeWriteGap, [this, gap = ++volumeGap_] {
    if (gap != volumeGap_) return;  // new ports came meanwhile
    volumeGapOpen_ = false;
    if (waitingVolumes_.empty()) return;
    saveSettingsNow();
    openVolumeGap();
  });
}

void AudioManager::saveSettingsNow() {
  std::map<std::string, double> waiting;
  waiting.swap(waitingVolumes_);
  for (const auto& [key, value] : waiting) writePref(key.c_str(), value);
}

// ---- music ----------------------------------------------------------------------------------

void AudioManager::playMusic(MusicTrack track, std::function<void(Length)> done) {
  changeMusic(track, [done = std::move(done)](Length length, std::uint64_t, bool) {
    if (done) done(length);
  });
}

void AudioManager::changeMusic(MusicTrack track, std::function<void(Length, std::uint64_t, bool)> done) {
  init();
  platform::AudioPlayer* current = activePlayer();
  if (track == currentTrack_ && current && current->state() == platform::PlayerState::playing) {
    done(current->duration(), musicGeneration_, true);
    return;
  }

  currentTrack_ = track;
  auto fade = std::make_shared<Fade>();
  fade->incoming = inactivePlayer();
  fade->outgoing = activePlayer();
  usingA_ = !usingA_;
  fade->generation = ++musicGeneration_;
  fade->done = std::move(done);

  if (!fade->incoming || !fade->outgoing) {
    fade->done(std::nullopt, fade->generation, false);
    return;
  }
  if (!fade->incoming->setAsset(musicAsset(track))) {
    // The old music plays on, so it stays the active player: mute, volume and ducking must
    // keep reaching what is heard. An older fade this change cut short left it part-way up.
    usingA_ = !usingA_;
    fade->outgoing->setVolume(effectiveMusicVolume());
    fade->done(std::nullopt, fade->generation, false);
    return;
  }
  fade->incoming->setVolume(0.0);
  fade->incoming->resume();  // a player that cannot start stays silent; the fade goes on
  fadeStep(std::move(fade), 1);
}

// Step i of 12 sets the incoming player to i/12 of the music's volume and the outgoing one to
// the rest, then waits 50 ms. The volume is read at every step, so muting, a new volume or a
// note's ducking during the fade take effect at once.
void AudioManager::fadeStep(std::shared_ptr<Fade> fade, int step) {
  if (musicGeneration_ != fade->generation) {
    fade->done(fade->incoming->duration(), fade->generation, true);  // the newer change owns both players
    return;
  }
  if (step > kFadeSteps) {
    fade->outgoing->stop();
    fade->done(fade->failed ? std::nullopt : fade->incoming->duration(), fade->generation, true);
    return;
  }
  const double target = effectiveMusicVolume();
  const double share = static_cast<double>(step) / kFadeSteps;
  const bool in = fade->incoming->setVolume(target * share);
  const bool out = fade->outgoing->setVolume(target * (1.0 - share));
  if (!in || !out) fade->failed = true;
  after(kFadeStep, [this, fade = std::move(fade), step]() mutable { fadeStep(std::move(fade), step + 1); });
}

void AudioManager::playMusicOnce() {
  changeMusic(MusicTrack::reto, [this](Length length, std::uint64_t generation, bool loaded) {
    if (musicGeneration_ != generation) return;  // the music changed during the jingle's fade
    if (!loaded) return;                          // no jingle: the music that plays goes on
    if (isPositive(length)) {
      after(*length, [this, generation] {
        if (musicGeneration_ == generation) playMusic(MusicTrack::focus);
      });
      return;
    }
    finishJingle(generation, milliseconds(0));
  });
}

// The jingle's length was not known when its fade ended: look again every 50 ms, and return to
// `focus` once it has played that long, or after the time-out, so it never loops for ever.
void AudioManager::finishJingle(std::uint64_t generation, milliseconds waited) {
  if (musicGeneration_ != generation) return;
  const platform::AudioPlayer* jingle = activePlayer();
  const Length length = jingle ? jingle->duration() : std::nullopt;
  if (isPositive(length) || waited >= kJingleLengthTimeout) {
    const milliseconds rest = isPositive(length) ? std::max(*length - waited, milliseconds(0)) : milliseconds(0);
    after(rest, [this, generation] {
      if (musicGeneration_ == generation) playMusic(MusicTrack::focus);
    });
    return;
  }
  after(kJingleLengthPoll, [this, generation, waited] { finishJingle(generation, waited + kJingleLengthPoll); });
}

// ---- effects and notes -----------------------------------------------------------------------

void AudioManager::playSfx(Sfx sfx) {
  init();
  if (sfxMuted_.value()) return;
  auto it = sfxPools_.find(sfx);
  if (it != sfxPools_.end() && it->second) it->second->start(sfxVolume_.value());
}

void AudioManager::playNote(double frequencyHz, double seconds, std::function<void()> done) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("la duración de la nota no es un número finito");
  init();
  const bool audible = !sfxMuted_.value() && std::isfinite(frequencyHz) && frequencyHz > 0;
  const microseconds length = noteLength(seconds);

  // The timer starts before playback is set up, so the note takes its length from its start;
  // the caller's wait ends then even if this service is gone by then.
  std::weak_ptr<AudioManager*> alive = alive_;
  postLong(ports_.scheduler, roundUp(length), [alive, audible, done = std::move(done)] {
    if (auto self = alive.lock(); self && audible) (*self)->_scheduleMusicRestore();
    if (done) done();
  });

  if (!audible) return;
  _duckMusicForNote();
  if (!notePlayer_) return;
  notePlayer_->stop();
  if (notePlayer_->setBytes(NoteSynth::sineWav(seconds, frequencyHz, sfxVolume_.value()), "audio/wav"))
    notePlayer_->resume();
}

void AudioManager::_duckMusicForNote() {
  ++noteToken_;
  if (musicMuted_.value()) return;
  ducked_ = true;
  if (auto* player = activePlayer()) player->setVolume(musicVolume_.value() * kDuckFactor);
}

void AudioManager::_scheduleMusicRestore() {
  const std::uint64_t token = ++noteToken_;
  after(kRestoreDelay, [this, token] {
    if (noteToken_ != token || !ducked_) return;
    ducked_ = false;
    if (musicMuted_.value()) return;
    if (auto* player = activePlayer()) player->setVolume(musicVolume_.value());
  });
}

// ---- settings --------------------------------------------------------------------------------

void AudioManager::setMusicVolume(double value) {
  if (std::isnan(value)) return;  // not a volume: keep the one there is
  musicVolume_.set(std::clamp(value, 0.0, 1.0));
  writeVolume(kMusicVolumeKey, musicVolume_.value());
  if (musicMuted_.value()) return;
  if (auto* player = activePlayer()) player->setVolume(effectiveMusicVolume());
}

void AudioManager::setMusicMuted(bool muted) {
  musicMuted_.set(muted);
  writePref(kMusicMutedKey, muted);
  if (auto* player = activePlayer()) player->setVolume(effectiveMusicVolume());
}

void AudioManager::setSfxVolume(double value) {
  if (std::isnan(value)) return;
  sfxVolume_.set(std::clamp(value, 0.0, 1.0));
  writeVolume(kSfxVolumeKey, sfxVolume_.value());
}

void AudioManager::setSfxMuted(bool muted) {
  sfxMuted_.set(muted);
  writePref(kSfxMutedKey, muted);
}

}  // namespace trevalin
