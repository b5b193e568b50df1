// The focus mark follows the keyboard only. A learner who plays with the mouse alone (dialogs,
// sheets and pickers answered by clicks, the back arrow) sees no ring anywhere; one who then
// presses Tab sees it where Tab lands.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <functional>

#include "app/screens/account/profile_screen.h"
#include "app/widgets/overlays.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// Builds the failure text for a widget: its class name, a button's label in quotes when it is a
// button, then its object name; a null widget reads "nothing".
QString describe(QWidget* widget) {
  if (!widget) return "nothing";
  QString text = widget->metaObject()->className();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) text += " '" + button->text() + "'";
  return text + " '" + widget->objectName() + "'";
}

// Up to 10 mark pixels still count as no mark; the Tab check below wants more than 20, so a faint
// leftover neither fails this check nor passes that one. `after` names the mouse step just taken.
void expectNoMark(JourneyApp& app, const char* after) {
  const int mark = markPixels(app);
  EXPECT_LE(mark, 10) << "after " << after << ", " << describe(QApplication::focusWidget()).toStdString()
                      << " shows the focus mark (" << mark << " px)";
}

// Taps the button labelled `label` of the dialog showing and waits until it has gone.
void answerDialog(JourneyApp& app, const QString& label) {
  // On a timeout the failure lists every visible text joined by " | ", so the log shows what was
  // on screen instead of the label.
  ASSERT_TRUE(app.waitUntil([&] { return app.shows(label); })) << app.visibleTexts().join(" | ").toStdString();
  ASSERT_TRUE(app.tapText(label));
  // Waiting for the label to vanish keeps the next step from acting on a dialog that is still
  // closing.
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows(label); })) << label.toStdString() << " stays";
}

void tapBack(JourneyApp& app) {
  // The back arrow carries no text, so it is found by its tool tip.
  QWidget* back = app.findToolTip("Atrás");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(app.tap(back));
}

// The walks with the mouse alone, to a place where Tab then reaches a control.
void throughTheChallenge(JourneyApp& app) {
  // Wrapping each helper in ASSERT_NO_FATAL_FAILURE stops this walk when an assertion inside the
  // helper fails, instead of going on from a wrong screen.
  ASSERT_NO_FATAL_FAILURE(openFirstChallenge(app));
  expectNoMark(app, "the level's tile");
  QWidget* block = app.paletteBlock("print({0})");
  ASSERT_NE(block, nullptr);
  // The drop point (60, 30) is given in the program area's coordinates and mapped to window
  // coordinates, which the drag takes.
  app.dragAndDrop(block, app.programArea()->mapTo(app.window(), QPoint(60, 30)));
  ASSERT_TRUE(app.waitUntil([&] { return app.programHole(0).has_value(); }, kStepMs));
  expectNoMark(app, "a block dropped into the program");
  ASSERT_NO_FATAL_FAILURE(fillHole(app, 0, "\"¡Hola, Zentoria!\""));
  expectNoMark(app, "an option of the hole's picker");
  ASSERT_NO_FATAL_FAILURE(run(app));
  // The result button exists only while the verdict dialog is up, so its appearing and then its
  // disappearing mark the dialog opening and closing.
  ASSERT_TRUE(app.waitUntil([&] { return app.window()->findChild<QPushButton*>("resultButton") != nullptr; }));
  ASSERT_TRUE(app.tap(app.window()->findChild<QPushButton*>("resultButton")));
  ASSERT_TRUE(app.waitUntil([&] { return app.window()->findChild<QPushButton*>("resultButton") == nullptr; }));
  expectNoMark(app, "the result dialog's button");
}

void throughTheHome(JourneyApp& app) {
  ASSERT_NO_FATAL_FAILURE(goHome(app));
  ASSERT_TRUE(tapNode(app, "Dos líneas"));
  ASSERT_NO_FATAL_FAILURE(answerDialog(app, "Cerrar"));
  expectNoMark(app, "\"Cerrar\" on a locked level");
  ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Modo libre"); }));
  // Waiting past the double-click interval keeps the backdrop tap from pairing with the previous
  // tap into a double click.
  app.pump(QApplication::doubleClickInterval() + 50);
  app.tapAt({JourneyApp::kWidth / 2, 80});  // the backdrop above the sheet
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Modo libre"); }));
  expectNoMark(app, "a tap beside the \"Más\" sheet");
}

