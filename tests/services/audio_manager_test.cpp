// The audio service on a virtual clock with recording players: crossfades, the success jingle,
// notes that duck the music, effect pools, and the four settings with their stored values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/services/audio_manager.h"
#include "app/services/note_synth.h"
#include "fakes/fake_preference_store.h"
#include "fakes/fake_scheduler.h"
#include "services/audio_fake_players.h"

namespace trevalin {
namespace {

using std::chrono::milliseconds;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// The four music assets, matched against what the recording players were loaded with.
const std::string kMenu = "audio/music/trevalin_menu.mp3";
const std::string kFocus = "audio/music/trevalin_focus.mp3";
const std::string kReto = "audio/music/trevalin_reto.mp3";
const std::string kTension = "audio/music/trevalin_tension.mp3";

// volume × i/12 for i = 0 ... 12 (incoming) or volume × (1 − i/12) for i = 1 ... 12 (outgoing).
std::vector<double> fadeIn(double volume) {
  // For example fadeIn(0.6) is 0, 0.05, 0.1, ... 0.6, thirteen values starting at silence.
  std::vector<double> v;
  for (int i = 0; i <= 12; ++i) v.push_back(volume * i / 12.0);
  return v;
}
std::vector<double> fadeOut(double volume) {
  // fadeOut(0.6) is 0.55, 0.5, ... 0, twelve values, since the outgoing player already starts at
  // full volume.
  std::vector<double> v;
  for (int i = 1; i <= 12; ++i) v.push_back(volume * (1.0 - i / 12.0));
  return v;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // Each player reports these lengths once setAsset loads the matching path; the jingle is 2 s
  // long.
  AudioManagerTest() {
    factory->durations[kMenu] = milliseconds(30000);
    factory->durations[kFocus] = milliseconds(40000);
    factory->durations[kTension] = milliseconds(20000);
    factory->durations[kReto] = milliseconds(2000);
  }

  AudioManager& audio() {
    // The manager is built on first use, so a test can fill prefs, durations or missing assets
    // before it exists, and can reset it to start over with the same fakes.
    if (!manager) manager = std::make_unique<AudioManager>(AudioPorts{factory, scheduler, prefs});
    return *manager;
  }
  // These index the factory's players by creation order: the tests rely on the two music players
  // being made first and the note player third.
  fakes::FakeAudioPlayer& playerA() { return *factory->made.at(0); }
  fakes::FakeAudioPlayer& playerB() { return *factory->made.at(1); }
  fakes::FakeAudioPlayer& notePlayer() { return *factory->made.at(2); }
  // The music player that is loud at the end: the one holding `asset` and playing.
  fakes::FakeAudioPlayer* playing(const std::string& asset) {
    // Null when neither music player holds the asset while playing.
    for (auto* p : {&playerA(), &playerB()})
      if (p->asset == asset && p->state() == platform::PlayerState::playing) return p;
    return nullptr;
  }
  void advance(int ms) { scheduler->advance(milliseconds(ms)); }
  void startMenuAndSettle() {
    audio().playMusic(MusicTrack::menu);
    // 1000 ms is past the 600 ms crossfade, so the menu ends up alone at full volume.
    advance(1000);
  }

  std::shared_ptr<fakes::FakeAudioPlayerFactory> factory = std::make_shared<fakes::FakeAudioPlayerFactory>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  std::unique_ptr<AudioManager> manager;  // last: destroyed before the fakes it uses
};

// ---- music -----------------------------------------------------------------------------------

TEST_F(AudioManagerTest, CrossfadeRaisesTheNewPlayerInTwelveStepsAndStopsTheOld) {
  std::vector<std::pair<milliseconds, AudioManager::Length>> results;
  audio().playMusic(MusicTrack::menu, [&](AudioManager::Length l) { results.emplace_back(scheduler->now(), l); });

  // The first track is loaded into B, leaving A as the player that fades out.
  EXPECT_EQ(playerB().asset, kMenu);
  EXPECT_EQ(playerB().releaseMode, platform::ReleaseMode::loop);
  EXPECT_EQ(playerA().releaseMode, platform::ReleaseMode::loop);
  EXPECT_EQ(playerB().state(), platform::PlayerState::playing);
  advance(599);
  EXPECT_TRUE(results.empty());
  // The callback fires exactly at 600 ms, when the last of the thirteen fade-in volumes is set,
  // and it gets the menu's 30000 ms length.
  advance(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, milliseconds(600));
  EXPECT_EQ(results[0].second, milliseconds(30000));
  // 0.6 is the full music volume these tests see when no volume is stored.
  EXPECT_THAT(playerB().volumes, Pointwise(DoubleNear(1e-12), fadeIn(0.6)));
  EXPECT_THAT(playerA().volumes, Pointwise(DoubleNear(1e-12), fadeOut(0.6)));
  EXPECT_EQ(playerA().state(), platform::PlayerState::stopped);

  // The next change uses the other player of the pair.
  audio().playMusic(MusicTrack::focus);
  // The roles swap: A fades focus up to 0.6, B fades the menu down to 0 and stops.
  advance(600);
  EXPECT_EQ(playerA().asset, kFocus);
  EXPECT_DOUBLE_EQ(playerA().volume, 0.6);
  EXPECT_DOUBLE_EQ(playerB().volume, 0.0);
  EXPECT_EQ(playerB().state(), platform::PlayerState::stopped);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::focus);
}

TEST_F(AudioManagerTest, SameTrackWhilePlayingAnswersItsLengthAndTouchesNothing) {
  startMenuAndSettle();
  const auto generation = audio().musicGeneration();
  const auto volumesA = playerA().volumes.size(), volumesB = playerB().volumes.size();
  const int loads = playerA().loads + playerB().loads;

  AudioManager::Length length;
  bool answered = false;
  // The callback is called at once, while playMusic is still running.
  audio().playMusic(MusicTrack::menu, [&](AudioManager::Length l) { answered = true, length = l; });

  EXPECT_TRUE(answered);  // at once, without a fade
  EXPECT_EQ(length, milliseconds(30000));
  EXPECT_EQ(audio().musicGeneration(), generation);
  EXPECT_EQ(playerA().loads + playerB().loads, loads);
  EXPECT_EQ(playerA().volumes.size(), volumesA);
  EXPECT_EQ(playerB().volumes.size(), volumesB);
  // No timer was scheduled, so no fade was started.
  EXPECT_EQ(scheduler->pending(), 0u);
}

TEST_F(AudioManagerTest, SameTrackThatStoppedPlayingStartsAgain) {
  // The check for the same track looks at whether its player still plays, not only at which track
  // is current.
  startMenuAndSettle();
  playerB().stop();  // e.g. the backend lost the stream
  audio().playMusic(MusicTrack::menu);
  advance(600);
  EXPECT_NE(playing(kMenu), nullptr);
}

TEST_F(AudioManagerTest, NewerChangeTakesOverAFadeAtItsNextStep) {
  std::vector<std::pair<milliseconds, AudioManager::Length>> menuDone;
  audio().playMusic(MusicTrack::menu, [&](AudioManager::Length l) { menuDone.emplace_back(scheduler->now(), l); });
  advance(120);  // steps 1, 2 and 3 of the menu's fade have run
  audio().playMusic(MusicTrack::focus);
  advance(40);  // the menu's fade would take step 4 at 150 ms
  // The menu's callback still answers once, with its own length, at the moment the newer fade
  // takes its step.
  ASSERT_EQ(menuDone.size(), 1u);
  EXPECT_EQ(menuDone[0].first, milliseconds(150));
  EXPECT_EQ(menuDone[0].second, milliseconds(30000));

  advance(1000);
  // Only the focus fade went on: A holds focus at full volume, B (menu) faded out and stopped.
  EXPECT_EQ(playerA().asset, kFocus);
  EXPECT_DOUBLE_EQ(playerA().volume, 0.6);
  EXPECT_EQ(playerB().state(), platform::PlayerState::stopped);
  EXPECT_DOUBLE_EQ(playerB().volume, 0.0);
  // B's volumes: its own fade in up to step 3, then the focus fade's 12 steps down.
  std::vector<double> expected = fadeIn(0.6);
  expected.resize(4);
  for (double v : fadeOut(0.6)) expected.push_back(v);
  EXPECT_THAT(playerB().volumes, Pointwise(DoubleNear(1e-12), expected));
}

TEST_F(AudioManagerTest, MutedMusicStartsSilentAndUnmutingMakesItAudible) {
  // Stored before the manager exists, so it is read when the menu starts.
  prefs->values[kMusicMutedKey] = true;
  startMenuAndSettle();
  auto* menu = playing(kMenu);
  ASSERT_NE(menu, nullptr);  // started, at volume 0
  // Every volume set during the start-up fade is 0.
  for (double v : menu->volumes) EXPECT_EQ(v, 0.0);

  audio().setMusicMuted(false);
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);

