// The rules of a block's holes: what kind a hole is (fixed choice, comma group with its
// capacity, name hole, plain), which dragged value it takes, and the edits that put a value
// in, take a nested value out or find where one sits.
//
// Plain functions over the placed-block tree, without Qt: the program view asks them while a
// value hovers, the editor applies them on a drop. A hole's value lives only in its block's
// `values`; a comma group is a list of parts that never holds another group. Nested values are
// reporters, so only values are searched, never bodies of nested blocks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/engine/code_engine.h"

namespace trevalin {

// A variable name from the palette's strip of variables.
struct VariableNamePayload {
  std::string name;
};
// A reporter kind from a palette strip (a new block is made of it on a drop).
struct StripReporterPayload {
  BlockDefPtr def;
};
// What can hover over a hole: a variable name, a strip reporter, a block picked up from the
// tree or from another hole, or a palette statement (which no hole takes).
using HolePayload = std::variant<VariableNamePayload, StripReporterPayload, PlacedBlockPtr, BlockDefPtr>;

enum class HoleKind { fixedChoice, group, name, plain };

// Where a nested value sits: the block whose hole holds it, the hole, and the part of a
// comma group (none for a whole hole).
struct NestedPlace {
  PlacedBlockPtr owner;
  std::size_t hole = 0;
  std::optional<std::size_t> part;
  friend bool operator==(const NestedPlace&, const NestedPlace&) = default;
};

// How many parts hole `hole` of a block with this template collects; none for holes that
// take one value.
std::optional<std::size_t> _commaGroupCapacity(std::string_view templateText, std::size_t hole);
// Whether the hole takes a name (variable names and chips only, no other reporter).
bool _isIdentifierSlot(const BlockDef& def, std::size_t hole);
// A group's length; 1 for a text or a block; 0 for an empty hole.
std::size_t _partCount(const SlotValue& value);
// The hole's kind, fixed choice first (a fixed-choice group or name hole takes no drops).
HoleKind holeKind(const PlacedBlock& block, std::size_t hole);

// The nested block a variable name becomes: the name as its template, "referencia", a
// reporter without holes.
PlacedBlockPtr makeVariableChip(const std::string& name);

// True when `target` is `dragged` or lies anywhere in `dragged`'s values (nested blocks and
// group parts, at any depth): dropping there would nest a block inside itself.
bool _wouldCreateCycle(const PlacedBlock& dragged, const PlacedBlock& target);

// Whether hole `hole` of `block` takes `payload` (while hovering and on the drop alike).
// A hole beyond the block's values (a template hole without a definition) takes nothing.
bool holeAccepts(const PlacedBlock& block, std::size_t hole, const HolePayload& payload);

// Puts `part` in: a hole without capacity takes it in place of what it held; a group hole
// takes it as its value when empty, appends it while shorter than its capacity, makes a
// group of a single value and it, and ignores it when full. False when nothing changed.
bool _setOrAppendPart(PlacedBlock& block, std::size_t hole, SlotPart part);

// The first hole (depth first, in program order, values before bodies) that holds `block`.
std::optional<NestedPlace> _locateNestedValue(const BlockList& placed, const PlacedBlock* block);
// Takes the value out: the whole hole, or one part of a group (none left empties the hole,
// one left becomes the hole's plain value).
void _clearNestedValue(PlacedBlock& owner, std::size_t hole, std::optional<std::size_t> part);

}  // namespace trevalin
