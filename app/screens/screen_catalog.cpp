/*
 * Binds each screen name to a factory on the navigator. Most screens take only the root, while the
 * tour, world story and challenge screens unpack their own alternative of ScreenArgs. The
 * challenge screen also gets the shared audio manager, a new Qt run driver paired with the
 * registry's scheduler, a back action that pops the navigation stack, and the turtle pictures
 * shared by every workspace.
 */
#include "app/screens/screen_catalog.h"

#include <memory>

#include "app/app_root.h"
#include "app/widgets/world/turtle_canvas.h"
#include "app/platform/asset_bundle.h"
#include "app/platform/scheduler.h"
#include "app/screens/account/audio_settings_screen.h"
#include "app/screens/account/community_screen.h"
#include "app/screens/account/leaderboard_screen.h"
#include "app/screens/account/login_screen.h"
#include "app/screens/account/profile_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/shop_screen.h"
#include "app/screens/navigator.h"
#include "app/screens/start/game_intro_screen.h"
#include "app/screens/start/onboarding_screen.h"
#include "app/screens/start/splash_screen.h"
#include "app/screens/start/world_story_screen.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "app/widgets/qt_run_driver.h"

namespace trevalin {
namespace {

// A screen that takes the root alone.
template <typename Screen>
Navigator::Factory plain(AppRoot& root) {
  // root is captured by reference, so these factories must not outlive it; the arguments are
  // ignored.
  return [&root](ScreenArgs) -> QWidget* { return new Screen(root); };
}

QWidget* challengeScreen(AppRoot& root, ChallengeScreenArgs args) {
  NavigationStack* stack = &root.navigation();
  auto* screen = new ChallengeScreen(
      std::move(args), AudioManager::instance(),
      {std::make_shared<QtRunDriver>(), root.registry().get<platform::Scheduler>(platform::kSchedulerPlugin)},
      [stack] { stack->pop(); });
  // Decoded once for the life of the app; every workspace's canvas shares them.
  static const std::shared_ptr<const TurtlePictures> pictures =
      TurtlePictures::load(root.registry().get<platform::AssetBundle>(platform::kAssetsPlugin).get());
  // The static is initialised from the registry's asset bundle when the first challenge screen is
  // built, and every later one receives the same pointer.
  screen->setTurtlePictures(pictures);
  return screen;
}

}  // namespace

void defineScreens(Navigator& navigator, AppRoot& root) {
  navigator.define(ScreenName::splash, plain<SplashScreen>(root));
  navigator.define(ScreenName::chapterWelcome, plain<GameIntroScreen>(root));
  navigator.define(ScreenName::home, plain<HomeScreen>(root));
  navigator.define(ScreenName::login, plain<LoginScreen>(root));
  navigator.define(ScreenName::profile, plain<ProfileScreen>(root));
  navigator.define(ScreenName::ranking, plain<LeaderboardScreen>(root));
  navigator.define(ScreenName::community, plain<CommunityScreen>(root));
  navigator.define(ScreenName::soundSettings, plain<AudioSettingsScreen>(root));
  navigator.define(ScreenName::shop, plain<ShopScreen>(root));
  // std::get throws bad_variant_access when a screen is opened with arguments of another kind, for
  // example the tour opened with none.
  navigator.define(ScreenName::tour, [&root](ScreenArgs args) -> QWidget* {
    return new OnboardingScreen(root, std::get<TourArgs>(std::move(args)).pack);
  });
  navigator.define(ScreenName::worldStory, [&root](ScreenArgs args) -> QWidget* {
    auto story = std::get<WorldStoryArgs>(std::move(args));
    return new WorldStoryScreen(root, std::move(story.world), story.color);
  });
  navigator.define(ScreenName::challenge, [&root](ScreenArgs args) -> QWidget* {
    return challengeScreen(root, std::get<ChallengeScreenArgs>(std::move(args)));
  });
}

}  // namespace trevalin
