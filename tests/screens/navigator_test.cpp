// Screens opened by name: every name of the catalogue builds its own screen, results reach
// whoever opened it, and a replaced screen leaves the stack as deep as it was.
#include <gtest/gtest.h>

#include <QWidget>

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
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

// qobject_cast yields null both for a null widget and for a widget of another class, so this check
// is false in either case.
template <typename Screen>
bool is(QWidget* w) {
  return qobject_cast<Screen*>(w) != nullptr;
}

TEST(Navigator, EveryNameOfTheCatalogueBuildsItsOwnScreen) {
  testing::ShellRoot shell;
  Navigator& navigator = shell.root->navigator();
  World world;
  world.title = "Mundo";
  ChallengeScreenArgs challenge;
  challenge.title = "Modo libre";
  // Each row pairs a name with the arguments its screen takes (empty where it takes none) and a
  // class check; the function pointer lets every row hold a different instantiation of is.
  const struct {
    ScreenName name;
    ScreenArgs args;
    bool (*isExpected)(QWidget*);
  } cases[] = {
      {ScreenName::splash, {}, is<SplashScreen>},
      {ScreenName::chapterWelcome, {}, is<GameIntroScreen>},
      {ScreenName::home, {}, is<HomeScreen>},
      {ScreenName::login, {}, is<LoginScreen>},
      {ScreenName::profile, {}, is<ProfileScreen>},
      {ScreenName::ranking, {}, is<LeaderboardScreen>},
      {ScreenName::community, {}, is<CommunityScreen>},
      {ScreenName::soundSettings, {}, is<AudioSettingsScreen>},
      {ScreenName::shop, {}, is<ShopScreen>},
      {ScreenName::tour, TourArgs{}, is<OnboardingScreen>},
      {ScreenName::worldStory, WorldStoryArgs{world, QColor(Qt::red)}, is<WorldStoryScreen>},
      {ScreenName::challenge, challenge, is<ChallengeScreen>},
  };
  // All screens are opened one after another on the same stack, so each open must leave its own
  // screen on top.
  for (const auto& c : cases) {
    QWidget* screen = navigator.open(c.name, c.args);
    // Streaming the name as an int marks which catalogue entry failed.
    EXPECT_TRUE(c.isExpected(screen)) << static_cast<int>(c.name);
    EXPECT_EQ(shell.stack().top(), screen);
  }
}

TEST(Navigator, AnOpenedScreenHandsItsResultToItsOpenerAndAReplacementKeepsTheDepth) {
  testing::ShellRoot shell;
  Navigator& navigator = shell.root->navigator();
  // The welcome sits at depth 1, so the settings screen, opened with a result callback, is at
  // depth 2.
  navigator.open(ScreenName::chapterWelcome);
  QVariant got;
  navigator.open(ScreenName::soundSettings, {}, [&](const QVariant& r) { got = r; });
  ASSERT_EQ(shell.stack().depth(), 2);
  // replaceTop swaps the settings screen for login in place: the depth stays 2, and the widget it
  // returns is the new top.
  QWidget* login = navigator.replaceTop(ScreenName::login);
  EXPECT_EQ(shell.stack().depth(), 2);
  EXPECT_TRUE(is<LoginScreen>(shell.stack().top()));
  EXPECT_EQ(shell.stack().top(), login);
  navigator.open(ScreenName::shop, {}, [&](const QVariant& r) { got = r; });
  // Shop is at depth 3 with its own callback; popping with 7 hands 7 to that callback, which
  // writes it into got.
  shell.stack().pop(7);
  EXPECT_EQ(got, QVariant(7));
}

}  // namespace
}  // namespace trevalin
