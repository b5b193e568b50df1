// Which world views a workspace offers and opens on, by mode and by the palette's blocks.
#include "app/workspace/world_views.h"

#include <gtest/gtest.h>

#include <memory>

namespace trevalin {
namespace {

// These kinds carry only a template, a category and the reporter flag. They have no slots, and
// nothing sets isContainer.
BlockDefPtr def(const char* templateText, const char* category, bool reporter = false) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->category = category;
  d->isReporter = reporter;
  return d;
}

TEST(WorldViews, FollowTheModeAndThePalettesTurtleAndDataBlocks) {
  const auto print = def("print({0})", "salida");
  const auto loop = def("for {0} in range({1}):", "control");
  const auto turtle = def("{0} = Turtle()", "tortuga");
  const auto grid = def("{0} = Patches({1}, {2})", "tortuga");
  const auto plot = def("plot({0}, {1})", "salida");
  const auto monitor = def("monitor({0}, {1})", "salida");
  const auto slider = def("slider({0}, {1}, {2}, {3})", "variables", true);
  const auto histogram = def("histogram({0}, {1})", "salida");
  // Each row pairs a palette and whether there is a challenge with the expected views. Read
  // against the row names, the first flag is the turtle view, the second is the data view, and the
  // third field is the view the workspace opens on. The slider row is in "variables" and the
  // histogram row shares "salida" with print. So the expectations do not follow the category
  // alone.
  const struct {
    const char* what;
    std::vector<BlockDefPtr> palette;
    bool hasChallenge;
    WorldViews views;
  } cases[] = {
      {"no challenge offers both and opens on neither", {print}, false, {true, true, std::nullopt}},
      {"a plain challenge is as before", {print, loop}, true, {false, false, std::nullopt}},
      {"a drawing challenge opens on the turtle", {turtle, loop}, true, {true, false, ConsoleView::turtle}},
      {"a chart challenge opens on the data", {loop, plot, monitor}, true, {false, true, ConsoleView::data}},
      {"a slider alone is a data block", {slider}, true, {false, true, ConsoleView::data}},
      {"a grid with a plot opens on the grid", {grid, plot}, true, {true, true, ConsoleView::turtle}},
      {"a histogram", {histogram, print}, true, {false, true, ConsoleView::data}},
  };
  // EXPECT keeps going after a failing row, and `c.what` names which row failed.
  for (const auto& c : cases) EXPECT_EQ(worldViewsFor(c.palette, c.hasChallenge), c.views) << c.what;
}

}  // namespace
}  // namespace trevalin
