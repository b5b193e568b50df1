// Where the keyboard focus goes when something that held it goes away: a dialog or sheet that
// closes, the console's input row after its answer. A Space pressed then must neither leave
// the screen (the app bar's back arrow) nor empty the program ("Limpiar"), and a control that
// has the focus shows it.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>

#include "app/screens/workspace/challenge_screen.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// Builds a label for failure messages: the class name, and for a button also its text and tooltip,
// e.g. "QToolButton '' 'Atrás'"; a null widget reads "nothing".
QString describe(QWidget* widget) {
  if (!widget) return "nothing";
  QString text = widget->metaObject()->className();
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    text += " '" + button->text() + "' '" + button->toolTip() + "'";
  return text;
}

// A Space where the focus is now leaves the workspace and its program as they were.
void spaceChangesNothing(JourneyApp& app, const QString& hole) {
  // A focused button would take the Space as a click, which is how a back arrow or "Limpiar" could
  // act, so the focus must not rest on any button.
  QWidget* focus = QApplication::focusWidget();
  EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr) << "the focus fell on " << describe(focus).toStdString();
  app.key(Qt::Key_Space);
  // Lets the key's handling and whatever it posts run before the screen and program are checked.
  app.settle();
  // An ASSERT here ends only this helper; the calling test goes on.
  ASSERT_NE(app.challenge(), nullptr) << "one Space left the workspace";
  EXPECT_EQ(app.programHoleText(0), hole) << "one Space changed the program";
}

// "hola" does not match the expected greeting, so each run ends in the "Aún no" dialog, which is
// closed once by Return and once by its button.
TEST(Focus, AfterTheResultDialogClosesWithEnterOrAClickASpaceDoesNothing) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  app.window()->resize(1920, 1080);
  ASSERT_TRUE(tapNode(app, "¡Hola, Zentoria!"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
  writePrint(app, "\"hola\"");

  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Aún no"); })) << app.visibleTexts().join(" | ").toStdString();
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Aún no"); }));
  // `hole` is the first hole's drawn text, quotes included, as fillHole typed it.
  spaceChangesNothing(app, "\"hola\"");

  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Aún no"); })) << app.visibleTexts().join(" | ").toStdString();
  ASSERT_TRUE(app.tapText("Seguir intentando"));
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Aún no"); }));
  spaceChangesNothing(app, "\"hola\"");
}

// The program `n = input("¿nombre? ")` opens an input row that holds the focus; once "Ana" is
// answered and the program ends, the row goes away and the focus has to land somewhere harmless.
TEST(Focus, AfterAnInputRunEndsASpaceDoesNothingAndTabShowsWhereTheFocusIs) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  app.window()->resize(800, 600);
  openFreeMode(app);
  tapBlock(app, "{0} = input({1})");
  fillHole(app, 0, "n");
  fillHole(app, 1, "\"¿nombre? \"");

  ASSERT_TRUE(app.tapText("Ejecutar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge()->inputField() != nullptr; }, kStepMs))
      << app.visibleTexts().join(" | ").toStdString() << " / " << app.consoleLines().join(" | ").toStdString();
  ASSERT_EQ(QApplication::focusWidget(), app.challenge()->inputField()) << "the input row takes the keyboard";
  app.typeText("Ana");
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.waitUntil([&] { return app.consoleLines().contains("— programa terminado —"); }, kStepMs))
      << app.consoleLines().join(" | ").toStdString();
  // Hole 0 is the variable name, so "n" is expected unchanged.
  spaceChangesNothing(app, "n");

  // Tab puts the focus on a control, and the control shows it.
  QAbstractButton* focused = nullptr;
  // Up to 12 Tabs until a button has the focus; the bound keeps the loop finite if no button is in
  // the tab chain.
  for (int i = 0; i < 12 && !focused; ++i) {
    app.key(Qt::Key_Tab);
    focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  }
  ASSERT_NE(focused, nullptr) << "Tab reaches no button";
  app.settle();
  // More than 20 ring-coloured pixels counts as a visible focus mark; after clearFocus the same
  // count must drop to zero.
  EXPECT_GT(ringPixels(focused), 20) << describe(focused).toStdString() << " shows no focus mark";
  app.screenshot("focus-01-tab");
  focused->clearFocus();
  app.settle();
  EXPECT_EQ(ringPixels(focused), 0) << "the mark stays without the focus";
}

TEST(Focus, EveryPlaceTabReachesInTheWorkspaceShowsTheMark) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  app.window()->resize(800, 600);
  openFreeMode(app);
  writePrint(app, "\"hola\"");
  ASSERT_TRUE(app.tapText("Ejecutar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.consoleLines().contains("— programa terminado —"); }, kStepMs));

  QList<QWidget*> reached;
  // Each Tab stop is checked once: the loop ends when the focus returns to a widget already seen,
  // meaning the chain has wrapped, or after 40 Tabs.
  for (int i = 0; i < 40; ++i) {
    app.key(Qt::Key_Tab);
    app.settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (reached.contains(focus)) break;
    reached << focus;
    const int marked = ringPixelsAround(app.window(), focus);
    app.key(Qt::Key_Backtab);  // the same place without its mark: the one before has the focus
    app.settle();
    const int unmarked = ringPixelsAround(app.window(), focus);
    // Gives the focus back to the widget under test, so the next Tab moves on from it rather than
    // repeating it.
    app.key(Qt::Key_Tab);
    app.settle();
    // Measuring the same area with and without the focus separates the mark from anything else
    // drawn there in the same colour.
    EXPECT_GT(marked - unmarked, 20) << describe(focus).toStdString() << " has the focus and shows no mark";
  }
  // At least 5 distinct stops shows that Tab reaches more than the app bar.
  EXPECT_GE(reached.size(), 5) << "Tab reaches the workspace's controls and views";
}

TEST(Focus, AfterASavedProgramIsChosenASpaceDoesNothing) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  openFreeMode(app);
  writePrint(app, "\"uno\"");
  ASSERT_TRUE(app.tap(app.findToolTip("Guardar programa")));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Guardar programa") && app.shows("Guardar"); }));
  app.typeText("mio");
  ASSERT_TRUE(app.tapText("Guardar"));
  // "Cancelar" disappearing means the save dialog has closed.
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Cancelar"); }));

  ASSERT_TRUE(app.tap(app.findToolTip("Abrir programa guardado")));
  ASSERT_TRUE(app.waitUntil([&] { return app.visibleTexts().contains("mio"); })) << app.visibleTexts().join(" | ").toStdString();
  ASSERT_TRUE(app.tapText("mio"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Cargar"); })) << app.visibleTexts().join(" | ").toStdString();
  ASSERT_TRUE(app.tapText("Cargar"));
  // Both conditions are needed: the chooser has closed and the program has been loaded.
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Cargar") && app.shows("Cargado: mio"); }))
      << app.visibleTexts().join(" | ").toStdString();
  spaceChangesNothing(app, "\"uno\"");
}

}  // namespace
}  // namespace trevalin::journeys
