// The program values that stand for world objects, and the tables that read program values
// into world settings (colours, shapes, notes, grid edge modes).
//
// A PyTurtle shares its TurtleState with the world's list of turtles, so the canvas paints what
// the program moves; its attribute map is shared with the world too, which empties it when the
// world is cleared: an attribute that holds the turtle itself would otherwise keep both alive.
// A PyPatchRow is a view of one row of a grid, made afresh by every grid[row].
// Each begins with the WorldObject of world_hooks.h, whose table (worldObjectHooks()) hands
// the object to the value layer (print texts, t["x"], grid[r][c], and the methods of turtles
// and grids inside expressions); RunWorld stamps the objects it makes with it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/engine/patch_grid.h"
#include "app/engine/turtle_state.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/world_hooks.h"

namespace trevalin::mini_python {

// t["energia"] and the others, with what their names and entries hold in the run's memory.
struct TurtleAttributes {
  using Map = PatchGrid::Attributes;
  Map values;
  HeldBytes held;
};

struct PyTurtle : WorldObject {
  std::shared_ptr<TurtleState> state;
  // t["energia"]; never null.
  std::shared_ptr<TurtleAttributes> attrs;
};

struct PyPatches : WorldObject {
  std::shared_ptr<PatchGrid> grid;
};

struct PyPatchRow : WorldObject {
  std::shared_ptr<PatchGrid> grid;
  std::int64_t row = 0;
};

// The world's table of the value layer's hooks, for the objects a world makes.
const WorldValueHooks& worldObjectHooks() noexcept;

// ---- Reading values into world settings ----------------------------------------------------

// A colour: a (r, g, b) list or tuple of numbers 0 … 255 (rounded, halves away from zero), a
// colour name (any case) or "#RRGGBB". Always opaque. Messages name color(...).
std::uint32_t _turtleColorFrom(const Value& value);
// (red, green, blue) of an ARGB colour, as a new tuple of ints.
Value _colorHexToTuple(std::uint32_t argb);
// One of the 13 shape names, lower-cased.
std::string _turtleShapeFrom(const Value& value);
// The names in the order the messages list them.
std::span<const std::u16string_view> turtleShapeNames() noexcept;
// Hz of a solfège note with octave ("la4" is 440), 0 for "silencio".
double _noteFrequencyHz(std::u16string_view text);
// "wrap" or "wall" in any case.
PatchEdgeMode _patchEdgeModeFrom(const Value& value);

// ---- Methods inside expressions ------------------------------------------------------------

// The other turtle of t.distance(t2) and friends.
const TurtleState& _requireTurtleArg(std::u16string_view method, std::span<const Value> args);
void _requireNoArgsMethod(std::u16string_view method, std::span<const Value> args);
// The nearest turtle of a list other than `turtle` itself (by state), first on a tie.
Value _nearestTurtle(const PyTurtle& turtle, std::span<const Value> args);

Value callTurtleMethod(const Value& turtle, std::u16string_view name, std::span<const Value> args);
Value callPatchesMethod(const Value& grid, std::u16string_view name, std::span<const Value> args);

// Print texts.
std::u16string turtleText(const PyTurtle& turtle);
std::u16string patchesText(const PyPatches& grid);
std::u16string patchRowText(const PyPatchRow& row);

}  // namespace trevalin::mini_python