  // Unmuting while a note has the music ducked gives the lowered volume.
  audio().setMusicMuted(true);
  audio().playNote(440, 1, [] {});
  // A note ducks only audible music, so with the music muted nothing is ducked.
  EXPECT_FALSE(audio().ducked());  // muted music is not ducked
  audio().playNote(440, 1, [] {});
  audio().setMusicMuted(false);
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);
  audio().setMusicVolume(0.6);
  audio().playNote(440, 1, [] {});
  // Ducked music plays at 0.15 of its volume: 0.6 × 0.15 = 0.09.
  EXPECT_NEAR(menu->volume, 0.09, 1e-12);
  audio().setMusicMuted(true);
  EXPECT_EQ(menu->volume, 0.0);
  audio().setMusicMuted(false);
  // Unmuting while ducked gives back the ducked 0.09, not the full 0.6.
  EXPECT_NEAR(menu->volume, 0.09, 1e-12);
}

TEST_F(AudioManagerTest, MutingDuringAFadeSilencesTheRestOfIt) {
  audio().playMusic(MusicTrack::menu);
  advance(200);
  // Muting 200 ms in: every fade step after it sets 0.
  audio().setMusicMuted(true);
  advance(1000);
  EXPECT_EQ(playing(kMenu)->volume, 0.0);
}

