/*
 * Adds turtles and patch grids to a run's world and hands back the program value for each. It
 * empties the world at two levels: clearDrawing resets the drawing and its counters, and clearRun
 * also empties the series, histograms and monitors. Each turtle's attribute map is also kept in
 * turtleAttributes_, so dropAttributes can empty those maps, and each grid's attributes, before
 * the lists let go of the objects. The destructor does the same.
 */
#include "app/engine/mini_python/run_world.h"

namespace trevalin::mini_python {

RunWorld::~RunWorld() { dropAttributes(); }

Value RunWorld::addTurtle(std::shared_ptr<TurtleState> state) {
  auto attrs = std::make_shared<TurtleAttributes>();
  turtleAttributes_.push_back(attrs);
  turtles.push_back(state);
  return Value::turtle(std::make_shared<PyTurtle>(
      PyTurtle{{&worldObjectHooks()}, std::move(state), std::move(attrs)}));
}

Value RunWorld::addPatchGrid(std::shared_ptr<PatchGrid> grid) {
  // The rows are widened to 64 bits before the multiply, so the product cannot overflow; a 1000 by
  // 1000 grid adds 1,000,000 cells.
  patchCells_ += static_cast<std::int64_t>(grid->rows()) * grid->cols();
  patchGrids.push_back(grid);
  return Value::patches(
      std::make_shared<PyPatches>(PyPatches{{&worldObjectHooks()}, std::move(grid)}));
}

void RunWorld::clearDrawing() {
  // Attributes are emptied while the turtles and grids are still listed, which breaks any cycle
  // before the lists release them.
  dropAttributes();
  turtles.clear();
  patchGrids.clear();
  turtleAttributes_.clear();
  patchCells_ = 0;
  drawingRecords = 0;
  writings.release();
}

void RunWorld::clearRun() {
  clearDrawing();
  plotSeries.clear();
  plotXY.clear();
  histograms.clear();
  monitors.clear();
}

std::vector<std::pair<std::u16string, Value>> RunWorld::monitorSnapshot() const {
  return monitors.entries();
}

void RunWorld::dropAttributes() {
  // Moved out first: destroying an attribute may destroy a turtle value, which is harmless,
  // but the maps must not be walked while they shrink.
  for (const auto& attrs : turtleAttributes_) {
    TurtleAttributes::Map dropped;
    dropped.swap(attrs->values);
    attrs->held.release();
  }
  for (const auto& grid : patchGrids) grid->clearAttributes();
}

}  // namespace trevalin::mini_python
