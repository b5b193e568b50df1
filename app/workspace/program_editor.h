// The program being built: the placed-block tree and every edit of it, as plain operations
// that answer what happened. The editor neither plays sounds nor redraws; its observer hears
// of every change, and the screen decides what a change means for the learner.
//
// Every list is changed in place, because a run may be walking it by position. A refused edit
// changes nothing and tells nobody. A target list is accepted only while it is part of the
// tree: a drop on a body whose container was removed meanwhile would otherwise carry the
// block into a list nobody shows, and it would be lost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "app/engine/code_engine.h"
#include "app/models/models.h"
#include "app/workspace/slot_rules.h"

namespace trevalin {

// A reporter definition dragged from a palette strip.
struct ReporterDrag {
  BlockDefPtr def;
};

// What can be dropped on the tree or a hole: a palette block, a placed block, a variable name
// or a reporter from a strip.
using DropPayload = std::variant<BlockDefPtr, PlacedBlockPtr, std::string, ReporterDrag>;

// The same payload as the hole rules name it.
HolePayload asHolePayload(const DropPayload& payload);

// A place in the tree: a list (the top level or a container's body) and an index in it.
struct TreePlace {
  BlockListPtr list;
  std::size_t index = 0;
};

// What an edit did.
enum class EditResult { placed, filled, moved, removed, refused };

// What changed, for the views: which edit, and the block it concerned (none when the whole
// program was replaced or cleared).
struct ProgramChange {
  enum class Kind { placed, filled, moved, removed, dragStarted, dragEnded, replaced };
  Kind kind;
  PlacedBlockPtr block;
};

class ProgramEditorObserver {
 public:
  virtual void programChanged(const ProgramChange& change) = 0;

 protected:
  ~ProgramEditorObserver() = default;
};

class ProgramEditor {
 public:
  // The top level of the program. The list itself lives as long as the editor and is only
  // ever changed in place.
  const BlockListPtr& placed() const { return _placed; }
  bool empty() const { return _placed->empty(); }
  // The placed block the learner has picked up, while a drag goes on.
  const PlacedBlockPtr& draggingBlock() const { return _draggingBlock; }

  // The observer hears every change; null: nobody. It must outlive the editor or be reset.
  void setObserver(ProgramEditorObserver* observer) { _observer = observer; }

  // A palette block dropped at `index` of `list` is placed there; a placed block is moved
  // there. A variable name or a strip reporter means nothing to the tree.
  EditResult onDrop(const BlockListPtr& list, std::size_t index, const DropPayload& payload);
  EditResult insertNew(const BlockListPtr& list, std::size_t index, const BlockDefPtr& def);
  // A tap on a palette block: at the end of the top level, never into a body.
  EditResult appendAtEnd(const BlockDefPtr& def);
  // Refused when the block is not in the tree, when the target is not, and when a container
  // would go into its own body.
  EditResult moveBlock(const BlockListPtr& list, std::size_t index, const PlacedBlockPtr& block);
  // Dropped on the trash: out of the tree, or out of the hole it sits in.
  EditResult removeBlock(const PlacedBlockPtr& block);
  // A placed block (from the tree or from another hole) dropped into hole `hole` of `target`:
  // taken from where it stands and put in. Refused when the hole does not take it (the rules
  // of slot_rules.h) or when the block is in neither the tree nor a hole.
  EditResult moveNestedInto(const PlacedBlockPtr& target, std::size_t hole, const PlacedBlockPtr& block);
  // A hole takes a text as typed or chosen, in place of whatever it held (a nested value or a
  // whole group too). An empty text is a value: the hole counts as filled.
  EditResult setHoleText(const PlacedBlockPtr& block, std::size_t hole, const std::string& text);
  // A value dropped on (or picked for) a hole: a variable name becomes a variable chip, a
  // strip reporter a new block of its kind, a placed reporter moves there from the tree or
  // from the hole it sat in. A group hole appends it. Refused when the hole does not take it.
  EditResult fillHole(const PlacedBlockPtr& block, std::size_t hole, const DropPayload& payload);
  // A variable chosen in the picker: its chip goes into the hole in place of what the hole
  // held, or onto the end of a group (a full group stays as it is).
  EditResult pickVariable(const PlacedBlockPtr& block, std::size_t hole, const std::string& name);
  // A fixed-choice hole takes one of its options; the value it shows already changes nothing.
  EditResult chooseOption(const PlacedBlockPtr& block, std::size_t hole, const std::string& option);

  // The long press picked a placed block up, and the drag that ended.
  void startDrag(const PlacedBlockPtr& block);
  void endDrag(const PlacedBlockPtr& block);

  // The whole program goes.
  void clear();
  // The program becomes `blocks`.
  void replace(BlockList blocks);
  // Replaces the program with blocks read from their JSON; false (and nothing changed) when
  // the JSON is not a program.
  bool loadFromBlocks(const Json& blocks);

  std::optional<TreePlace> locate(const BlockListPtr& list, const PlacedBlockPtr& block) const;
  static bool isWithinSubtree(const PlacedBlock& container, const BlockList& list);
 private:
  // Takes `block` out of where it stands: its list in the tree, or the hole it sits in
  // (found with the hole rules' search). False when it is in neither.
  bool takeOut(const PlacedBlockPtr& block);
  bool isInTree(const BlockListPtr& list) const;
  void changed(ProgramChange::Kind kind, PlacedBlockPtr block);

  BlockListPtr _placed = std::make_shared<BlockList>();
  PlacedBlockPtr _draggingBlock;
  ProgramEditorObserver* _observer = nullptr;
};

}  // namespace trevalin