TEST_F(AudioManagerTest, MissingTrackAnswersNoLengthAndKeepsTheOldMusic) {
  startMenuAndSettle();
  factory->missingAssets.insert(kTension);
  bool answered = false;
  AudioManager::Length length = milliseconds(1);
  // Tension cannot load, so the callback answers no length and no crossfade away from the menu
  // happens.
  audio().playMusic(MusicTrack::tension, [&](AudioManager::Length l) { answered = true, length = l; });
  advance(1000);
  EXPECT_TRUE(answered);
  EXPECT_EQ(length, std::nullopt);
  auto* menu = playing(kMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);

  // The music still heard is the one the settings and notes act on.
  audio().setMusicMuted(true);
  EXPECT_EQ(menu->volume, 0.0);
  audio().setMusicMuted(false);
  audio().playNote(440, 0.1, [] {});
  EXPECT_NEAR(menu->volume, 0.09, 1e-12);
  advance(500);
  // The 0.1 s note ends at 100 ms and the duck lasts 350 ms more, so the menu is back at 0.6 by
  // 450 ms, before the 500 ms checked.
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);

  // The next change fades out the music that plays, not the silent player.
  audio().playMusic(MusicTrack::focus);
  advance(1000);
  EXPECT_NE(playing(kFocus), nullptr);
  EXPECT_EQ(playing(kMenu), nullptr);
}

TEST_F(AudioManagerTest, MissingTrackDuringAFadeLeavesTheFadingMusicAtFullVolume) {
  factory->missingAssets.insert(kTension);
  audio().playMusic(MusicTrack::menu);
  advance(120);  // the menu is a quarter of the way up
  // At 120 ms the menu is only partly raised; the failed change must not leave it at that level.
  audio().playMusic(MusicTrack::tension);
  advance(1000);
  auto* menu = playing(kMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);
  // Later volume changes still reach the menu, so it is the music the settings act on.
  audio().setMusicVolume(0.3);
  EXPECT_DOUBLE_EQ(menu->volume, 0.3);
}

TEST_F(AudioManagerTest, FailedVolumeChangeAnswersNoLengthButStillEndsTheFade) {
  startMenuAndSettle();
  // A is the incoming player for focus here, since B holds the menu.
  playerA().failVolume = true;
  AudioManager::Length length = milliseconds(1);
  audio().playMusic(MusicTrack::focus, [&](AudioManager::Length l) { length = l; });
  advance(1000);
  EXPECT_EQ(length, std::nullopt);
  EXPECT_EQ(playerB().state(), platform::PlayerState::stopped);  // the menu does not play on beneath
}

// ---- the success jingle ----------------------------------------------------------------------

