// trevalin-audio-check: the audio plug-in and the audio service, end to end, on this machine.
//
// Prints one line per fact, for people and for tests:
//   output: yes | none        whether Qt Multimedia sees an audio output
//   music: <track> <length ms | unknown>
//   note: <Hz> <asked ms> <waited ms>
//   done
// --assets loads every music track and effect and prints "asset: <path> <length ms | missing>".
// --notes-only plays the notes and nothing else (a test listening for them hears only them).
// Exits 0 when every wait ended no earlier than asked, 1 otherwise, 2 when it hangs (20 s).
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>
#include <functional>
#include <memory>

#include "app/services/audio_manager.h"
#include "runner/plugins/file_asset_bundle.h"
#include "tools/common/tool_command_line.h"
#include "runner/plugins/qt_audio_players.h"
#include "runner/plugins/qt_scheduler.h"

using namespace trevalin;

namespace {

// Loads each asset into a player of its own and prints its length once the backend knows it.
int listAssets(QCoreApplication& app) {
  auto assets = plugins::FileAssetBundle::openDefault();
  std::vector<std::string> paths;
  for (MusicTrack t : {MusicTrack::menu, MusicTrack::focus, MusicTrack::reto, MusicTrack::tension})
    paths.push_back(musicAsset(t));
  for (Sfx s : {Sfx::unir, Sfx::despegar, Sfx::eliminar, Sfx::abrirCofre}) paths.push_back(sfxAsset(s));
  paths.push_back("audio/music/no_such_track.mp3");

  int failures = 0;
  for (const std::string& path : paths) {
    plugins::QtAudioPlayer player(assets);
    if (!player.setAsset(path)) {
      std::printf("asset: %s missing\n", path.c_str());
      continue;
    }
    // The loop sleeps between looks: a spinning loop takes the core from the backend's own
    // threads, which on a loaded machine then take many times longer to read the file. The
    // limit only catches a backend that never answers.
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.start(10);
    while (!player.duration() && clock.elapsed() < 30000) app.processEvents(QEventLoop::WaitForMoreEvents);
    if (player.duration()) {
      std::printf("asset: %s %lld\n", path.c_str(), static_cast<long long>(player.duration()->count()));
    } else {
      std::printf("asset: %s unknown\n", path.c_str());
      ++failures;
    }
    // Line by line: if the backend ever hangs, what was already loaded still reaches the reader.
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  const QCommandLineOption assetsOption("assets", "Carga cada pista y efecto y escribe su duración.");
  const QCommandLineOption notesOption("notes-only", "Solo las notas, sin música ni efectos.");
  parser.addOptions({assetsOption, notesOption});
  const tools::ToolArguments tool{"trevalin-audio-check", "Hace sonar una nota, un efecto y la música con el audio del juego.", 0, 0};
  if (const auto status = tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  QCoreApplication app(argc, argv);
  if (parser.isSet(assetsOption)) {
    plugins::QtAudioPlayerFactory pin(nullptr);  // pins the GStreamer backend first
    return listAssets(app);
  }
  auto factory = std::make_shared<plugins::QtAudioPlayerFactory>(plugins::FileAssetBundle::openDefault());
  std::printf("output: %s\n", factory->hasOutput() ? "yes" : "none");
  std::fflush(stdout);

  AudioManager audio(AudioPorts{factory, std::make_shared<plugins::QtScheduler>(), nullptr});
  bool early = false;
  const bool notesOnly = parser.isSet(notesOption);

  // A la, a rest and a do, each timed from its start; then the music and an effect.
  struct Step { double hz; double seconds; };
  const Step steps[] = {{440, 0.5}, {0, 0.2}, {261.63, 0.3}};
  std::size_t next = 0;
  QElapsedTimer clock;
  std::function<void()> playNext = [&] {
    if (next == std::size(steps) && notesOnly) {
      std::printf("done\n");
      std::fflush(stdout);
      app.exit(early ? 1 : 0);
      return;
    }
    if (next == std::size(steps)) {
      audio.playSfx(Sfx::unir);
      audio.playMusic(MusicTrack::menu, [&](AudioManager::Length length) {
        std::printf("music: menu %s\n", length ? std::to_string(length->count()).c_str() : "unknown");
        std::printf("done\n");
        std::fflush(stdout);
        app.exit(early ? 1 : 0);
      });
      return;
    }
    const Step step = steps[next++];
    clock.start();
    audio.playNote(step.hz, step.seconds, [&, step] {
      const qint64 waited = clock.elapsed();
      const auto asked = static_cast<qint64>(step.seconds * 1000);
      if (waited < asked) early = true;
      std::printf("note: %g %lld %lld\n", step.hz, static_cast<long long>(asked), static_cast<long long>(waited));
      std::fflush(stdout);
      playNext();
    });
  };
  QTimer::singleShot(0, playNext);
  QTimer::singleShot(20000, [&] {
    std::printf("hung\n");
    std::fflush(stdout);
    app.exit(2);
  });
  return app.exec();
}
