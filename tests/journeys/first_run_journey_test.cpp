// A learner's first session, start to end, through the window: the splash, the chapter welcome,
// the tour, the level-0 tutorial, the first challenge solved, its rewards on the home screen,
// and a second start of the game on the same folder that keeps all of it.
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

TEST(FirstRun, FromTheSplashToTheFirstSolvedChallengeAndBackOnTheNextStart) {
  ConfigFolder folder;
  {
    JourneyApp app(folder);
    ASSERT_EQ(app.topScreenClass(), "trevalin::SplashScreen");
    app.screenshot("first-run-01-splash");

    // The logo leads to the chapter welcome on a first run.
    app.tapAt({JourneyApp::kWidth / 2, JourneyApp::kHeight / 2});
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("¡Entendido, empecemos!"); })) << app.topScreenClass().toStdString();
    EXPECT_TRUE(app.shows("Bienvenido al Zentoria"));
    app.screenshot("first-run-02-welcome");

    // Closing it reaches the home screen, and the tour opens over it on the first visit.
    ASSERT_TRUE(app.tapText("¡Entendido, empecemos!"));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Así se ve tu camino"); })) << app.topScreenClass().toStdString();
    app.screenshot("first-run-03-tour");
    for (const char* title : {"Modo libre", "Puntos y racha", "Gemas", "Llaves y cofres", "Duz te ha estado esperando"}) {
      ASSERT_TRUE(app.tapText("Siguiente")) << title;
      ASSERT_TRUE(app.waitUntil([&] { return app.shows(title); })) << title;
    }
    app.screenshot("first-run-04-tour-last");

    // The level-0 tutorial: drag the block, fill it, run it, open the book.
    ASSERT_TRUE(app.tapText("Empezar Nivel 0"));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Nivel 0 · Aprende a jugar"); }));
    EXPECT_TRUE(app.textStartingWith("👉 Arrastra").size());
    writePrint(app, "\"Hola\"");
    EXPECT_TRUE(app.textStartingWith("▶️ Toca \"Ejecutar\"").size()) << app.visibleTexts().join(" | ").toStdString();
    run(app);
    EXPECT_EQ(app.consoleLines().front(), "Hola");
    app.screenshot("first-run-05-tutorial-ran");
    ASSERT_TRUE(app.waitUntil([&] { return app.findToolTip("Funciones disponibles") != nullptr; }));
    ASSERT_TRUE(app.tap(app.findToolTip("Funciones disponibles")));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Funciones que puedes usar"); }));
    app.key(Qt::Key_Escape);
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Volver al inicio"); }));
    EXPECT_TRUE(app.shows("🎉 ¡Ya sabes jugar!"));
    app.screenshot("first-run-06-tutorial-done");

    // Home, with nothing earned yet; the first challenge is the only open node.
    ASSERT_TRUE(app.tapText("Volver al inicio"));
    ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
    EXPECT_EQ(chipText(home(app)->xpChip()), "0");
    EXPECT_EQ(chipText(home(app)->gemsChip()), "0");
    app.screenshot("first-run-07-home");

    // World 1, challenge 1, solved.
    ASSERT_TRUE(tapNode(app, "¡Hola, Zentoria!"));
    ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
    writePrint(app, "\"¡Hola, Zentoria!\"");
    run(app);
    EXPECT_EQ(app.consoleLines().front(), "¡Hola, Zentoria!");
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("¡Correcto!"); })) << app.visibleTexts().join(" | ").toStdString();
    app.screenshot("first-run-08-result");
    EXPECT_TRUE(app.shows("Ganaste 10 XP (experiencia).")) << app.visibleTexts().join(" | ").toStdString();
    ASSERT_TRUE(app.tapText("Aceptar"));
    // The run button has become "Continuar", which leaves for the home screen.
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Continuar"); })) << app.visibleTexts().join(" | ").toStdString();
    ASSERT_TRUE(app.tapText("Continuar"));
    ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; }))
        << "after the first solved challenge the home screen is not on top: " << app.topScreenClass().toStdString();
    EXPECT_EQ(chipText(home(app)->xpChip()), "10");
    EXPECT_TRUE(app.shows("1 / 12 retos completados"));
    app.screenshot("first-run-09-home-after");
  }

  // The preference file on disk is whole and holds what the session earned.
  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object()) << "the preference file does not parse";
  EXPECT_EQ(saved.value("trevalin_completed", nlohmann::json()), nlohmann::json::array({"m1_hola"}));
  EXPECT_EQ(saved.value("trevalin_xp", -1), 10);
  EXPECT_EQ(saved.value("trevalin_streak", -1), 1);
  EXPECT_EQ(saved.value("trevalin_last_active", ""), "2026-03-02");
  for (const char* flag :
       {"trevalin_seen_story_intro", "trevalin_seen_onboarding_tour", "trevalin_seen_onboarding_level_zero"})
    EXPECT_EQ(saved.value(flag, false), true) << flag;

  // The next start, a day later: no welcome and no tour again; the progress is there.
  JourneyApp again(folder, 1);
  again.tapAt({JourneyApp::kWidth / 2, JourneyApp::kHeight / 2});
  ASSERT_TRUE(again.waitUntil([&] { return home(again) != nullptr; })) << again.topScreenClass().toStdString();
  again.pump(500);
  EXPECT_FALSE(again.shows("¡Entendido, empecemos!"));
  EXPECT_FALSE(again.shows("Así se ve tu camino"));
  EXPECT_EQ(chipText(home(again)->xpChip()), "10");
  EXPECT_TRUE(again.shows("1 / 12 retos completados"));
  again.screenshot("first-run-10-next-start");
  // A day later the streak still stands (it breaks only after a day without play).
  const nlohmann::json later = readPreferences(folder);
  ASSERT_TRUE(later.is_object());
  EXPECT_EQ(later.value("trevalin_streak", -1), 1);
  EXPECT_EQ(later.value("trevalin_completed", nlohmann::json()), saved.value("trevalin_completed", nlohmann::json()));
}

// The tutorial's third step asks for the book that pulses in the palette's header: one tap must
// open the function reference.
TEST(Tutorial, TheFirstTapOnThePulsingBookOpensTheReference) {
  ConfigFolder folder;
  nlohmann::json prefs = returningPlayer();
  prefs.erase("trevalin_seen_onboarding_level_zero");
  writePreferences(folder, prefs);
  JourneyApp app(folder);
  goHome(app);
  ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("¿Cómo se juega?"); }));
  ASSERT_TRUE(app.tapText("¿Cómo se juega?"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Saltar"); }));
  for (int page = 0; page < 5; ++page) {
    ASSERT_TRUE(app.tapText("Siguiente"));
    app.pump(350);
  }
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Empezar Nivel 0"); }));
  ASSERT_TRUE(app.tapText("Empezar Nivel 0"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Nivel 0 · Aprende a jugar"); }));
  writePrint(app, "\"Hola\"");
  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.findToolTip("Funciones disponibles") != nullptr; }));
  ASSERT_TRUE(app.tap(app.findToolTip("Funciones disponibles")));
  EXPECT_TRUE(app.waitUntil([&] { return app.shows("Funciones que puedes usar"); }, 2000));
}

}  // namespace
}  // namespace trevalin::journeys
