/*
 * Carries out `ProgramEditor`'s edits on the block tree rooted at `_placed`. Each edit first
 * checks its arguments and where the blocks stand, and returns `refused` before changing anything
 * if a check fails. Otherwise it changes a list or a block's values in place, clears the dragged
 * block when a placed block has landed or gone, and reports the change through `changed` last.
 * Blocks and lists are found by pointer identity: `locateIn` searches lists, and the hole helpers
 * from slot_rules.h find, clear or fill nested values.
 */
#include "app/workspace/program_editor.h"

#include "app/workspace/slot_rules.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace trevalin {

namespace {

// Looks only inside container blocks and compares list pointers, so an equal but distinct list
// never matches.
bool containsList(const BlockList& list, const BlockListPtr& target) {
  for (const PlacedBlockPtr& block : list) {
    if (!block->def->isContainer) continue;
    if (block->children == target || containsList(*block->children, target)) return true;
  }
  return false;
}

// Depth-first search that answers the first place found. It descends into every block's children,
// not only containers'.
std::optional<TreePlace> locateIn(const BlockListPtr& list, const PlacedBlockPtr& block) {
  for (std::size_t i = 0; i < list->size(); ++i) {
    const PlacedBlockPtr& candidate = (*list)[i];
    if (candidate == block) return TreePlace{list, i};
    if (auto found = locateIn(candidate->children, block)) return found;
  }
  return std::nullopt;
}

}  // namespace

void ProgramEditor::changed(ProgramChange::Kind kind, PlacedBlockPtr block) {
  // With no observer the edit still happens, and nobody hears of it.
  if (_observer) _observer->programChanged(ProgramChange{kind, std::move(block)});
}

bool ProgramEditor::isInTree(const BlockListPtr& list) const {
  // A null list is refused. Otherwise the list must be the top level or a body reachable through
  // container blocks.
  return list && (list == _placed || containsList(*_placed, list));
}

std::optional<TreePlace> ProgramEditor::locate(const BlockListPtr& list, const PlacedBlockPtr& block) const {
  if (!list || !block) return std::nullopt;
  return locateIn(list, block);
}

bool ProgramEditor::isWithinSubtree(const PlacedBlock& container, const BlockList& list) {
  // Compares addresses, so this checks whether `list` is `container`'s own body or a body
  // somewhere below it.
  if (container.children.get() == &list) return true;
  for (const PlacedBlockPtr& child : *container.children) {
    if (child->def->isContainer && isWithinSubtree(*child, list)) return true;
  }
  return false;
}

bool ProgramEditor::takeOut(const PlacedBlockPtr& block) {
  // The tree's lists are searched first; only a block found in none of them is looked for in the
  // holes.
  if (const auto place = locate(_placed, block)) {
    place->list->erase(place->list->begin() + static_cast<std::ptrdiff_t>(place->index));
    return true;
  }
  if (const auto nested = _locateNestedValue(*_placed, block.get())) {
    _clearNestedValue(*nested->owner, nested->hole, nested->part);
    return true;
  }
  return false;
}

EditResult ProgramEditor::onDrop(const BlockListPtr& list, std::size_t index, const DropPayload& payload) {
  if (const auto* def = std::get_if<BlockDefPtr>(&payload)) return insertNew(list, index, *def);
  if (const auto* block = std::get_if<PlacedBlockPtr>(&payload)) return moveBlock(list, index, *block);
  // A variable name or a strip reporter has no place in a list.
  return EditResult::refused;
}

EditResult ProgramEditor::insertNew(const BlockListPtr& list, std::size_t index, const BlockDefPtr& def) {
  if (!def || !isInTree(list)) return EditResult::refused;
  // An index past the end clamps to the size, so the block is appended.
  index = std::min(index, list->size());
  PlacedBlockPtr block = PlacedBlock::create(def);
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), block);
  changed(ProgramChange::Kind::placed, std::move(block));
  return EditResult::placed;
}

