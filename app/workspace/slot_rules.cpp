/*
 * Answers the hole rules from fixed tables: comma-group capacities keyed by template text and
 * hole, and name holes keyed first by "category|template" for reporters, then by template alone.
 * `holeAccepts` combines the hole's kind, its capacity, what it already holds and a cycle check,
 * and a drop is expected to pass it before `_setOrAppendPart` edits the hole, since the edit
 * checks only capacity. `_setOrAppendPart` and `_clearNestedValue` together keep a group at two
 * parts or more: one part is stored as a plain value and none as an empty hole. The searches walk
 * only `values`, recursing into nested blocks, and enter container bodies only at the program's
 * own level.
 */
#include "app/workspace/slot_rules.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace trevalin {
namespace {

// One comma-group hole: the template it belongs to, which hole, and the most parts it collects.
struct GroupRow {
  std::string_view templateText;
  std::size_t hole;
  std::size_t capacity;
};

// A row matches only when both template and hole match, so the other holes of these templates take
// a single value; e.g. hole 1 of "{0} = [{1}]" collects up to 8 parts, while its hole 0 is not a
// group.
constexpr std::array<GroupRow, 5> kGroupCapacities = {{
    {"for {0} in range({1}):", 1, 3},
    {"def {0}({1}):", 1, 4},
    {"{0} = {1}", 0, 3},
    {"for {0} in {1}:", 0, 3},
    {"{0} = [{1}]", 1, 8},
}};

// The holes of a template that take a name; an empty list means that no hole does.
struct NameRow {
  std::string_view key;
  std::initializer_list<std::size_t> holes;
};

// Reporters looked up by "category|template" first; a hit decides alone.
const NameRow kReporterNameHoles[] = {
    {"tortuga|{0}.{1}({2})", {0, 2}},
    {"reportero|{0}.{1}()", {}},
};

// Then the template alone.
const NameRow kNameHoles[] = {
    {"def {0}({1}):", {0, 1}},
    {"except {0}:", {0}},
    {"for {0} in range({1}):", {0}},
    {"for {0} in {1}:", {0}},
    {"{0} = lambda {1}: {2}", {0, 1}},
    {"{0} {1}= {2}", {0}},
    {"{0} = filter({1}, {2})", {0}},
    {"{0} = float(input({1}))", {0}},
    {"{0} = input({1})", {0}},
    {"{0} = int(input({1}))", {0}},
    {"{0} = map({1}, {2})", {0}},
    {"{0} = {1}", {0}},
    {"{0}.append({1})", {0}},
    {"{0}.insert({1}, {2})", {0}},
    {"{0}.remove({1})", {0}},
    {"{0}.reverse()", {0}},
    {"{0}.sort()", {0}},
    {"{0}[{1}] = {2}", {0}},
    {"{0}[{1}][{2}] = {3}", {0}},
    {"{0} = [{1}]", {0}},
    {"{0} = Turtle()", {0}},
    {"{0} = Patches({1}, {2})", {0}},
    {"{0} = Patches({1}, {2}, {3})", {0}},
    {"{0}.{1}({2})", {0}},
    {"{0}.{1}()", {0}},
    {"{0}.goto({1}, {2})", {0}},
    {"{0}.bounce({1})", {0, 1}},
    {"{0}.fill():", {0}},
    {"{0}.setvalue({1}, {2}, {3})", {0}},
    {"{0}.{1}({2}, {3})", {0}},
    {"{0}.setattr({1}, {2}, {3}, {4})", {0}},
    {"{0}.setsealed({1}, {2}, {3})", {0}},
    {"{0}.legend({1}, {2}, {3})", {0}},
    {"{0}.attr({1}, {2}, {3})", {0}},
    {"{0}.heatcolor({1}, {2}, {3})", {0}},
};

// Linear scan, first exact match wins; the pointer returned refers to a static table, so it never
// dangles.
template <std::size_t N>
const NameRow* findRow(const NameRow (&rows)[N], std::string_view key) {
  for (const NameRow& row : rows)
    if (row.key == key) return &row;
  return nullptr;
}

bool listsHole(const NameRow& row, std::size_t hole) {
  return std::find(row.holes.begin(), row.holes.end(), hole) != row.holes.end();
}

// Null for a text part or an empty part.
const PlacedBlock* nestedIn(const SlotPart& part) {
  const auto* block = std::get_if<PlacedBlockPtr>(&part);
  return block ? block->get() : nullptr;
}

// A group value has no part form and becomes an empty part; the only caller passes a hole that
// holds a text or a block.
SlotPart asPart(const SlotValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* block = std::get_if<PlacedBlockPtr>(&value)) return *block;
  return std::monostate{};
}

