// Edits of the program tree: drops on seams and body targets, inserting and appending palette
// blocks, moving and removing placed blocks, dragging, "Limpiar" and loading a program.
//
// Every list is changed in place, because a run may be walking it by position. A refused edit
// changes nothing and is silent. A target list is accepted only while it is part of the tree:
// a drop on a body whose container was removed meanwhile would otherwise carry the block into
// a list nobody shows, and it would be lost.
#include <algorithm>
#include <utility>

#include "app/screens/challenge_state.h"

namespace trevalin {

namespace {

// Depth-first over containers only, comparing each body by pointer. The list passed in is never
// compared with target itself, so _isInTree checks the root on its own.
bool containsList(const BlockList& list, const BlockListPtr& target) {
  for (const PlacedBlockPtr& block : list) {
    if (!block->def->isContainer) continue;
    if (block->children == target || containsList(*block->children, target)) return true;
  }
  return false;
}

// Pre-order: each candidate is compared before the search descends into its children, and it
// descends into every block's children, container or not.
std::optional<TreePlace> locateIn(const BlockListPtr& list, const PlacedBlockPtr& block) {
  for (std::size_t i = 0; i < list->size(); ++i) {
    const PlacedBlockPtr& candidate = (*list)[i];
    if (candidate == block) return TreePlace{list, i};
    if (auto found = locateIn(candidate->children, block)) return found;
  }
  return std::nullopt;
}

// Declared ahead because matchNested and locateInValues call each other, so reporters nested
// inside reporters are reached.
std::optional<NestedValuePlace> locateInValues(const PlacedBlockPtr& owner,
                                               const PlacedBlockPtr& sought);

// A part of a hole, or a whole hole holding a block: the sought block itself, or somewhere in
// the values of the block it holds.
std::optional<NestedValuePlace> matchNested(const PlacedBlockPtr& owner, std::size_t hole,
                                            std::optional<std::size_t> part,
                                            const PlacedBlockPtr& nested,
                                            const PlacedBlockPtr& sought) {
  if (!nested) return std::nullopt;
  if (nested == sought) return NestedValuePlace{owner, hole, part};
  // Not the block itself: search the holes of the block this hole holds.
  return locateInValues(nested, sought);
}

std::optional<NestedValuePlace> locateInValues(const PlacedBlockPtr& owner,
                                               const PlacedBlockPtr& sought) {
  // Holes are searched in order and the first match wins. Only a block value or a group's block
  // parts can hold the sought block; every other value is passed over.
  for (std::size_t hole = 0; hole < owner->values.size(); ++hole) {
    const SlotValue& value = owner->values[hole];
    if (const auto* nested = std::get_if<PlacedBlockPtr>(&value)) {
      if (auto found = matchNested(owner, hole, std::nullopt, *nested, sought)) return found;
    } else if (const auto* group = std::get_if<SlotGroup>(&value)) {
      for (std::size_t part = 0; part < group->size(); ++part) {
        const auto* nestedPart = std::get_if<PlacedBlockPtr>(&(*group)[part]);
        if (!nestedPart) continue;
        if (auto found = matchNested(owner, hole, part, *nestedPart, sought)) return found;
      }
    }
  }
  return std::nullopt;
}

// For each block, its holes are searched before its body, so a match in an outer block's hole is
// found before anything inside its body.
std::optional<NestedValuePlace> locateNestedIn(const BlockList& list, const PlacedBlockPtr& sought) {
  for (const PlacedBlockPtr& block : list) {
    if (auto found = locateInValues(block, sought)) return found;
    if (block->def->isContainer) {
      if (auto found = locateNestedIn(*block->children, sought)) return found;
    }
  }
  return std::nullopt;
}

// Moves whichever alternative the part holds into a SlotValue. Used when a group shrinks to a
// single part, which then becomes the hole's plain value.
SlotValue asPlainValue(SlotPart part) {
  return std::visit([](auto&& held) -> SlotValue { return std::move(held); }, std::move(part));
}

}  // namespace

bool ChallengeScreenState::_isInTree(const BlockListPtr& list) const {
  return list && (list == _placed || containsList(*_placed, list));
}

// Finds statement positions only, reached through bodies. A block that sits in a hole is not found
// here; _locateNestedValue covers those.
std::optional<TreePlace> ChallengeScreenState::_locate(const BlockListPtr& list,
                                                       const PlacedBlockPtr& block) const {
  if (!list || !block) return std::nullopt;
  return locateIn(list, block);
}

// True when list is the container's own body or the body of any container nested in it. _moveBlock
// uses it to refuse a move that would put a block inside itself.
bool ChallengeScreenState::_isWithinSubtree(const PlacedBlock& container, const BlockList& list) {
  if (container.children.get() == &list) return true;
  for (const PlacedBlockPtr& child : *container.children) {
    if (child->def->isContainer && _isWithinSubtree(*child, list)) return true;
  }
  return false;
}

std::optional<NestedValuePlace> ChallengeScreenState::_locateNestedValue(
    const PlacedBlockPtr& block) const {
  if (!block) return std::nullopt;
  return locateNestedIn(*_placed, block);
}

// A hole out of range, a part on a value that is not a group, or a part out of range changes
// nothing.
void ChallengeScreenState::_clearNestedValue(const PlacedBlockPtr& owner, std::size_t hole,
                                             std::optional<std::size_t> part) {
  if (!owner || hole >= owner->values.size()) return;
  SlotValue& value = owner->values[hole];
  if (!part) {
    value = std::monostate{};
    return;
  }
  auto* group = std::get_if<SlotGroup>(&value);
  if (!group || *part >= group->size()) return;
  group->erase(group->begin() + static_cast<std::ptrdiff_t>(*part));
  // Example: a group of two with part 0 removed keeps one part, and the hole then holds that part
  // as a plain value. A group emptied this way becomes an empty hole.
  if (group->empty()) {
    value = std::monostate{};
  } else if (group->size() == 1) {
    SlotPart last = std::move(group->front());
    value = asPlainValue(std::move(last));
  }
}

void ChallengeScreenState::_onDrop(const BlockListPtr& list, std::size_t index,
                                   const DropPayload& payload) {
  if (const auto* def = std::get_if<BlockDefPtr>(&payload)) {
    _insertNew(list, index, *def);
  } else if (const auto* block = std::get_if<PlacedBlockPtr>(&payload)) {
    _moveBlock(list, index, *block);
  }
  // A variable name or a strip reporter means nothing to the tree.
}

// An index past the end is clamped: index 9 in a 3-long list inserts at 3 and appends. A refused
// insert skips the redraw, the sound and the tutorial event.
void ChallengeScreenState::_insertNew(const BlockListPtr& list, std::size_t index,
                                      const BlockDefPtr& def) {
  if (!def || !_isInTree(list)) return;
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), PlacedBlock::create(def));
  _redraw();
  _play(Sfx::unir);
  _resetActivity();
  _tutorialEvent(TutorialEvent::placed);
}