EditResult ProgramEditor::appendAtEnd(const BlockDefPtr& def) {
  if (!def) return EditResult::refused;
  PlacedBlockPtr block = PlacedBlock::create(def);
  _placed->push_back(block);
  changed(ProgramChange::Kind::placed, std::move(block));
  return EditResult::placed;
}

EditResult ProgramEditor::moveBlock(const BlockListPtr& list, std::size_t index, const PlacedBlockPtr& block) {
  if (!block || !list) return EditResult::refused;
  // Moving a container into its own body, or into a body below it, would put it inside itself, so
  // it is refused before anything moves.
  if (block->def->isContainer && isWithinSubtree(*block, *list)) return EditResult::refused;
  const auto from = locate(_placed, block);
  if (!from || !isInTree(list)) return EditResult::refused;

  from->list->erase(from->list->begin() + static_cast<std::ptrdiff_t>(from->index));
  // After the erase, positions after the old one shift down by one. For example in [A, B, C],
  // moving A to index 2 (before C) erases A to give [B, C], the index becomes 1, and the result is
  // [B, A, C].
  if (from->list == list && from->index < index) --index;
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), block);
  // A drop ends the drag together with the move.
  _draggingBlock = nullptr;
  changed(ProgramChange::Kind::moved, block);
  return EditResult::moved;
}

EditResult ProgramEditor::removeBlock(const PlacedBlockPtr& block) {
  if (!block) return EditResult::refused;
  // A block found in neither the tree nor a hole is refused, and nothing changes.
  if (!takeOut(block)) return EditResult::refused;
  _draggingBlock = nullptr;
  changed(ProgramChange::Kind::removed, block);
  return EditResult::removed;
}

EditResult ProgramEditor::moveNestedInto(const PlacedBlockPtr& target, std::size_t hole,
                                         const PlacedBlockPtr& block) {
  // The hole rules are checked before the block is taken from anywhere.
  if (!target || !block || !holeAccepts(*target, hole, HolePayload(block))) return EditResult::refused;
  // The target must still be drawn: a block nobody shows would swallow the value.
  if (!locate(_placed, target) && !_locateNestedValue(*_placed, target.get())) return EditResult::refused;
  // The target was checked above and the block is only taken out here, so a refusal at either
  // point leaves the tree as it was.
  if (!takeOut(block)) return EditResult::refused;
  _setOrAppendPart(*target, hole, SlotPart(block));
  _draggingBlock = nullptr;
  changed(ProgramChange::Kind::filled, target);
  return EditResult::filled;
}

EditResult ProgramEditor::setHoleText(const PlacedBlockPtr& block, std::size_t hole, const std::string& text) {
  // Only the bounds of `values` are checked, so the hole's kind does not matter here.
  if (!block || hole >= block->values.size()) return EditResult::refused;
  block->values[hole] = text;
  changed(ProgramChange::Kind::filled, block);
  return EditResult::filled;
}

HolePayload asHolePayload(const DropPayload& payload) {
  // Maps the drag payload onto the hole rules' payload. A name becomes a variable-name payload and
  // a strip reporter becomes its definition; palette and placed blocks pass through unchanged.
  return std::visit(
      [](const auto& held) -> HolePayload {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::string>) return VariableNamePayload{held};
        else if constexpr (std::is_same_v<Held, ReporterDrag>) return StripReporterPayload{held.def};
        else return held;
      },
      payload);
}

