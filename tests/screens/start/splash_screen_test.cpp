// The splash: store loads at creation, the tap on the logo, the chapter welcome on the first
// run only, the replacement by the home screen, the logo box, the breathing and the pattern.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "app/screens/start/game_intro_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/start/splash_screen.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

constexpr const char* kStoryIntroKey = "trevalin_seen_story_intro";

TEST(Splash, CreatingItLoadsTheFourStores) {
  ShellRoot shell;
  shell.prefs->values["trevalin_gems"] = std::int64_t{7};
  shell.prefs->values["trevalin_keys"] = std::int64_t{2};
  shell.prefs->values["trevalin_xp"] = std::int64_t{40};
  shell.prefs->values["trevalin_completed"] = std::vector<std::string>{"m1_hola"};
  auto* splash = new SplashScreen(*shell.root);
  shell.stack().push(splash);
  EXPECT_EQ(GemKeeper::gems().value(), 7);
  EXPECT_EQ(KeyKeeper::keys().value(), 2);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 40);
  EXPECT_TRUE(ScoreKeeper::isCompleted("m1_hola"));
}

TEST(Splash, TheFirstTapShowsTheWelcomeOnceThenTheHomeScreenReplacesTheSplash) {
  ShellRoot shell;
  auto* splash = new SplashScreen(*shell.root);
  QPointer<QWidget> watch(splash);
  shell.stack().push(splash);
  shell.root->show();
  ASSERT_EQ(splash->logoButton()->objectName(), "splashLogoButton");

  testing::click(splash->logoButton());
  // The flag is stored before the welcome shows.
  ASSERT_TRUE(shell.prefs->values.count(kStoryIntroKey));
  EXPECT_EQ(std::get<bool>(shell.prefs->values[kStoryIntroKey]), true);
  auto* intro = qobject_cast<GameIntroScreen*>(shell.stack().top());
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(shell.stack().depth(), 2);

  // A second tap while the welcome is open starts nothing more.
  splash->_play();
  EXPECT_EQ(shell.stack().depth(), 2);

  intro->closeButton()->click();
  ShellRoot::flush();
  EXPECT_NE(qobject_cast<HomeScreen*>(shell.stack().top()), nullptr);
  EXPECT_EQ(shell.stack().depth(), 1);  // the splash is gone: back never returns to it
  EXPECT_TRUE(watch.isNull());
}

TEST(Splash, OnLaterRunsATapLeadsStraightHome) {
  ShellRoot shell;
  shell.prefs->values[kStoryIntroKey] = true;
  auto* splash = new SplashScreen(*shell.root);
  shell.stack().push(splash);
  testing::click(splash->logoButton());
  EXPECT_NE(qobject_cast<HomeScreen*>(shell.stack().top()), nullptr);
  EXPECT_EQ(shell.stack().depth(), 1);
}

TEST(Splash, LogoBoxIsPointEightFiveOfTheWidthCappedAt520) {
  const struct { double available, width, height; } cases[] = {
      {400, 340, 162.4336}, {612, 520, 248.4279}, {1280, 520, 248.4279}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    const QSizeF box = splashLogoBox(c.available);
    EXPECT_NEAR(box.width(), c.width, 1e-9) << c.available;
    EXPECT_NEAR(box.height(), c.height, 1e-3) << c.available;
  }
}

TEST(Splash, TheLogoBreathesBetween094And108ForwardsThenBack) {
  EXPECT_DOUBLE_EQ(splashBreathScale(0), 0.94);
  EXPECT_NEAR(splashBreathScale(850), 1.08, 1e-12);
  EXPECT_NEAR(splashBreathScale(1700), 0.94, 1e-12);
  EXPECT_NEAR(splashBreathScale(425), 1.01, 1e-6);  // the curve is symmetric about its middle
  EXPECT_NEAR(splashBreathScale(300), splashBreathScale(1400), 1e-12);
  for (int ms = 0; ms < 4000; ms += 7) {
    EXPECT_GE(splashBreathScale(ms), 0.94 - 1e-12);
    EXPECT_LE(splashBreathScale(ms), 1.08 + 1e-12);
  }
}

TEST(Splash, BackgroundPatternIsTheSameOnEveryPaintAndStaysNearItsClusters) {
  const QSizeF size(800, 600);
  const auto first = splashPattern(size);
  const auto second = splashPattern(size);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_GE(first.size(), 70u);
  EXPECT_LE(first.size(), 210u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].rect, second[i].rect);
    EXPECT_EQ(first[i].color, second[i].color);
    EXPECT_EQ(first[i].rect.size(), QSizeF(10, 10));
    // Between #DDE0E4 and #EFF1F3, opaque.
    EXPECT_GE(first[i].color.red(), 0xDD);
    EXPECT_LE(first[i].color.red(), 0xEF);
    EXPECT_EQ(first[i].color.alpha(), 255);
    // Corners within ±10 px of a centre inside the area.
    EXPECT_GE(first[i].rect.left(), -10);
    EXPECT_LE(first[i].rect.left(), size.width() + 10);
  }
  // Positions are fractions of the area: a wider page moves the squares sideways only.
  const auto wide = splashPattern(QSizeF(1600, 600));
  ASSERT_EQ(wide.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_DOUBLE_EQ(wide[i].rect.top(), first[i].rect.top());
  EXPECT_NE(wide.back().rect.left(), first.back().rect.left());
}

TEST(Splash, TheBackgroundIsPaintedAgainOnlyWhenItsSizeChanges) {
  SplashBackground background;
  background.resize(300, 200);
  background.grab();
  background.grab();
  EXPECT_EQ(background.paintedPatterns(), 1);
  background.resize(320, 200);
  background.grab();
  EXPECT_EQ(background.paintedPatterns(), 2);
}

}  // namespace
}  // namespace trevalin
