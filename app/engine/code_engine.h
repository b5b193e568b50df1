// A program of placed blocks, as the workspace holds it and the interpreter walks it, and
// the static operations on it: Python text, judging, hints, faulty start programs, the
// block JSON of saved programs and community points.
//
// Nodes are shared: the workspace edits child lists in place while a run reads them by
// position, so nobody may keep an iterator into a list across a suspension; hold the list
// and the block by shared pointer instead. Rendering is pure and cheap; judging compares
// rendered text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/models/models.h"

namespace trevalin {

class PlacedBlock;
using PlacedBlockPtr = std::shared_ptr<PlacedBlock>;
// An ordered list of placed blocks: a program's top level or a container's body.
using BlockList = std::vector<PlacedBlockPtr>;
using BlockListPtr = std::shared_ptr<BlockList>;

// One part of a hole: empty, a typed or chosen text, or a nested reporter block.
using SlotPart = std::variant<std::monostate, std::string, PlacedBlockPtr>;
// A comma-separated group of parts. A group never holds another group.
using SlotGroup = std::vector<SlotPart>;
// The value of one hole: empty, a text, a nested block, or a comma group.
using SlotValue = std::variant<std::monostate, std::string, PlacedBlockPtr, SlotGroup>;

// Rendered text of a hole: none when the hole (or a part of its group) is empty.
using RenderedValue = std::optional<std::string>;

// One block in a learner's program.
class PlacedBlock {
 public:
  // One value per slot: the first option of a dropdown slot that has options, else empty.
  explicit PlacedBlock(BlockDefPtr def);
  static PlacedBlockPtr create(BlockDefPtr def) { return std::make_shared<PlacedBlock>(std::move(def)); }

  // The kind this block was placed from; shared and never changed.
  BlockDefPtr def;
  // Exactly one entry per slot of `def`, in hole order.
  std::vector<SlotValue> values;
  // The body of a container, shared with a run that reads it by position. Never null;
  // ignored for blocks that are not containers.
  BlockListPtr children = std::make_shared<BlockList>();

  // Python text of hole `index`; none for an index beyond `values` or an unfilled hole.
  RenderedValue renderedValue(std::size_t index) const;
  std::vector<RenderedValue> renderedValues() const;

  // Every hole is filled (a text, even empty; a complete nested block; a non-empty group of
  // those). A block without holes is complete.
  bool isComplete() const;
};

// A hole found in a template: where the "{n}" starts, its length, and n (none when the
// digits do not fit a number, which renders as an unknown hole).
struct SlotMatch {
  std::size_t position = 0;
  std::size_t length = 0;
  std::optional<std::size_t> number;
};

// Failure of buildTree: a line without a palette block, too many answers, an impossible
// indent. No partial tree is returned.
class BuildTreeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CodeEngine {
 public:
  CodeEngine() = delete;

  // "\{(\d+)\}": a hole with its digits as group 1. Built once, shared.
  static const std::regex& slotRegex();
  // The same matches as slotRegex, found without the regex engine.
  static std::vector<SlotMatch> findSlots(std::string_view templateText);

  // Replaces every hole {n} by values[n], or by "___" when n is out of range or values[n]
  // is none; everything else is copied unchanged.
  static std::string renderTemplate(std::string_view templateText,
                                    const std::vector<RenderedValue>& values);
  static std::string renderTemplate(std::string_view templateText,
                                    const std::vector<std::string>& values);

  // One line per block, `indentSize` blanks per depth level, an empty container body as a
  // "pass" line; lines joined by "\n" without a final newline. A negative size counts as 0.
  static std::string renderWorkspace(const BlockList& blocks, std::int64_t indentSize,
                                     std::int64_t depth = 0);

  // True when the program's text equals one solution's text, trailing white space aside.
  static bool validate(const BlockList& blocks, const Challenge& challenge,
                       std::int64_t indentSize);
  // The Spanish hint after a failed judgement, computed against the closest solution.
  static std::string diagnose(const BlockList& blocks, const Challenge& challenge);

  // Pre-order list of the program's statements; nested reporters are not included.
  static std::vector<PlacedBlockPtr> flattenAll(const BlockList& blocks);

  // Builds new blocks from solution lines with the first palette block of each template.
  static BlockList buildTree(const std::vector<SolutionLine>& lines,
                             const std::vector<BlockDefPtr>& palette);

  static Json workspaceToJson(const BlockList& blocks);
  // Throws JsonReadError; nothing is returned partially.
  static BlockList workspaceFromJson(const Json& json);

  // Points of a program published to the community, 10 ... 150.
  static std::int64_t communityPoints(const BlockList& blocks);

 private:
  // A line of a flattened program. (A leading underscore before a capital is reserved in
  // C++, so this one is plain FlatLine.)
  struct FlatLine {
    PlacedBlockPtr block;
    std::int64_t depth = 0;
  };

  static std::vector<FlatLine> _flattenLines(const BlockList& blocks, std::int64_t depth);
  static const Solution& _closestSolution(const std::vector<FlatLine>& flat,
                                          const std::vector<Solution>& solutions);
  static std::int64_t _mismatchScore(const std::vector<FlatLine>& flat,
                                     const Solution& solution);
  static std::int64_t _maxNestingDepth(const BlockList& blocks, std::int64_t depth = 0);
};

// {"def": ..., "values": [...], "children": [...]}, in this order.
Json placedBlockToJson(const PlacedBlock& block);
// Throws JsonReadError for a wrong structure, an unknown hole value, a group inside a group
// or nesting deeper than kMaxJsonDepth.
PlacedBlockPtr placedBlockFromJson(const Json& object);

}  // namespace trevalin