void throughTheShop(JourneyApp& app) {
  ASSERT_NO_FATAL_FAILURE(goHome(app));
  ASSERT_TRUE(app.tap(home(app)->gemsChip()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("100 XP disponibles"); }));
  expectNoMark(app, "the gem counter");
  ASSERT_TRUE(app.tapText("80 XP"));
  ASSERT_NO_FATAL_FAILURE(answerDialog(app, "Cancelar"));
  expectNoMark(app, "\"Cancelar\" in the shop");
  ASSERT_TRUE(app.tapText("80 XP"));
  ASSERT_NO_FATAL_FAILURE(answerDialog(app, "Comprar"));
  // The balance falls from 100 to 20 only once the purchase of 80 has gone through.
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("20 XP disponibles"); }));
  expectNoMark(app, "\"Comprar\" in the shop");
  ASSERT_NO_FATAL_FAILURE(tapBack(app));
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; }));
  expectNoMark(app, "the back arrow");
  // The walk ends back inside the shop with 20 XP, so Tab is tried on the shop's controls.
  ASSERT_TRUE(app.tap(home(app)->gemsChip()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("20 XP disponibles"); }));
}

void throughTheProfile(JourneyApp& app) {
  ASSERT_NO_FATAL_FAILURE(goHome(app));
  ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Perfil"); }));
  ASSERT_TRUE(app.tapText("Perfil"));
  // The profile counts as open once the top screen casts to ProfileScreen.
  ASSERT_TRUE(app.waitUntil([&] { return qobject_cast<ProfileScreen*>(app.topScreen()) != nullptr; }));
  expectNoMark(app, "\"Perfil\" in the \"Más\" sheet");
  ASSERT_TRUE(app.tap(qobject_cast<ProfileScreen*>(app.topScreen())->nameButton()));
  ASSERT_NO_FATAL_FAILURE(answerDialog(app, "Guardar"));
  expectNoMark(app, "\"Guardar\" in \"Tu nombre\"");
}

// Up to the hole's picker, opened with a click: Tab then reaches its rows.
void toTheHolesPicker(JourneyApp& app) {
  ASSERT_NO_FATAL_FAILURE(openFirstChallenge(app));
  QWidget* block = app.paletteBlock("print({0})");
  ASSERT_NE(block, nullptr);
  app.dragAndDrop(block, app.programArea()->mapTo(app.window(), QPoint(60, 30)));
  ASSERT_TRUE(app.waitUntil([&] { return app.programHole(0).has_value(); }, kStepMs));
  // A tap on the hole's centre opens its picker; "Escribirlo yo" is one of its rows.
  app.tapAt(app.programHole(0)->center());
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Escribirlo yo"); }, kStepMs));
  expectNoMark(app, "a tap on the hole");
}

// Pairs the name used in traces and screenshot names with the mouse walk that leads to that place.
struct Place {
  const char* name;
  std::function<void(JourneyApp&)> walk;
};

const Place kPlaces[] = {
    {"challenge", throughTheChallenge}, {"home", throughTheHome},          {"shop", throughTheShop},
    {"profile", throughTheProfile},     {"holes_picker", toTheHolesPicker},
};

// Each place is walked at two window sizes, every time in a new config folder and app, so no state
// carries over.
TEST(KeyboardMark, TheMouseLeavesNoMarkAndTabShowsItWhereItLands) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
      ConfigFolder folder;
      nlohmann::json prefs = returningPlayer();
      // 100 XP lets the shop walk buy at 80 and then find 20 left.
      prefs["trevalin_xp"] = 100;
      writePreferences(folder, prefs);
      JourneyApp app(folder);
      app.window()->resize(size);
      // The screenshot names look like "keyboard-shop-800".
      const std::string shot = std::string("keyboard-") + place.name + "-" + std::to_string(size.width());
      place.walk(app);
      // A fatal failure in the walk returns from the whole test, skipping the places and sizes
      // still to come.
      if (::testing::Test::HasFatalFailure()) return;
      app.screenshot(QString::fromStdString(shot + "-mouse"));

      // With a sheet or dialog open, Tab goes round inside it.
      Overlay* open = nullptr;
      // When several overlays are visible and unanswered, the last one that findChildren returns
      // is kept.
      for (Overlay* overlay : app.window()->findChildren<Overlay*>())
        if (overlay->isVisible() && !overlay->answered()) open = overlay;
      int mark = 0;
      QWidget* reached = nullptr;
      // At most 12 Tabs are pressed, stopping at the first whose focus shows more than 20 mark
      // pixels. `reached` ends as the widget focused by the last Tab.
      for (int i = 0; i < 12 && mark <= 20; ++i) {
        app.key(Qt::Key_Tab);
        reached = QApplication::focusWidget();
        mark = markPixels(app);
      }
      // With a sheet or dialog open, the focus Tab ends on must lie inside that overlay.
      if (open) {
        EXPECT_TRUE(reached && open->isAncestorOf(reached)) << "Tab left for " << describe(reached).toStdString();
      }
      EXPECT_GT(mark, 20) << "Tab reaches " << describe(reached).toStdString() << ", which shows no mark";
      app.screenshot(QString::fromStdString(shot + "-tab"));
    }
  }
}

}  // namespace
}  // namespace trevalin::journeys