SlotValue asValue(SlotPart part) {
  if (auto* text = std::get_if<std::string>(&part)) return std::move(*text);
  if (auto* block = std::get_if<PlacedBlockPtr>(&part)) return std::move(*block);
  return std::monostate{};
}

// Calls `visit` with every nested block of one hole's value (a whole nested block, or each
// nested part of a group) and the part number; stops at the first true.
template <typename Visit>
bool eachNested(const SlotValue& value, Visit&& visit) {
  // A null block pointer is visited as nothing; a whole-hole block gets no part number.
  if (const auto* block = std::get_if<PlacedBlockPtr>(&value)) return *block && visit(**block, std::optional<std::size_t>());
  if (const auto* group = std::get_if<SlotGroup>(&value)) {
    for (std::size_t i = 0; i < group->size(); ++i)
      if (const PlacedBlock* nested = nestedIn((*group)[i]); nested && visit(*nested, std::optional<std::size_t>(i)))
        return true;
  }
  return false;
}

// Compares addresses, not contents, so two equal-looking blocks are still different blocks.
bool containsInValues(const PlacedBlock& block, const PlacedBlock& sought) {
  for (const SlotValue& value : block.values) {
    if (eachNested(value, [&](const PlacedBlock& nested, std::optional<std::size_t>) {
          return &nested == &sought || containsInValues(nested, sought);
        }))
      return true;
  }
  return false;
}

