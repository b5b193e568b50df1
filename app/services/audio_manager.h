// The game's sound: music that changes by a 600 ms crossfade between two looping players, four
// sound effects played from small pools, and the notes of learners' programs, which lower
// (duck) the music while they sound. Mutes and volumes are settings in the preference store.
//
// One instance for the whole run (`instance()`); tests build their own with fakes. Every timer
// goes through the Scheduler port, and every wait is a continuation on it, never a block. Two
// counters keep overlapping requests apart: `musicGeneration` (a fade or a delayed return to
// `focus` stops once a newer track change came) and `noteToken` (a restore of the music after
// a note acts only if no newer note came). Audio failures are swallowed: silence, never a
// learner-facing error, and a note still takes its full length.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/platform/audio_player.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preference_store.h"
#include "app/platform/scheduler.h"
#include "app/services/audio_pool.h"
#include "app/services/observable.h"

namespace trevalin {

enum class MusicTrack { menu, focus, reto, tension };
enum class Sfx { unir, despegar, eliminar, abrirCofre };

// Asset paths, relative to the asset root's "assets/" folder.
const char* musicAsset(MusicTrack track);
const char* sfxAsset(Sfx sfx);

// Preference keys of the four settings.
inline constexpr const char* kMusicMutedKey = "trevalin_music_muted";
inline constexpr const char* kSfxMutedKey = "trevalin_sfx_muted";
inline constexpr const char* kMusicVolumeKey = "trevalin_music_volume";
inline constexpr const char* kSfxVolumeKey = "trevalin_sfx_volume";

// What the audio service needs from the host. Any of them may be null: without players there
// is silence, without a scheduler nothing waits (notes complete at once), without preferences
// the settings live in memory only.
struct AudioPorts {
  std::shared_ptr<platform::AudioPlayerFactory> players;
  std::shared_ptr<platform::Scheduler> scheduler;
  std::shared_ptr<platform::PreferenceStore> preferences;

  static AudioPorts fromRegistry(const platform::PluginRegistry& registry);
};

class AudioManager {
 public:
  using Length = std::optional<std::chrono::milliseconds>;

  // Crossfade: 12 steps, 50 ms apart.
  static constexpr int kFadeSteps = 12;
  static constexpr std::chrono::milliseconds kFadeStep{50};
  // The music stays low until this long after the last note.
  static constexpr std::chrono::milliseconds kRestoreDelay{350};
  static constexpr double kDuckFactor = 0.15;
  // How long the success jingle waits for its length to become known, and how often it looks.
  static constexpr std::chrono::milliseconds kJingleLengthTimeout{3000};
  static constexpr std::chrono::milliseconds kJingleLengthPoll{50};
  // A volume that keeps changing (a slider being dragged) is written at most this often.
  static constexpr std::chrono::milliseconds kVolumeWriteGap{250};

  // The single service, created on first use; it takes the ports installed by installPorts.
  static AudioManager& instance();
  // Gives the single service its ports (App's start-up, before the splash calls init); init
  // runs again with them at the next play operation.
  static void installPorts(AudioPorts ports);

  explicit AudioManager(AudioPorts ports = {});
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Reads the settings and prepares the players, once; every play operation calls it first.
  void init();

  // Crossfades to `track`; `done` gets its length (nullopt when unknown or on failure) once the
  // fade has finished or a newer change took over.
  void playMusic(MusicTrack track, std::function<void(Length)> done = {});
  // The success jingle, then back to `focus` unless the music changed meanwhile.
  void playMusicOnce();
  void playSfx(Sfx sfx);
  // Plays a note (frequency 0: a rest) and calls `done` after `seconds`, whatever playback did.
  // Throws std::invalid_argument before anything plays when `seconds` is not a finite number.
  void playNote(double frequencyHz, double seconds, std::function<void()> done);

  void setMusicVolume(double value);
  void setMusicMuted(bool muted);
  void setSfxVolume(double value);
  void setSfxMuted(bool muted);
  // Writes a volume that is still waiting for its turn (the slider's release, the screen
  // closing); without one it writes nothing.
  void saveSettingsNow();

  // Settings, for the sound settings screen.
  const Observable<bool>& musicMuted() const { return musicMuted_; }
  const Observable<bool>& sfxMuted() const { return sfxMuted_; }
  const Observable<double>& musicVolume() const { return musicVolume_; }
  const Observable<double>& sfxVolume() const { return sfxVolume_; }

  std::optional<MusicTrack> currentTrack() const { return currentTrack_; }
  std::uint64_t musicGeneration() const { return musicGeneration_; }
  bool ducked() const { return ducked_; }

 private:
  struct Fade;

  void attach(AudioPorts ports);
  // playMusic, telling `done` also which change it was (the generation it raised) and whether
  // the track was loaded (false: nothing new plays, the old music goes on).
  void changeMusic(MusicTrack track, std::function<void(Length, std::uint64_t, bool)> done);
  platform::AudioPlayer* activePlayer() const;
  platform::AudioPlayer* inactivePlayer() const;
  double effectiveMusicVolume() const;
  void fadeStep(std::shared_ptr<Fade> fade, int step);
  void finishJingle(std::uint64_t generation, std::chrono::milliseconds waited);
  void _duckMusicForNote();
  void _scheduleMusicRestore();
  // Runs `task` after `delay` on the scheduler, unless this service is gone by then; long waits
  // are cut into pieces that any timer can hold.
  void after(std::chrono::microseconds delay, std::function<void()> task);
  template <class T>
  std::optional<T> readSetting(const char* key) const;
  void writePref(const char* key, const platform::PreferenceValue& value);
  void writeVolume(const char* key, double value);
  void openVolumeGap();

  AudioPorts ports_;
  std::unique_ptr<platform::AudioPlayer> playerA_;
  std::unique_ptr<platform::AudioPlayer> playerB_;
  std::unique_ptr<platform::AudioPlayer> notePlayer_;
  bool usingA_ = true;
  std::optional<MusicTrack> currentTrack_;
  std::uint64_t musicGeneration_ = 0;
  std::map<Sfx, std::unique_ptr<AudioPool>> sfxPools_;
  bool ducked_ = false;
  std::uint64_t noteToken_ = 0;
  Observable<bool> musicMuted_{false};
  Observable<bool> sfxMuted_{false};
  Observable<double> musicVolume_{0.6};
  Observable<double> sfxVolume_{0.8};
  platform::PreferenceStore* prefs_ = nullptr;  // opened by init
  // Volumes set since the last write, waiting for the gap to end.
  bool volumeGapOpen_ = false;
  std::uint64_t volumeGap_ = 0;
  std::map<std::string, double> waitingVolumes_;
  bool initialized_ = false;
  // Scheduled tasks hold a weak reference and do nothing once this service is destroyed.
  std::shared_ptr<AudioManager*> alive_;
};

}  // namespace trevalin
