// A world's boss: its challenge runs against a clock, and letting the clock run out ends the
// attempt without a reward.
#include "app/screens/workspace/challenge_screen.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

TEST(Boss, TheCountdownRunsOutAndTheBossRecoversWithNothingEarned) {
  ConfigFolder folder;
  nlohmann::json prefs = returningPlayer();
  prefs["trevalin_completed"] = {"m1_hola",     "m1_dos_lineas", "m1_sumar",      "m1_tienda",
                                 "m1_juntar",   "m1_comas",      "m1_eco",        "m1_arreglo",
                                 "m1_comentario", "m1_mayusculas", "m1_letras"};
  writePreferences(folder, prefs);
  JourneyApp app(folder);
  goHome(app);
  // The boss stands at the end of the first world's path, below the first screenful.
  ASSERT_TRUE(tapNode(app, "El Guardián del Silencio"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; })) << app.topScreenClass().toStdString();
  EXPECT_TRUE(app.shows("Guardián del Silencio"));
  EXPECT_TRUE(app.shows("02:30"));
  app.screenshot("boss-01");

  // A block placed, then the clock runs on without a run.
  tapBlock(app, "print({0})");
  app.advanceScheduler(std::chrono::seconds(100));
  EXPECT_TRUE(app.shows("00:50")) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_FALSE(app.shows("¡Se acabó el tiempo! Guardián del Silencio se recupera — inténtalo de nuevo."));
  app.advanceScheduler(std::chrono::seconds(50));
  ASSERT_TRUE(app.waitUntil([&] {
    return app.shows("¡Se acabó el tiempo! Guardián del Silencio se recupera — inténtalo de nuevo.");
  })) << app.visibleTexts().join(" | ").toStdString();
  app.screenshot("boss-02-timeout");
  // A new attempt starts on a full clock.
  EXPECT_TRUE(app.textStartingWith("02:").size()) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_EQ(app.topScreenClass(), "trevalin::ChallengeScreen");
  // And the palette is there for it.
  EXPECT_TRUE(app.waitUntil([&] { return app.reachable(app.paletteBlock("print({0})")); }, kStepMs))
      << "after the time-out the palette shows no blocks";
  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.value("trevalin_completed", nlohmann::json()).size(), 11u);
  EXPECT_EQ(saved.value("trevalin_xp", 0), 0);
}

}  // namespace
}  // namespace trevalin::journeys
