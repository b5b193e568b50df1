// How the value layer reaches the world objects it only holds (turtles, patch grids, rows).
//
// Every world object begins with a WorldObject: the table of plain functions of the world that
// made it (RunWorld stamps its objects with the world's table). The value layer calls them
// for the print text, t["attr"], grid[row], row[column] and the methods of turtles and grids.
// Nothing is registered process-wide: two runs with two worlds never share a table by accident,
// and a test hands its own table to the objects it makes. A hook left null (or an object
// without a table) gives a neutral fallback (a generic text, an AttributeError), so the value
// layer works, and is testable, without the world.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

struct WorldValueHooks {
  // Print texts ("Turtle(x=0.0, y=0.0)", "Patches(10x10)", ...).
  std::u16string (*turtleText)(const PyTurtle& turtle) = nullptr;
  std::u16string (*patchesText)(const PyPatches& grid) = nullptr;
  std::u16string (*patchRowText)(const PyPatchRow& row) = nullptr;

  // t["name"]: the attribute, or null when the turtle has none of that name.
  const Value* (*turtleAttr)(const PyTurtle& turtle, const std::u16string& name) = nullptr;
  // t["name"] = value.
  void (*setTurtleAttr)(PyTurtle& turtle, const std::u16string& name, Value value) = nullptr;

  // Rows of a grid; columns of the grid a row belongs to.
  std::int64_t (*patchRowCount)(const PyPatches& grid) = nullptr;
  std::int64_t (*patchColumnCount)(const PyPatchRow& row) = nullptr;
  // grid[row], row already checked to be within 0 .. rows - 1: a new PyPatchRow value.
  Value (*makePatchRow)(const std::shared_ptr<PyPatches>& grid, std::int64_t row) = nullptr;
  // row[column], column already checked: the colour as the tuple (red, green, blue).
  Value (*patchColour)(const PyPatchRow& row, std::int64_t column) = nullptr;
  // row[column] = colour, column already checked: reads the colour by the turtle colour
  // rules (which raise their own messages) and sets it, counting a change of the grid.
  void (*setPatchColour)(const PyPatchRow& row, std::int64_t column, const Value& colour) =
      nullptr;
  // grid[row][column] = colour in one go, for a statement that never lets the row's value be
  // seen: columns of the grid, and the same setting as setPatchColour on that row (row and
  // column already checked), without making the row.
  std::int64_t (*patchGridColumnCount)(const PyPatches& grid) = nullptr;
  void (*setPatchCellColour)(const PyPatches& grid, std::int64_t row, std::int64_t column,
                             const Value& colour) = nullptr;

  // Methods inside expressions (t.xcor(), mundo.value(0, 0), ...): the whole table of each
  // kind, its checks and its AttributeError for an unknown name.
  Value (*callTurtleMethod)(const Value& turtle, std::u16string_view name,
                            std::span<const Value> args) = nullptr;
  Value (*callPatchesMethod)(const Value& grid, std::u16string_view name,
                             std::span<const Value> args) = nullptr;
};

// The head of PyTurtle, PyPatches and PyPatchRow (world_values.h).
struct WorldObject {
  // The table of the world that made the object; null for none.
  const WorldValueHooks* hooks = nullptr;
};

// The table of a turtle, grid or row value; an empty table for an object without one (and
// for any other value).
const WorldValueHooks& worldHooksOf(const Value& value) noexcept;

}  // namespace trevalin::mini_python