// The search of _locateNestedValue through one block's values, then its nested blocks'.
std::optional<NestedPlace> locateInValues(const PlacedBlockPtr& owner, const PlacedBlock* sought) {
  // Within one hole, direct hits (the whole value, then each group part) are checked before any
  // recursion, but an earlier hole's deep hit still wins over a later hole's direct one.
  for (std::size_t hole = 0; hole < owner->values.size(); ++hole) {
    const SlotValue& value = owner->values[hole];
    if (const auto* block = std::get_if<PlacedBlockPtr>(&value); block && block->get() == sought)
      return NestedPlace{owner, hole, std::nullopt};
    if (const auto* group = std::get_if<SlotGroup>(&value)) {
      for (std::size_t i = 0; i < group->size(); ++i)
        if (nestedIn((*group)[i]) == sought) return NestedPlace{owner, hole, i};
    }
    std::optional<NestedPlace> found;
    auto search = [&](const PlacedBlockPtr& nested) {
      // Once `found` is set, later group parts are not searched, so the first part in order wins.
      if (nested && !found) found = locateInValues(nested, sought);
    };
    if (const auto* block = std::get_if<PlacedBlockPtr>(&value)) search(*block);
    if (const auto* group = std::get_if<SlotGroup>(&value)) {
      for (const SlotPart& part : *group)
        if (const auto* nested = std::get_if<PlacedBlockPtr>(&part)) search(*nested);
    }
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace

// E.g. ("def {0}({1}):", 1) gives 4, and the same template with hole 0 gives none.
std::optional<std::size_t> _commaGroupCapacity(std::string_view templateText, std::size_t hole) {
  for (const GroupRow& row : kGroupCapacities)
    if (row.templateText == templateText && row.hole == hole) return row.capacity;
  return std::nullopt;
}

// A reporter's category row decides even when its list is empty: "reportero|{0}.{1}()" has no name
// hole although the template row "{0}.{1}()" lists hole 0. Other blocks, and reporters without
// such a row, use the template table; templates found in neither table have no name hole.
bool _isIdentifierSlot(const BlockDef& def, std::size_t hole) {
  if (def.isReporter) {
    if (const NameRow* row = findRow(kReporterNameHoles, def.category + "|" + def.templateText))
      return listsHole(*row, hole);
  }
  const NameRow* row = findRow(kNameHoles, def.templateText);
  return row && listsHole(*row, hole);
}

std::size_t _partCount(const SlotValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return 0;
  if (const auto* group = std::get_if<SlotGroup>(&value)) return group->size();
  return 1;
}

// Order matters where rows overlap: hole 1 of "def {0}({1}):" is both a group and a name hole, and
// this reports group. A hole beyond `slots` can still be a group or a name hole.
HoleKind holeKind(const PlacedBlock& block, std::size_t hole) {
  const auto& slotDefs = block.def->slots;
  if (hole < slotDefs.size() && slotDefs[hole].dropdown) return HoleKind::fixedChoice;
  if (_commaGroupCapacity(block.def->templateText, hole)) return HoleKind::group;
  if (_isIdentifierSlot(*block.def, hole)) return HoleKind::name;
  return HoleKind::plain;
}

// "referencia" is the one category `holeAccepts` lets a picked-up block drop into a name hole.
PlacedBlockPtr makeVariableChip(const std::string& name) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = name;
  def->category = "referencia";
  def->isReporter = true;
  return PlacedBlock::create(std::move(def));
}

bool _wouldCreateCycle(const PlacedBlock& dragged, const PlacedBlock& target) {
  return &dragged == &target || containsInValues(dragged, target);
}

// A single-value hole counts as full only when it holds a block, so typed text can be replaced. A
// picked-up block enters a group hole only while the hole is empty; e.g. hole 1 of "for {0} in
// range({1}):" holding two parts is under its capacity of 3, so it still takes a variable name but
// refuses a placed reporter. A variable name is taken by any hole that is not full, name hole or
// not. A palette statement (`BlockDefPtr`) reaches the final false.
bool holeAccepts(const PlacedBlock& block, std::size_t hole, const HolePayload& payload) {
  if (hole >= block.values.size() || holeKind(block, hole) == HoleKind::fixedChoice) return false;
  const SlotValue& value = block.values[hole];
  const std::optional<std::size_t> capacity = _commaGroupCapacity(block.def->templateText, hole);
  const bool full = capacity ? _partCount(value) >= *capacity : std::holds_alternative<PlacedBlockPtr>(value);
  if (full) return false;
  const bool nameHole = _isIdentifierSlot(*block.def, hole);
  if (std::holds_alternative<VariableNamePayload>(payload)) return true;
  if (const auto* reporter = std::get_if<StripReporterPayload>(&payload)) return reporter->def && !nameHole;
  if (const auto* placed = std::get_if<PlacedBlockPtr>(&payload)) {
    const PlacedBlock* moved = placed->get();
    if (!moved || !moved->def->isReporter) return false;
    if (nameHole && moved->def->category != "referencia") return false;
    if (_wouldCreateCycle(*moved, block)) return false;
    return !capacity || std::holds_alternative<std::monostate>(value);
  }
  return false;
}

// Checks only the bounds and the capacity, not name holes or cycles. E.g. a group hole holding the
// text "a" becomes the group {"a", part}; a hole without capacity overwrites whatever it held, a
// group included.
bool _setOrAppendPart(PlacedBlock& block, std::size_t hole, SlotPart part) {
  if (hole >= block.values.size()) return false;
  SlotValue& value = block.values[hole];
  const std::optional<std::size_t> capacity = _commaGroupCapacity(block.def->templateText, hole);
  if (!capacity || std::holds_alternative<std::monostate>(value)) {
    value = asValue(std::move(part));
    return true;
  }
  if (auto* group = std::get_if<SlotGroup>(&value)) {
    if (group->size() >= *capacity) return false;
    group->push_back(std::move(part));
    return true;
  }
  value = SlotGroup{asPart(value), std::move(part)};
  return true;
}

// Top-level blocks in order, each one's values before its body; null entries are skipped, and only
// containers' `children` are read.
std::optional<NestedPlace> _locateNestedValue(const BlockList& placed, const PlacedBlock* block) {
  for (const PlacedBlockPtr& owner : placed) {
    if (!owner) continue;
    if (auto found = locateInValues(owner, block)) return found;
    if (owner->def->isContainer) {
      if (auto found = _locateNestedValue(*owner->children, block)) return found;
    }
  }
  return std::nullopt;
}

// Indices out of range are ignored. E.g. removing part 0 from {a, b} leaves b as the hole's plain
// value, so a group never stays with a single part.
void _clearNestedValue(PlacedBlock& owner, std::size_t hole, std::optional<std::size_t> part) {
  if (hole >= owner.values.size()) return;
  SlotValue& value = owner.values[hole];
  if (!part) {
    value = std::monostate{};
    return;
  }
  auto* group = std::get_if<SlotGroup>(&value);
  if (!group || *part >= group->size()) return;
  group->erase(group->begin() + static_cast<std::ptrdiff_t>(*part));
  if (group->empty()) {
    value = std::monostate{};
  } else if (group->size() == 1) {
    value = asValue(std::move(group->front()));
  }
}

}  // namespace trevalin
