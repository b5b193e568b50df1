// A world's master chest: two master keys open it on the home path, its list of hidden levels
// opens one in the night look with the secret zone's clock, the level is solved, and its
// rewards show on the home screen and stand in the preference file. Tapped again later, the
// open chest goes straight to its list and takes nothing.
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <QPushButton>
#include <map>

#include "app/screens/home/secret_levels_dialog.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/widgets/picture_view.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// The colour the window shows at `at` (window coordinates), as drawn now.
QColor pixelAt(const JourneyApp& app, QPoint at) {
  const QImage shot = app.window()->grab().toImage();
  const double scale = shot.devicePixelRatio();
  return shot.pixelColor(QPoint(static_cast<int>(at.x() * scale), static_cast<int>(at.y() * scale)));
}

std::string rgb(const QColor& c) { return c.name().toStdString(); }

// The lightness (0 … 255) of the lightest pixel the window shows over `widget`: its text when
// the text is light on a dark ground.
int lightest(const JourneyApp& app, const QWidget* widget) {
  const QImage shot = app.window()->grab().toImage();
  const double scale = shot.devicePixelRatio();
  const QRect area(widget->mapTo(app.window(), QPoint(0, 0)) * scale, widget->size() * scale);
  int most = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) most = std::max(most, shot.pixelColor(x, y).lightness());
  return most;
}

MasterChestNodeView* scrollToMasterChest(JourneyApp& app) {
  auto chests = app.topScreen()->findChildren<MasterChestNodeView*>();
  if (chests.empty()) return nullptr;
  MasterChestNodeView* chest = chests.front();
  const QPoint middle(JourneyApp::kWidth / 2, JourneyApp::kHeight / 2);
  // Until the picture and the label below it both show. The path scrolls and waves in real
  // time, so the wheel turns for as long as it takes (the deadline only catches a path that
  // never brings the chest into sight), not for a count of turns.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30'000 && !(app.reachable(chest->picture()) && app.shows(chest->labelText()))) {
    const bool below = chest->picture()->mapTo(app.window(), chest->picture()->rect().center()).y() > middle.y();
    app.wheel(middle, QPoint(0, below ? -120 : 120));
    app.pump(20);
  }
  return chest;
}

SecretLevelsDialog* secretLevels(const JourneyApp& app) {
  for (auto* dialog : app.window()->findChildren<SecretLevelsDialog*>())
    if (dialog->isVisible()) return dialog;
  return nullptr;
}

