// A key earned earlier opens the first world's chest on the home path: the dialog asks for the
// key, the chest pays its gems once, and the counters and the preference file agree after.
#include "app/widgets/picture_view.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

TEST(Chest, AKeyOpensTheFirstChestWhichPaysItsGemsOnce) {
  ConfigFolder folder;
  nlohmann::json prefs = returningPlayer();
  // The world's challenges up to its boss are done: its chest is open to a key.
  prefs["trevalin_completed"] = {"m1_hola",     "m1_dos_lineas", "m1_sumar",      "m1_tienda",
                                 "m1_juntar",   "m1_comas",      "m1_eco",        "m1_arreglo",
                                 "m1_comentario", "m1_mayusculas", "m1_letras"};
  prefs["trevalin_keys"] = 1;
  writePreferences(folder, prefs);
  JourneyApp app(folder);
  goHome(app);
  auto chests = app.topScreen()->findChildren<ChestNodeView*>();
  ASSERT_FALSE(chests.empty());
  ChestNodeView* chest = chests.front();
  // The home opens on the next level, past the chest: the wheel brings the chest into sight.
  const QPoint middle(JourneyApp::kWidth / 2, JourneyApp::kHeight / 2);
  for (int turn = 0; turn < 80 && !app.reachable(chest->picture()); ++turn) {
    const bool below = chest->picture()->mapTo(app.window(), chest->picture()->rect().center()).y() > middle.y();
    app.wheel(middle, QPoint(0, below ? -120 : 120));
    app.pump(20);
  }
  const QString reward = chest->rewardText();  // "+N 💎"
  ASSERT_TRUE(reward.startsWith("+") && reward.endsWith(" 💎")) << reward.toStdString();
  const int gems = reward.mid(1, reward.size() - 3).toInt();
  ASSERT_GT(gems, 0);

  ASSERT_TRUE(app.tap(chest->picture()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("🔑 Usa llaves para abrir el cofre"); }))
      << app.visibleTexts().join(" | ").toStdString();
  app.screenshot("chest-01-ask");
  ASSERT_TRUE(app.tapText("Usar 1 llave (1)"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("🎁 ¡Cofre abierto!"); })) << app.visibleTexts().join(" | ").toStdString();
  app.screenshot("chest-02-open");
  ASSERT_TRUE(app.tapText("¡Genial!"));
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("🎁 ¡Cofre abierto!"); }));

  ASSERT_NE(home(app), nullptr);
  EXPECT_EQ(chipText(home(app)->keysChip()), "0");
  EXPECT_EQ(chipText(home(app)->gemsChip()), QString::number(gems));
  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.value("trevalin_keys", -1), 0);
  EXPECT_EQ(saved.value("trevalin_gems", -1), gems);
  EXPECT_EQ(saved.value("trevalin_opened_chests", nlohmann::json::array()).size(), 1u);

  // The open chest takes no more taps and pays nothing more.
  chests = app.topScreen()->findChildren<ChestNodeView*>();
  ASSERT_FALSE(chests.empty());
  for (int turn = 0; turn < 80 && !app.reachable(chests.front()->picture()); ++turn) {
    app.wheel(middle, QPoint(0, -120));
    app.pump(20);
  }
  EXPECT_EQ(chests.front()->labelText(), "Cofre abierto");
  ASSERT_TRUE(app.tap(chests.front()->picture()));
  app.pump(300);
  EXPECT_FALSE(app.shows("🔑 Usa llaves para abrir el cofre"));
  EXPECT_EQ(readPreferences(folder).value("trevalin_gems", -1), gems);
}

}  // namespace
}  // namespace trevalin::journeys