EditResult ProgramEditor::fillHole(const PlacedBlockPtr& block, std::size_t hole, const DropPayload& payload) {
  if (!block) return EditResult::refused;
  // The rules are asked first, so a refused fill changes nothing.
  if (!holeAccepts(*block, hole, asHolePayload(payload))) return EditResult::refused;
  if (const auto* name = std::get_if<std::string>(&payload)) {
    // `_setOrAppendPart` answers false, for example for a full group, and the fill is then
    // refused.
    if (!_setOrAppendPart(*block, hole, makeVariableChip(*name))) return EditResult::refused;
  } else if (const auto* reporter = std::get_if<ReporterDrag>(&payload)) {
    if (!_setOrAppendPart(*block, hole, PlacedBlock::create(reporter->def))) return EditResult::refused;
  } else if (const auto* moved = std::get_if<PlacedBlockPtr>(&payload)) {
    // Out of where it stands first: a list of the tree, or the hole it sat in.
    takeOut(*moved);
    // This branch replaces the hole's whole value rather than appending to a group as the other
    // two branches do.
    block->values[hole] = *moved;
    _draggingBlock = nullptr;
  } else {
    // A palette block definition reaches this branch and is refused.
    return EditResult::refused;
  }
  changed(ProgramChange::Kind::filled, block);
  return EditResult::filled;
}

EditResult ProgramEditor::pickVariable(const PlacedBlockPtr& block, std::size_t hole, const std::string& name) {
  // A fixed-choice hole takes only its options, through `chooseOption`.
  if (!block || holeKind(*block, hole) == HoleKind::fixedChoice) return EditResult::refused;
  if (!_setOrAppendPart(*block, hole, makeVariableChip(name))) return EditResult::refused;
  changed(ProgramChange::Kind::filled, block);
  return EditResult::filled;
}

EditResult ProgramEditor::chooseOption(const PlacedBlockPtr& block, std::size_t hole, const std::string& option) {
  // Both the values and the slot definitions must reach the hole.
  if (!block || hole >= block->values.size() || hole >= block->def->slots.size()) return EditResult::refused;
  const SlotDef& slot = block->def->slots[hole];
  if (!slot.dropdown) return EditResult::refused;
  // An empty fixed choice shows its first option, so that one is the current value too.
  const auto* text = std::get_if<std::string>(&block->values[hole]);
  const std::string shown = text ? *text : (slot.options.empty() ? std::string() : slot.options.front());
  // For example, with options ["izq", "der"] and no text yet, the hole shows "izq": choosing "izq"
  // is refused and choosing "der" is stored. With no options and no text, even "" is stored,
  // because there is nothing shown to compare with.
  if (option == shown && (text || !slot.options.empty())) return EditResult::refused;
  block->values[hole] = option;
  changed(ProgramChange::Kind::filled, block);
  return EditResult::filled;
}

void ProgramEditor::startDrag(const PlacedBlockPtr& block) {
  if (!block) return;
  _draggingBlock = block;
  changed(ProgramChange::Kind::dragStarted, block);
}

void ProgramEditor::endDrag(const PlacedBlockPtr& block) {
  // An end for a block other than the one being dragged is ignored, so a late end cannot cancel a
  // newer drag.
  if (!block || _draggingBlock != block) return;
  _draggingBlock = nullptr;
  changed(ProgramChange::Kind::dragEnded, block);
}

void ProgramEditor::clear() {
  // Emptied in place, so anyone holding the list from `placed()` sees the same list.
  _placed->clear();
  changed(ProgramChange::Kind::replaced, nullptr);
}

void ProgramEditor::replace(BlockList blocks) {
  _placed->clear();
  // The same list object is refilled rather than swapped, which keeps `placed()` valid.
  for (auto& block : blocks) _placed->push_back(std::move(block));
  changed(ProgramChange::Kind::replaced, nullptr);
}

bool ProgramEditor::loadFromBlocks(const Json& blocks) {
  BlockList loaded;
  try {
    // The blocks are read into a local list first, so a read error leaves the program as it was.
    // Only `JsonReadError` is caught here.
    loaded = CodeEngine::workspaceFromJson(blocks);
  } catch (const JsonReadError&) {
    return false;
  }
  replace(std::move(loaded));
  return true;
}

}  // namespace trevalin