TEST_F(AudioManagerTest, JingleReturnsToFocusAfterItsLength) {
  startMenuAndSettle();
  // The current track changes to the jingle at once, before its fade runs.
  audio().playMusicOnce();
  EXPECT_EQ(audio().currentTrack(), MusicTrack::reto);
  // 600 ms of fade plus the jingle's 2000 ms length: focus becomes current at exactly 2600 ms.
  advance(600 + 1999);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::reto);
  advance(1);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::focus);
  advance(600);
  EXPECT_NE(playing(kFocus), nullptr);
  EXPECT_EQ(playing(kReto), nullptr);
}

TEST_F(AudioManagerTest, JingleStaysAwayFromFocusWhenTheMusicChangedMeanwhile) {
  // At 1500 ms the jingle is playing after its 600 ms fade; at 300 ms its own fade is still
  // running.
  const struct { const char* name; int changeAt; } cases[] = {
      {"during the jingle", 1500},
      {"during the jingle's own fade", 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager.reset();
    startMenuAndSettle();
    audio().playMusicOnce();
    advance(c.changeAt);
    audio().playMusic(MusicTrack::tension);
    // 10000 ms is well past the jingle's return time, so a return to focus would have happened by
    // then.
    advance(10000);
    EXPECT_EQ(audio().currentTrack(), MusicTrack::tension);
    EXPECT_NE(playing(kTension), nullptr);
  }
}

TEST_F(AudioManagerTest, JingleOfUnknownLengthWaitsForItAndNeverLoopsForEver) {
  // With no known length the jingle player reports nullopt after loading.
  factory->durations.erase(kReto);
  startMenuAndSettle();
  audio().playMusicOnce();
  advance(600 + 500);
  auto* jingle = playing(kReto);
  ASSERT_NE(jingle, nullptr);
  jingle->length = milliseconds(2000);  // the backend has read the file by now
  // The length becomes known at 1100 ms; 1100 + 1499 + 1 = 2600 ms, which is the 600 ms fade plus
  // 2000 ms.
  advance(1499);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::reto);
  advance(1);  // 2000 ms after the fade ended
  EXPECT_EQ(audio().currentTrack(), MusicTrack::focus);

  // A length that never becomes known ends the jingle at the time-out.
  audio().playMusicOnce();
  // With the length still unknown, focus returns 3000 ms after the fade: 600 + 3000 = 3600 ms.
  advance(600 + 2999);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::reto);
  jingle = playing(kReto);
  ASSERT_NE(jingle, nullptr);
  jingle->length.reset();
  advance(1);
  EXPECT_EQ(audio().currentTrack(), MusicTrack::focus);
}

TEST_F(AudioManagerTest, MissingJingleLeavesTheMusicThatPlaysAlone) {
  // Focus is given a 1500 ms length here, less than that 3000 ms.
  factory->durations[kFocus] = milliseconds(1500);  // shorter than the jingle's time-out
  audio().playMusic(MusicTrack::focus);
  advance(1000);
  auto* focus = playing(kFocus);
  ASSERT_NE(focus, nullptr);
  const int loads = playerA().loads + playerB().loads;
  factory->missingAssets.insert(kReto);
  audio().playMusicOnce();
  advance(10000);
  EXPECT_EQ(playing(kFocus), focus);
  // Only one more load happened, the failed jingle, so the focus player was never reloaded or
  // restarted.
  EXPECT_EQ(playerA().loads + playerB().loads, loads + 1);  // the failed jingle only
  // Nothing is left waiting, so no later timer can replace the focus music.
  EXPECT_EQ(scheduler->pending(), 0u);
}

// ---- notes -----------------------------------------------------------------------------------

TEST_F(AudioManagerTest, NotePlaysItsWavAndCompletesAfterItsLength) {
  std::vector<milliseconds> done;
  audio().playNote(440, 0.5, [&] { done.push_back(scheduler->now()); });
  EXPECT_EQ(notePlayer().mimeType, "audio/wav");
  // The bytes must equal the wav NoteSynth::sineWav builds for the same length and frequency.
  EXPECT_EQ(notePlayer().bytes, NoteSynth::sineWav(0.5, 440, 0.8));
  EXPECT_EQ(notePlayer().state(), platform::PlayerState::playing);
  // A 0.5 s note completes at exactly 500 ms, not one millisecond before.
  advance(499);
  EXPECT_TRUE(done.empty());
  advance(1);
  EXPECT_THAT(done, ElementsAre(milliseconds(500)));
}

