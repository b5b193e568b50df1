/*
 * Keeps a table of named screen factories for the screenshot gallery. galleryScreenNames lists the
 * names in table order, and makeGalleryScreen builds the screen whose name matches, or returns
 * null for an unknown name or a factory that fails. Most home-screen rows first install sample
 * progress in memory. They then defer, to the event loop, both closing the tour the home screen
 * opens and any follow-up action on it. The table is a function-local static, built on first use.
 */
#include "tools/gallery/screen_gallery.h"

#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "app/app_root.h"
#include "tools/gallery/challenge_gallery.h"
#include "app/screens/start/game_intro_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/progression/level_path.h"
#include "app/services/content_loader.h"
#include "app/screens/start/splash_screen.h"
#include "app/screens/account/audio_settings_screen.h"
#include "app/screens/account/community_screen.h"
#include "app/screens/account/leaderboard_screen.h"
#include "app/screens/account/login_screen.h"
#include "app/screens/start/onboarding_screen.h"
#include "app/screens/account/profile_screen.h"
#include "app/screens/home/shop_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/experience_keeper.h"
#include "app/screens/start/world_story_screen.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "tools/gallery/data_panel_samples.h"
#include "tools/gallery/turtle_canvas_gallery.h"
#include "app/widgets/navigation_stack.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/world/turtle_view_controls.h"
#include <QLineEdit>
#include <QPushButton>

