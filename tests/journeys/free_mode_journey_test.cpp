// Free mode from the home's "Más" sheet: a program built from the palette by taps and typed
// holes draws with a turtle and plots a point; saved under a name, it comes back after the game
// is started again.
#include <QImage>
#include <QRegularExpression>
#include <QToolButton>

#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// Pixels of `widget` as drawn now in the first series' blue.
int seriesPixels(QWidget* widget) {
  return countPixels(widget, [](const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 20; });
}

// Pixels of `widget` as drawn now that are close to the turtle's trail green.
int trailPixels(QWidget* widget) {
  return countPixels(widget, [](const QColor& c) {
    return c.green() > c.red() + 40 && c.green() > c.blue() + 20 && c.green() < 200;
  });
}

TEST(FreeMode, ATurtleDrawsAndAPlotShowsAndTheProgramIsSavedAcrossARestart) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  {
    JourneyApp app(folder);
    goHome(app);
    openFreeMode(app);
    EXPECT_TRUE(app.shows("Modo libre"));

    ASSERT_TRUE(app.tap(app.findToolTip("Ver mundo de la tortuga")));
    tapBlock(app, "{0} = Turtle()");
    tapBlock(app, "{0}.forward({1})");
    tapBlock(app, "plot({0}, {1})");
    fillHole(app, 0, "t1");
    fillHole(app, 1, "t1");
    fillHole(app, 2, "100");
    fillHole(app, 3, "\"población\"");
    fillHole(app, 4, "5");
    QWidget* canvas = app.challenge()->turtleView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    const int before = trailPixels(canvas);
    run(app);
    ASSERT_TRUE(app.waitUntil([&] { return trailPixels(canvas) > before + 60; }, kStepMs))
        << "no trail drawn: " << before << " → " << trailPixels(canvas);
    app.screenshot("free-01-turtle");

    // The palette comes back once the turtle has walked its last step.
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Ejecutar"); }, kStepMs)) << app.visibleTexts().join(" | ").toStdString();
    ASSERT_TRUE(app.tap(app.findToolTip("Ver panel de datos")));
    QWidget* data = app.challenge()->dataPanel();
    ASSERT_TRUE(app.waitUntil([&] { return data->isVisible() && seriesPixels(data) > 20; }, kStepMs))
        << "the plotted point and its legend do not show";
    app.screenshot("free-02-plot");

    // Saved under a name the learner types.
    ASSERT_TRUE(app.tap(app.findToolTip("Guardar programa")));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Guardar programa") && app.shows("Guardar"); }));
    app.screenshot("free-03-save");
    app.typeText("mi tortuga");
    ASSERT_TRUE(app.tapText("Guardar"));
    ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Cancelar"); }));
  }
  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());

  // Started again: free mode opens empty, and the saved program comes back by its name.
  JourneyApp again(folder);
  goHome(again);
  openFreeMode(again);
  EXPECT_FALSE(again.programHole(0).has_value()) << "free mode starts with an empty program";
  ASSERT_TRUE(again.tap(again.findToolTip("Abrir programa guardado")));
  // Its row reads the name over the date it was saved.
  ASSERT_TRUE(again.waitUntil([&] { return again.visibleTexts().contains("mi tortuga"); }))
      << again.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(QRegularExpression("^02/03 \\d\\d:\\d\\d$").match(again.textStartingWith("02/03 ")).hasMatch())
      << again.visibleTexts().join(" | ").toStdString();
  again.screenshot("free-04-open");
  ASSERT_TRUE(again.tapText("mi tortuga"));
  ASSERT_TRUE(again.waitUntil([&] { return again.programHole(4).has_value(); })) << again.visibleTexts().join(" | ").toStdString();
  EXPECT_EQ(again.programHoleText(0), "t1");
  EXPECT_EQ(again.programHoleText(2), "100");
  EXPECT_EQ(again.programHoleText(3), "\"población\"");
  EXPECT_EQ(again.programHoleText(4), "5");
  again.screenshot("free-05-opened");
}

}  // namespace
}  // namespace trevalin::journeys