TEST_F(AudioManagerTest, SilentNotesStillTakeTheirFullLength) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct { const char* name; double frequency; double seconds; bool muteSfx; int expectMs; } cases[] = {
      {"effects muted", 440, 0.5, true, 500},
      {"a rest", 0, 0.3, false, 300},
      {"frequency not a number", nan, 0.3, false, 300},
      {"negative length", 440, -2, false, 0},
      {"sub-millisecond length", 440, 0.0004, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager.reset();
    startMenuAndSettle();
    audio().setSfxMuted(c.muteSfx);
    const int loadsBefore = notePlayer().loads;
    const auto start = scheduler->now();
    std::optional<milliseconds> doneAt;
    audio().playNote(c.frequency, c.seconds, [&] { doneAt = scheduler->now() - start; });
    // Only a positive frequency with effects audible loads the player and ducks the music; a rest,
    // a NaN frequency or muted effects load nothing and leave the menu at 0.6.
    if (c.frequency > 0 && !c.muteSfx) {
      EXPECT_TRUE(audio().ducked());
    } else {
      EXPECT_EQ(notePlayer().loads, loadsBefore);
      EXPECT_FALSE(audio().ducked());
      EXPECT_DOUBLE_EQ(playing(kMenu)->volume, 0.6);
    }
    // Completion is never called from inside playNote, even for a 0 ms note.
    EXPECT_FALSE(doneAt);  // never before the next turn of the loop
    scheduler->advance(milliseconds(c.expectMs));
    EXPECT_EQ(doneAt, milliseconds(c.expectMs));
  }
}

TEST_F(AudioManagerTest, LengthThatIsNotAFiniteNumberFailsBeforeAnythingPlays) {
  for (double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    bool done = false;
    // NaN and infinite lengths throw before any load, duck or timer.
    EXPECT_THROW(audio().playNote(440, seconds, [&] { done = true; }), std::invalid_argument);
    EXPECT_EQ(notePlayer().loads, 0);
    EXPECT_FALSE(audio().ducked());
    // Running every timer shows no completion was scheduled.
    scheduler->runAll();
    EXPECT_FALSE(done);
  }
}

TEST_F(AudioManagerTest, HugeNoteLengthWaitsWithoutOverflowing) {
  bool done = false;
  audio().playNote(440, 1e12, [&] { done = true; });
  scheduler->advance(std::chrono::hours(48));
  EXPECT_FALSE(done);
  EXPECT_EQ(scheduler->pending(), 1u);  // chained one-hour timers, no overflowed delay
  // 44 header bytes plus 441000 two-byte samples, which is 10 s at 44100 samples a second.
  EXPECT_EQ(notePlayer().bytes.size(), 44u + 441000u * 2);  // the sound itself stops at 10 s
}

TEST_F(AudioManagerTest, MelodyKeepsMusicDuckedUntil350msAfterItsLastNote) {
  startMenuAndSettle();
  auto* menu = playing(kMenu);
  ASSERT_NE(menu, nullptr);

  // Three notes back to back, as a program plays them: the next starts when one completes.
  int notesLeft = 3;
  // The function captures itself by reference, so each completion starts the next note, as a
  // running program would.
  std::function<void()> next = [&] {
    if (notesLeft-- > 0) audio().playNote(440, 0.2, next);
  };
  next();
  // Across all three notes the music stays at 0.09 with no gap between them.
  for (int t = 0; t < 600; t += 10) {
    EXPECT_NEAR(menu->volume, 0.09, 1e-12) << "at " << t << " ms";
    advance(10);
  }
  // The fourth call only counts down from 0 to -1 and plays nothing.
  EXPECT_EQ(notesLeft, -1);  // all three done at 600 ms
  advance(349);
  EXPECT_NEAR(menu->volume, 0.09, 1e-12);
  EXPECT_TRUE(audio().ducked());
  // 600 ms of notes plus 350 ms: the music comes back up at 950 ms.
  advance(1);
  EXPECT_DOUBLE_EQ(menu->volume, 0.6);
  EXPECT_FALSE(audio().ducked());
}