namespace trevalin {
namespace {

using Factory = std::function<QWidget*(AppRoot&)>;

// The sample progress is kept in memory, where no seen-flag is ever stored: the home screen
// would open its tour. Once it has, the tour is closed again and `then` runs on the home screen.
void withoutTour(AppRoot& root, HomeScreen* home, std::function<void(HomeScreen*)> then = {}) {
  // Runs after the home screen's own startup has pushed the tour. The home screen is the timer's
  // context, and `root` is captured by reference, so it must outlive the timer. The pop only
  // happens when the tour is on top.
  QTimer::singleShot(0, home, [&root, home, then = std::move(then)] {
    if (qobject_cast<OnboardingScreen*>(root.navigation().top())) root.navigation().pop();
    if (then) then(home);
  });
}

// The tour turned to `page` (0 to 5).
QWidget* tourAt(AppRoot& root, int page) {
  try {
    // A pack that fails to load gives no tour at all: the factory returns null.
    auto* tour = new OnboardingScreen(root, ContentLoader::loadPack());
    tour->_goTo(page, false);
    return tour;
  } catch (const ContentLoadError&) {
    return nullptr;
  }
}

// Progress in memory only (the player's own file is never touched): the first world half
// done, a chest bought open, keys and gems to show in the counters.
void sampleProgress(AppRoot& root) {
  // Only the asset bundle port is set; the services must be installed before the keepers below are
  // used.
  ServicePorts ports;
  ports.assets = root.registry().get<platform::AssetBundle>(platform::kAssetsPlugin);
  Services::install(ports);
  try {
    const ContentPack pack = ContentLoader::loadPack();
    if (!pack.worlds.empty()) {
      const auto& challenges = pack.worlds.front().challenges;
      // Awards the first five challenges of the first world their points, or all of them if the
      // world has fewer.
      for (std::size_t i = 0; i < challenges.size() && i < 5; ++i) ScoreKeeper::award(challenges[i].id, challenges[i].points);
      GemKeeper::openChest(home::chestIdFor(pack.worlds.front()));
    }
  } catch (const ContentLoadError&) {
    // The home screen shows the failure itself.
  }
  // Gems and keys are added even when the pack fails to load.
  GemKeeper::addGems(120);
  KeyKeeper::addKeys(3);
}

// The boss challenge of world 7 with its experiment dialog sweeping the growth slider: a long
// sweep caught running, or a short one finished.
QWidget* challengeExperiment(AppRoot& root, bool finished) {
  ChallengeGalleryOptions options;
  options.challengeId = "m7_jefe";
  options.freeMode = true;
  options.then = [finished](ChallengeScreen& screen) {
    screen.openExperiment();
    ExperimentDialog* dialog = screen.experimentDialog();
    if (!dialog) return;
    ExperimentPanel& panel = *dialog->panelWidget();
    // Only the fourth and fifth fields differ between the two shots: "10" and "1000" for the one
    // caught running, "5" and "2" for the finished one.
    const QString texts[] = {"crecimiento", "1", "3", finished ? "5" : "10", finished ? "2" : "1000", "20000"};
    for (int i = 0; i < 6; ++i) panel.field(i)->setText(texts[i]);
    panel.startButton()->click();
  };
  // World indices count from 0, so 6 is the world the row names call "world-7".
  return makeChallengeGalleryScreen(root, 6, options);
}

// The order of the rows is the order in which galleryScreenNames lists them.
const std::vector<std::pair<QString, Factory>>& gallery() {
  static const std::vector<std::pair<QString, Factory>> rows = {
      {"canvas", [](AppRoot& root) { return makeTurtleCanvasGallery(root); }},
      {"challenge", [](AppRoot& root) { return makeChallengeGalleryScreen(root); }},
      {"challenge-long-block",
       [](AppRoot& root) {
         ChallengeGalleryOptions options;
         // The text is quoted, so it sits in the hole as a string literal.
         options.longText = "'Hola, me llamo Ana, tengo doce años, me gustan las tortugas y las estrellas, y este mensaje es tan largo que no cabe en una sola fila del programa'";
         return makeChallengeGalleryScreen(root, kAnyWorld, options);
       }},
      {"challenge-world-6", [](AppRoot& root) { return makeChallengeGalleryScreen(root, 5); }},
      {"challenge-world-7", [](AppRoot& root) { return makeChallengeGalleryScreen(root, 6); }},
      {"challenge-world-6-edges",
       [](AppRoot& root) {
         ChallengeGalleryOptions options;
         options.then = [](ChallengeScreen& screen) {
           screen.showTurtleWorldSheet();
           // The sheet is looked up after it is shown; if none is found, the edges are left as
           // they were.
           if (auto* sheet = screen.findChild<TurtleWorldSheet*>()) {
             sheet->choose(EdgeAxis::horizontal, TurtleWorldEdgeMode::bounce);
             sheet->choose(EdgeAxis::vertical, TurtleWorldEdgeMode::wall);
           }
         };
         return makeChallengeGalleryScreen(root, 5, options);
       }},
      {"challenge-world-7-experiment", [](AppRoot& root) { return challengeExperiment(root, false); }},
      {"challenge-world-7-experiment-done", [](AppRoot& root) { return challengeExperiment(root, true); }},
      {"challenge-secret",
       [](AppRoot& root) {
         ChallengeGalleryOptions options;
         options.secretLevel = true;
         return makeChallengeGalleryScreen(root, 5, options);
       }},
      {"data", [](AppRoot&) { return makeDataPanelSample(); }},
      {"experiments", [](AppRoot&) { return makeExperimentPanelSample(true); }},
      {"experiments-form", [](AppRoot&) { return makeExperimentPanelSample(false); }},
      {"splash", [](AppRoot& root) { return new SplashScreen(root); }},
      {"intro", [](AppRoot& root) { return new GameIntroScreen(root); }},
      {"story",
       [](AppRoot& root) -> QWidget* {
         try {
           const ContentPack pack = ContentLoader::loadPack();
           if (pack.worlds.empty()) return nullptr;
           const World& world = pack.worlds.front();
           // The story screen takes its colour from the world's order.
           return new WorldStoryScreen(root, world, QColor::fromRgba(home::worldColor(world.order)));
         } catch (const ContentLoadError&) {
           return nullptr;
         }
       }},
      {"home",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen);
         return screen;
       }},
      // The wave held still: the rows in view resting, then those rows lifted by fractions.
      {"home-rest",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen, [](HomeScreen* home) {
           // The wave is stopped first so the value set next stays in place for the picture.
           home->wave()->stop();
           home->wave()->setValue(0.89);
         });
         return screen;
       }},
      {"home-wave",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen, [](HomeScreen* home) {
           home->wave()->stop();
           home->wave()->setValue(0.4);
         });
         return screen;
       }},
      {"home-menu",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen, [](HomeScreen* home) { home->_showMoreSheet(); });
         return screen;
       }},
      {"update",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen, [](HomeScreen* home) {
           // A sample update offer: a version, a download address and a short note.
           home->showUpdatePrompt({"1.3.0", "https://trevalin.example/descargas",
                                   "Nuevos retos en el mundo de las tortugas y arreglos en la tienda."});
         });
         return screen;
       }},
      {"free",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen, [](HomeScreen* home) { home->_openFreeMode(); });
         return screen;
       }},
      {"tour-1", [](AppRoot& root) { return tourAt(root, 0); }},
      {"tour-2", [](AppRoot& root) { return tourAt(root, 1); }},
      {"tour-3", [](AppRoot& root) { return tourAt(root, 2); }},
      {"tour-4", [](AppRoot& root) { return tourAt(root, 3); }},
      {"tour-5", [](AppRoot& root) { return tourAt(root, 4); }},
      {"tour-6", [](AppRoot& root) { return tourAt(root, 5); }},
      // The second world's chest asking for its key, and the first world's secret levels.
      {"chest",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen);
         // This needs at least two worlds; the chest tapped is that of the second world, index 1.
         if (screen->pack() && screen->pack()->worlds.size() > 1)
           screen->_onChestTap(1, home::chestIdFor(screen->pack()->worlds[1]), true);
         return screen;
       }},
      {"secret-levels",
       [](AppRoot& root) {
         sampleProgress(root);
         auto* screen = new HomeScreen(root);
         withoutTour(root, screen);
         if (screen->pack() && !screen->pack()->worlds.empty()) {
           const std::string id = home::masterChestId(screen->pack()->worlds.front());
           // The master chest is opened before the deferred tap, so the tap finds it already open.
           KeyKeeper::openMasterChest(id);
           // Once shown: the flow lists the levels only on a screen that is on show.
           QTimer::singleShot(0, screen, [screen, id] { screen->_onMasterChestTap(0, id); });
         }
         return screen;
       }},
      {"shop",
       [](AppRoot& root) {
         sampleProgress(root);
         // Experience is awarded on top of the sample progress so the shop has something to show.
         ExperienceKeeper::awardForChallenge(1350);
         return new ShopScreen(root);
       }},
      {"sound",
       [](AppRoot& root) {
         // Settings in memory only (the player's own are never touched), the effects muted.
         AudioManager::installPorts({});
         // Sample volumes are set on the in-memory settings just installed.
         AudioManager::instance().setMusicVolume(0.6);
         AudioManager::instance().setSfxVolume(0.8);
         AudioManager::instance().setSfxMuted(true);
         return new AudioSettingsScreen(root);
       }},
      // The account screens as the inactive account layer leaves them: "Jugador" with
      // "avatar_1", the Google control replaced by its notice text, the lists' failures.
      {"profile", [](AppRoot& root) { return new ProfileScreen(root); }},
      {"login", [](AppRoot& root) { return new LoginScreen(root); }},
      {"ranking", [](AppRoot& root) { return new LeaderboardScreen(root); }},
      {"community", [](AppRoot& root) { return new CommunityScreen(root); }},
  };
  return rows;
}

}  // namespace

QStringList galleryScreenNames() {
  QStringList names;
  for (const auto& row : gallery()) names << row.first;
  return names;
}

// A linear search over the table; the first row with a matching name is built.
QWidget* makeGalleryScreen(const QString& name, AppRoot& root) {
  for (const auto& row : gallery())
    if (row.first == name) return row.second(root);
  return nullptr;
}

}  // namespace trevalin