TEST(SecretLevel, TwoMasterKeysOpenTheChestWhoseHiddenLevelIsSolvedInTheNightLook) {
  ConfigFolder folder;
  nlohmann::json prefs = returningPlayer();
  // The first world solved up to its two hidden levels, and two master keys saved up.
  prefs["trevalin_completed"] = {"m1_hola", "m1_dos_lineas", "m1_sumar",   "m1_tienda",    "m1_juntar",
                                 "m1_comas", "m1_eco",        "m1_arreglo", "m1_comentario"};
  prefs["trevalin_points"] = 125;
  prefs["trevalin_master_keys"] = 2;
  writePreferences(folder, prefs);
  JourneyApp app(folder);
  goHome(app);
  EXPECT_EQ(chipText(home(app)->xpChip()), "0");

  MasterChestNodeView* chest = scrollToMasterChest(app);
  ASSERT_NE(chest, nullptr) << "the first world shows no master chest";
  ASSERT_TRUE(app.reachable(chest->picture()));
  EXPECT_TRUE(app.shows("¿Llave maestra?"));
  ASSERT_TRUE(app.tap(chest->picture()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("🌌 Archivo sellado"); })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.shows("Dentro esperan 2 recuerdos ocultos de este territorio. Usa 2 llaves maestras (tienes 2) "
                        "para revelarlos."));
  app.screenshot("secret-01-ask");
  ASSERT_TRUE(app.tapText("Usar 2 llaves maestras"));

  // The list follows at once; its cards draw the world's hidden levels in order.
  ASSERT_TRUE(app.waitUntil([&] { return secretLevels(app) != nullptr; })) << app.visibleTexts().join(" | ").toStdString();
  SecretLevelsDialog* list = secretLevels(app);
  EXPECT_TRUE(app.shows("🌌 Recuerdos ocultos"));
  ASSERT_EQ(list->cards().size(), 2u);
  EXPECT_EQ(list->cards()[0]->title(), "El grito secreto");
  EXPECT_EQ(list->cards()[1]->title(), "¿Cuántas letras?");
  app.pump(SecretLevelCard::kPopInMs + 200);
  app.screenshot("secret-02-levels");
  // Spent and recorded before any level is played.
  nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.value("trevalin_master_keys", -1), 0);
  EXPECT_EQ(saved.value("trevalin_opened_master_chests", nlohmann::json()), nlohmann::json({"masterchest_mundo_1"}));

  ASSERT_TRUE(app.tap(list->cards()[0]));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; })) << app.topScreenClass().toStdString();
  EXPECT_TRUE(app.shows("El grito secreto"));
  // The secret zone's clock: ninety seconds.
  EXPECT_TRUE(app.shows("Zona secreta"));
  EXPECT_TRUE(app.shows("01:30")) << app.visibleTexts().join(" | ").toStdString();
  app.pump(100);
  app.screenshot("secret-03-workspace");
  // The night look: the app bar on #0B0E1A beside its title, the program's box on #141B2E.
  QWidget* title = app.findText("El grito secreto");
  ASSERT_NE(title, nullptr);
  const QPoint besideTitle = title->mapTo(app.window(), QPoint(title->width() + 40, title->height() / 2));
  EXPECT_EQ(rgb(pixelAt(app, besideTitle)), "#0b0e1a");
  const QWidget* area = app.programArea();
  EXPECT_EQ(rgb(pixelAt(app, area->mapTo(app.window(), QPoint(area->width() / 2, area->height() - 20)))), "#141b2e");
  // The back button is a cyan arrow on the bar, not a light box; the palette's title is white.
  QWidget* back = app.findToolTip("Atrás");
  ASSERT_NE(back, nullptr);
  EXPECT_LT(pixelAt(app, back->mapTo(app.window(), QPoint(4, back->height() / 2))).lightness(), 80);
  QWidget* paletteTitle = app.findText("Paleta de bloques");
  ASSERT_NE(paletteTitle, nullptr);
  EXPECT_GT(lightest(app, paletteTitle), 200) << "the palette's title is dark on the night palette";

  writePrint(app, "\"zentoria\".upper()");
  run(app);
  EXPECT_EQ(app.consoleLines().value(0), "ZENTORIA");
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("¡Nivel secreto superado!"); }))
      << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.shows("⚡"));
  EXPECT_TRUE(app.shows("Ganaste 30 XP (experiencia)."));
  // One in ten solved challenges drops a master key; its banner says so when it does.
  // The verdict holds the master-key banner exactly when a key dropped (whether it is in
  // sight depends on how far the dialog's body has been laid out on a loaded machine).
  app.pump(800);
  bool dropped = false;
  for (const RewardBanner* banner : app.window()->findChildren<RewardBanner*>())
    dropped = dropped || banner->title() == "¡Duz te regaló una llave maestra!";
  app.screenshot("secret-04-verdict");
  QWidget* accept = app.findText("Aceptar");
  ASSERT_NE(accept, nullptr);
  // The recap, the lesson of the level, reads light on the night panel.
  const QWidget* recap = app.window()->findChild<QLabel*>("recapText");
  ASSERT_NE(recap, nullptr) << "the level's recap does not show";
  EXPECT_GT(lightest(app, recap), 200) << "the recap is dark on the night panel";
  // The verdict of a secret level is on the night panel too.
  EXPECT_EQ(rgb(pixelAt(app, accept->mapTo(app.window(), QPoint(-30, accept->height() / 2)))), "#141b2e");
  ASSERT_TRUE(app.tap(accept));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Continuar"); }));
  ASSERT_TRUE(app.tapText("Continuar"));

  // Home again, rebuilt: the level shows done, the one after it opens, the chest shows open.
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
  EXPECT_EQ(chipText(home(app)->xpChip()), "30");
  // The tiles as drawn: done is green (#6FA96F), open is white at full strength.
  std::map<QString, std::pair<std::string, double>> tiles;
  for (ChallengeNodeView* node : app.topScreen()->findChildren<ChallengeNodeView*>())
    tiles[node->titleText().simplified()] = {rgb(node->tile()->tilePainter().topColor), node->tile()->opacity()};
  EXPECT_EQ(tiles["El grito secreto"], std::make_pair(std::string("#6fa96f"), 1.0)) << "the solved level";
  EXPECT_EQ(tiles["¿Cuántas letras?"], std::make_pair(std::string("#ffffff"), 1.0)) << "the level after it";
  chest = scrollToMasterChest(app);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->labelText(), "Nivel secreto");
  app.screenshot("secret-05-home");
  saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.value("trevalin_xp", -1), 30);
  EXPECT_EQ(saved.value("trevalin_points", -1), 155);
  EXPECT_EQ(saved.value("trevalin_completed", nlohmann::json()).size(), 10u);
  EXPECT_NE(saved.value("trevalin_completed", nlohmann::json()).dump().find("\"m1_mayusculas\""), std::string::npos);
  EXPECT_EQ(saved.value("trevalin_master_keys", -1), dropped ? 1 : 0);

  // The open chest leads straight to its list, spending nothing; "Cerrar" opens nothing.
  ASSERT_TRUE(app.tap(chest->picture()));
  ASSERT_TRUE(app.waitUntil([&] { return secretLevels(app) != nullptr; })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_FALSE(app.shows("🌌 Archivo sellado"));
  ASSERT_TRUE(app.tap(secretLevels(app)->closeButton()));
  ASSERT_TRUE(app.waitUntil([&] { return secretLevels(app) == nullptr; }));
  EXPECT_NE(home(app), nullptr) << app.topScreenClass().toStdString();
  EXPECT_EQ(readPreferences(folder).value("trevalin_master_keys", -1), dropped ? 1 : 0);
}

}  // namespace
}  // namespace trevalin::journeys