TEST_F(AudioManagerTest, OverlappingNotesShareOnePlayerAndTheNewOneStopsTheOld) {
  audio().playNote(440, 1, [] {});
  const int stops = notePlayer().stops;
  audio().playNote(523.25, 1, [] {});
  // The new note stops the shared player once before reloading it.
  EXPECT_EQ(notePlayer().stops, stops + 1);
  EXPECT_EQ(notePlayer().bytes, NoteSynth::sineWav(1, 523.25, 0.8));
}

// ---- effects ---------------------------------------------------------------------------------

TEST_F(AudioManagerTest, EffectsPlayFromPoolsOfPreparedPlayers) {
  // init prepares two players for each effect asset, each released with stop so it does not loop.
  audio().init();
  const std::string unir = "audio/sfx/sfx_unir.mp3";
  for (const char* asset : {"audio/sfx/sfx_unir.mp3", "audio/sfx/sfx_despegar.mp3", "audio/sfx/sfx_eliminar.mp3",
                            "audio/sfx/sfx_abrir_cofre.mp3"}) {
    const auto players = factory->playersFor(asset);
    ASSERT_EQ(players.size(), 2u) << asset;
    EXPECT_EQ(players[0]->releaseMode, platform::ReleaseMode::stop);
  }

  audio().setSfxVolume(0.5);
  audio().playSfx(Sfx::unir);
  audio().playSfx(Sfx::unir);
  // With both prepared players busy the pool grows to three rather than cutting one off.
  audio().playSfx(Sfx::unir);  // both prepared ones busy: a third joins
  auto players = factory->playersFor(unir);
  ASSERT_EQ(players.size(), 3u);
  for (auto* p : players) {
    EXPECT_EQ(p->state(), platform::PlayerState::playing);
    EXPECT_DOUBLE_EQ(p->volume, 0.5);
  }

  for (auto* p : players) p->finish();
  // A finished player is reused, so the pool stays at three.
  audio().playSfx(Sfx::unir);  // reuses a finished player instead of making one
  EXPECT_EQ(factory->playersFor(unir).size(), 3u);

  audio().setSfxMuted(true);
  const int resumes = players[0]->resumes + players[1]->resumes + players[2]->resumes;
  audio().playSfx(Sfx::unir);
  // While effects are muted, no player in the pool is resumed.
  EXPECT_EQ(players[0]->resumes + players[1]->resumes + players[2]->resumes, resumes);
}

TEST_F(AudioManagerTest, MissingEffectIsSilent) {
  factory->missingAssets.insert("audio/sfx/sfx_eliminar.mp3");
  audio().playSfx(Sfx::eliminar);
  audio().playSfx(Sfx::unir);
  // The missing effect either made no player or one that does not play.
  EXPECT_TRUE(factory->playersFor("audio/sfx/sfx_eliminar.mp3").empty() ||
              factory->playersFor("audio/sfx/sfx_eliminar.mp3")[0]->state() != platform::PlayerState::playing);
  int playingUnir = 0;
  for (auto* p : factory->playersFor("audio/sfx/sfx_unir.mp3")) playingUnir += p->state() == platform::PlayerState::playing;
  // A working effect still plays exactly one player.
  EXPECT_EQ(playingUnir, 1);
}

TEST(AudioManagerWithoutPlayers, IsSilentButNotesKeepTheirLength) {
  auto scheduler = std::make_shared<fakes::FakeScheduler>();
  // With no player factory and no preference store, only the scheduler remains.
  AudioManager audio(AudioPorts{nullptr, scheduler, nullptr});
  AudioManager::Length length = milliseconds(1);
  audio.playMusic(MusicTrack::menu, [&](AudioManager::Length l) { length = l; });
  audio.playSfx(Sfx::unir);
  audio.playMusicOnce();
  bool done = false;
  audio.playNote(440, 0.25, [&] { done = true; });
  scheduler->advance(milliseconds(249));
  EXPECT_FALSE(done);
  scheduler->advance(milliseconds(1));
  // The note's completion still waits its full 250 ms on the scheduler.
  EXPECT_TRUE(done);
  // Music without players answers no length.
  EXPECT_EQ(length, std::nullopt);
  audio.setMusicVolume(0.3);  // settings still work, in memory
  EXPECT_DOUBLE_EQ(audio.musicVolume().value(), 0.3);
}

TEST_F(AudioManagerTest, PendingTimersOfADestroyedServiceDoNothing) {
  bool done = false;
  audio().playMusic(MusicTrack::menu);
  audio().playNote(440, 0.5, [&] { done = true; });
  // The manager is destroyed while a fade and a note timer are pending.
  manager.reset();
  scheduler->runAll();
  // Running the timers of the destroyed service still ends the note's wait.
  EXPECT_TRUE(done);  // the program's wait still ends
}