// Goes straight to the root list, so no tree check is needed.
void ChallengeScreenState::_appendAtEnd(const BlockDefPtr& def) {
  if (!def) return;
  _placed->push_back(PlacedBlock::create(def));
  _redraw();
  _play(Sfx::unir);
  _resetActivity();
  _tutorialEvent(TutorialEvent::placed);
}

void ChallengeScreenState::_moveBlock(const BlockListPtr& list, std::size_t index,
                                      const PlacedBlockPtr& block) {
  if (!block || !list) return;
  // Checked before anything is erased, so a refused move leaves the tree as it was.
  if (block->def->isContainer && _isWithinSubtree(*block, *list)) return;
  const auto from = _locate(_placed, block);
  if (!from || !_isInTree(list)) return;

  from->list->erase(from->list->begin() + static_cast<std::ptrdiff_t>(from->index));
  // Example: in [A,B,C], moving A from index 0 to seam 2 (between B and C) leaves [B,C] after the
  // erase. The seam is now 1, which gives [B,A,C]; without the decrement the result would be
  // [B,C,A].
  if (from->list == list && from->index < index) --index;
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), block);
  _draggingBlock = nullptr;
  _redraw();
  _play(Sfx::unir);
  _resetActivity();
}

// A statement position is tried first, then a hole. A block found in neither place returns with no
// redraw or sound.
void ChallengeScreenState::_removeBlock(const PlacedBlockPtr& block) {
  if (!block) return;
  if (const auto place = _locate(_placed, block)) {
    place->list->erase(place->list->begin() + static_cast<std::ptrdiff_t>(place->index));
  } else if (const auto nested = _locateNestedValue(block)) {
    _clearNestedValue(nested->owner, nested->hole, nested->part);
  } else {
    return;
  }
  _draggingBlock = nullptr;
  _redraw();
  _play(Sfx::eliminar);
  _resetActivity();
}

void ChallengeScreenState::_startDrag(const PlacedBlockPtr& block) {
  if (!block || !_shown) return;
  _draggingBlock = block;
  _redraw();
  _play(Sfx::despegar);
  _resetActivity();
}

// Only the block being dragged ends the drag; an end reported for any other block is ignored.
void ChallengeScreenState::_endDrag(const PlacedBlockPtr& block) {
  if (!_shown || !block || _draggingBlock != block) return;
  _draggingBlock = nullptr;
  _redraw();
}

// The run stops before the list is emptied. The list is cleared in place, so _placed stays the
// same root that _isInTree compares with.
void ChallengeScreenState::_clearWorkspace() {
  _stopRunAndReleaseInput();
  _placed->clear();
  _console.clear();
  _droppedConsoleLines = 0;
  _outputLineOpen = false;
  _showTerminal = false;
  _inputPrompt.reset();
  _pendingInput.reset();
  _redraw();
}

// Parsing happens into a local list first. A JsonReadError returns false before any state is
// touched; any other exception propagates. The loaded blocks then move into the existing root
// list, and the console is reset as in _clearWorkspace.
bool ChallengeScreenState::_loadWorkspaceFromBlocks(const Json& blocks) {
  BlockList loaded;
  try {
    loaded = CodeEngine::workspaceFromJson(blocks);
  } catch (const JsonReadError&) {
    return false;
  }
  _stopRunAndReleaseInput();
  _placed->clear();
  for (auto& block : loaded) _placed->push_back(std::move(block));
  _console.clear();
  _droppedConsoleLines = 0;
  _outputLineOpen = false;
  _showTerminal = false;
  _inputPrompt.reset();
  _pendingInput.reset();
  _redraw();
  return true;
}

}  // namespace trevalin
