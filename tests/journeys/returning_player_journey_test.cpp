// Journeys of a player who has played before: the preference file of an earlier session is in
// the folder, and the game starts on it.
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// Opens the hole of the program's first line again and types `answer` over what it holds.
void retype(JourneyApp& app, const QString& answer) {
  app.tapAt(app.programHole(0)->center());
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Escribirlo yo"); }, kStepMs)) << "the hole's picker did not open";
  ASSERT_TRUE(app.tapText("Escribirlo yo"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Listo"); }, kStepMs)) << "no typing dialog";
  app.key(Qt::Key_A, Qt::ControlModifier);
  app.typeText(answer);
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.waitUntil([&] { return app.programHoleText(0) == answer; }, kStepMs))
      << "the hole shows '" << app.programHoleText(0).toStdString() << "'";
}

TEST(ReturningPlayer, AWrongProgramGetsItsVerdictAndAHintThenTheRightOneIsRewarded) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  openFirstChallenge(app);

  writePrint(app, "\"hola\"");
  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Aún no"); })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.shows("En la línea 1, revisa el valor que elegiste en el hueco — no es el que se espera ahí."));
  app.screenshot("wrong-01-verdict");
  ASSERT_TRUE(app.tapText("Seguir intentando"));
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Aún no"); }));
  // Nothing was earned by the wrong program.
  EXPECT_EQ(readPreferences(folder).value("trevalin_xp", 0), 0);

  // The hint button, free for this challenge, points at the holes.
  ASSERT_TRUE(app.tap(app.findText("💡")));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Ya tienes todas las líneas — revisa los valores de los huecos."); }))
      << app.visibleTexts().join(" | ").toStdString();
  app.screenshot("wrong-02-hint");

  retype(app, "\"¡Hola, Zentoria!\"");
  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("¡Correcto!"); })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.shows("Ganaste 10 XP (experiencia)."));
  ASSERT_TRUE(app.tapText("Aceptar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Continuar"); }));
  ASSERT_TRUE(app.tapText("Continuar"));
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
  EXPECT_EQ(chipText(home(app)->xpChip()), "10");
  EXPECT_EQ(readPreferences(folder).value("trevalin_xp", 0), 10);
}

// XP earned earlier buys gems in the shop, reached from the gem counter; a double click on the
// price opens one confirmation and spends once; the home's counters and the file agree after.
TEST(ReturningPlayer, TheGemCounterLeadsToTheShopWhereXpBuysGemsOnce) {
  ConfigFolder folder;
  nlohmann::json prefs = returningPlayer();
  prefs["trevalin_xp"] = 100;
  writePreferences(folder, prefs);
  JourneyApp app(folder);
  goHome(app);
  ASSERT_TRUE(app.tap(home(app)->gemsChip()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("100 XP disponibles"); })) << app.topScreenClass().toStdString();
  app.screenshot("shop-01");

  // A double click on the price, as a mouse sends it.
  QWidget* price = app.findText("80 XP");
  ASSERT_NE(price, nullptr);
  const QPoint at = price->mapTo(app.window(), price->rect().center());
  QTest::mouseDClick(app.window()->windowHandle(), Qt::LeftButton, {}, at);
  app.pump(300);
  ASSERT_TRUE(app.shows("¿Gastar 80 XP en esto?")) << "the confirmation closed with the second click";
  app.screenshot("shop-02-confirm");
  ASSERT_TRUE(app.tapText("Comprar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("20 XP disponibles"); })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_FALSE(app.shows("¿Gastar 80 XP en esto?"));
  const nlohmann::json saved = readPreferences(folder);
  EXPECT_EQ(saved.value("trevalin_xp", -1), 20);
  EXPECT_EQ(saved.value("trevalin_gems", -1), 20);

  // Back home, the counters show what was bought.
  ASSERT_TRUE(app.tap(app.findToolTip("Atrás")));
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
  EXPECT_EQ(chipText(home(app)->gemsChip()), "20");
  EXPECT_EQ(chipText(home(app)->xpChip()), "20");
}

}  // namespace
}  // namespace trevalin::journeys