// ---- settings --------------------------------------------------------------------------------

TEST_F(AudioManagerTest, InitReadsStoredSettingsAndAbsentKeysKeepDefaults) {
  prefs->values[kMusicVolumeKey] = 0.25;
  prefs->values[kSfxMutedKey] = true;
  // A value of the wrong type is ignored as if no value were stored, so music mute keeps its
  // default, false.
  prefs->values[kMusicMutedKey] = std::string("yes");  // wrong type: absent
  audio().init();
  EXPECT_DOUBLE_EQ(audio().musicVolume().value(), 0.25);
  EXPECT_TRUE(audio().sfxMuted().value());
  EXPECT_FALSE(audio().musicMuted().value());
  // 0.8 is the default effects volume when nothing is stored.
  EXPECT_DOUBLE_EQ(audio().sfxVolume().value(), 0.8);
  // Reading the settings writes nothing back.
  EXPECT_TRUE(prefs->writes.empty());
}

TEST_F(AudioManagerTest, SettersClampStoreAndTellListeners) {
  audio().init();
  std::vector<double> heard;
  auto subscription = audio().musicVolume().subscribe([&](const double& v) { heard.push_back(v); });

  // Values are clamped to 0 ... 1: 1.7 is stored as 1.0 and -0.2 as 0.0.
  const struct { double value; double stored; } cases[] = {{1.7, 1.0}, {-0.2, 0.0}, {0.35, 0.35}};
  for (const auto& c : cases) {
    // Volumes are written at most once per gap (a dragged slider sets many): each case waits it out.
    audio().setMusicVolume(c.value);
    advance(AudioManager::kVolumeWriteGap.count());
    EXPECT_EQ(prefs->values.at(kMusicVolumeKey), platform::PreferenceValue(c.stored)) << c.value;
    audio().setSfxVolume(c.value);
    advance(AudioManager::kVolumeWriteGap.count());
    EXPECT_EQ(prefs->values.at(kSfxVolumeKey), platform::PreferenceValue(c.stored)) << c.value;
  }
  // Listeners hear the clamped values, one per change.
  EXPECT_THAT(heard, ElementsAre(1.0, 0.0, 0.35));

  audio().setMusicVolume(std::numeric_limits<double>::quiet_NaN());  // not a volume: nothing changes
  EXPECT_DOUBLE_EQ(audio().musicVolume().value(), 0.35);
  // Neither the in-memory value nor the stored one changed.
  EXPECT_EQ(prefs->values.at(kMusicVolumeKey), platform::PreferenceValue(0.35));

  audio().setMusicMuted(true);
  audio().setSfxMuted(true);
  // Mute flags are checked with no wait, unlike the volumes.
  EXPECT_EQ(prefs->values.at(kMusicMutedKey), platform::PreferenceValue(true));
  EXPECT_EQ(prefs->values.at(kSfxMutedKey), platform::PreferenceValue(true));
}

TEST_F(AudioManagerTest, VolumeChangeReachesThePlayingMusicDuckedOrNot) {
  startMenuAndSettle();
  auto* menu = playing(kMenu);
  audio().setMusicVolume(0.4);
  EXPECT_DOUBLE_EQ(menu->volume, 0.4);
  audio().playNote(440, 1, [] {});
  audio().setMusicVolume(0.8);
  // Ducked by the note: 0.8 × 0.15 = 0.12.
  EXPECT_NEAR(menu->volume, 0.12, 1e-12);
  audio().setMusicMuted(true);
  const auto calls = menu->volumes.size();
  audio().setMusicVolume(0.5);  // muted: stored, not applied
  // The new volume made no setVolume call on the muted player.
  EXPECT_EQ(menu->volumes.size(), calls);
}

TEST_F(AudioManagerTest, SettingsChangedBeforeInitStayInMemory) {
  audio().setMusicVolume(0.1);
  audio().setSfxMuted(true);
  // Before init nothing is written to the store, yet the new volume is kept in memory.
  EXPECT_TRUE(prefs->writes.empty());
  EXPECT_DOUBLE_EQ(audio().musicVolume().value(), 0.1);
}

}  // namespace
}  // namespace trevalin
