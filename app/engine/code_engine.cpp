/*
 * Turns trees of placed blocks into Python text and judges that text against a challenge's
 * solutions. Templates mark holes as {n}: findSlots locates them and renderTemplate fills them.
 * renderWorkspace walks the tree, indenting each line by indentSize times its depth and giving an
 * empty container a "pass" body. validate compares the trimmed text with every solution. diagnose
 * instead flattens the tree, picks the solution with the fewest mismatches and reports the first
 * difference in Spanish. The rest rebuilds trees from solution lines, reads and writes programs as
 * JSON with a nesting limit and key paths in errors, and scores programs for the community.
 */
#include "app/engine/code_engine.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

namespace trevalin {

namespace {

// Printed in place of any hole that has no value, so unfilled holes stay visible in the rendered
// text.
constexpr std::string_view kMissingHole = "___";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text of one group part or plain value; none when it is empty.
RenderedValue renderPart(const SlotPart& part) {
  // A text part is returned as it is, even when empty. A block part renders its own template with
  // its own hole values, so nested reporters become nested expressions.
  if (const auto* text = std::get_if<std::string>(&part)) return *text;
  if (const auto* block = std::get_if<PlacedBlockPtr>(&part)) {
    if (*block == nullptr) return std::nullopt;
    return CodeEngine::renderTemplate((*block)->def->templateText, (*block)->renderedValues());
  }
  return std::nullopt;
}

// A text part counts as filled even when empty. A block must be present and complete, which
// recurses through its own holes. monostate is unfilled.
bool partIsFilled(const SlotPart& part) {
  if (std::holds_alternative<std::string>(part)) return true;
  if (const auto* block = std::get_if<PlacedBlockPtr>(&part)) {
    return *block != nullptr && (*block)->isComplete();
  }
  return false;
}

// Narrows a single hole value to a part. Anything else, a group included, becomes monostate, so
// callers check for groups first.
SlotPart asPart(const SlotValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* block = std::get_if<PlacedBlockPtr>(&value)) return *block;
  return std::monostate{};
}

// Shared walk of renderTemplate: `valueAt(n)` gives the text for hole n or none.
template <typename ValueAt>
std::string renderWith(std::string_view templateText, ValueAt valueAt) {
  std::string out;
  out.reserve(templateText.size() + 16);
  std::size_t copied = 0;
  // Copies the text between matches unchanged. For example, "print({0})" with value "x" gives
  // "print(x)", and without a value it gives "print(___)".
  for (const SlotMatch& match : CodeEngine::findSlots(templateText)) {
    out.append(templateText.substr(copied, match.position - copied));
    // A match without a number (its digits overflow size_t) also prints the missing-hole mark.
    const std::string* value = match.number ? valueAt(*match.number) : nullptr;
    out.append(value != nullptr ? std::string_view(*value) : kMissingHole);
    copied = match.position + match.length;
  }
  out.append(templateText.substr(copied));
  return out;
}

// Removes blanks, tabs and line breaks from the end of the whole text.
void trimTrailingWhiteSpace(std::string& text) {
  const auto end = text.find_last_not_of(" \t\r\n");
  // When the text is all white space, npos makes this erase everything, leaving "".
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// A negative size or depth (only possible in records built by code; the readers refuse
// them) counts as 0 instead of asking for an impossible string.
std::string blanks(std::int64_t indentSize, std::int64_t depth) {
  // For example, indentSize 4 at depth 2 gives 8 blanks.
  const std::int64_t count = std::max<std::int64_t>(indentSize, 0) * std::max<std::int64_t>(depth, 0);
  return std::string(static_cast<std::size_t>(count), ' ');
}

// Uses the same layout as renderWorkspace: "\n" between lines, blanks for each line's indent, then
// a trim. This lets validate compare like with like.
std::string renderSolution(const Solution& solution, std::int64_t indentSize) {
  std::string text;
  for (std::size_t i = 0; i < solution.size(); ++i) {
    if (i > 0) text += '\n';
    text += blanks(indentSize, solution[i].indent);
    text += CodeEngine::renderTemplate(solution[i].templateText, solution[i].answers);
  }
  trimTrailingWhiteSpace(text);
  return text;
}

// Appends one line per block; every line but the program's first starts with "\n".
void renderLines(const BlockList& blocks, std::int64_t indentSize, std::int64_t depth,
                 std::string& out, bool& first) {
  // `first` is shared through the recursion, so only the program's very first line goes without a
  // leading line break.
  for (const PlacedBlockPtr& block : blocks) {
    if (!first) out += '\n';
    first = false;
    out += blanks(indentSize, depth);
    out += CodeEngine::renderTemplate(block->def->templateText, block->renderedValues());
    if (!block->def->isContainer) continue;
    // An empty body needs a statement in Python, so it gets "pass" one level deeper. An empty
    // container at depth 0 with size 4 adds "\n    pass".
    if (block->children->empty()) {
      out += '\n';
      out += blanks(indentSize, depth + 1);
      out += "pass";
    } else {
      renderLines(*block->children, indentSize, depth + 1, out, first);
    }
  }
}

// Only exactly 1 takes the singular; 0 takes the plural form.
std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::string(count == 1 ? one : many);
}

// --- Program JSON

Json slotPartToJson(const SlotPart& part) {
  // A null block pointer and monostate both fall through to JSON null, which slotPartFromJson
  // reads back as monostate.
  if (const auto* text = std::get_if<std::string>(&part)) return *text;
  if (const auto* block = std::get_if<PlacedBlockPtr>(&part)) {
    if (*block != nullptr) return placedBlockToJson(**block);
  }
  return nullptr;
}

Json _slotValueToJson(const SlotValue& value) {
  // A group becomes a JSON array of its parts; any other value is written as a single part.
  if (const auto* group = std::get_if<SlotGroup>(&value)) {
    Json parts = Json::array();
    for (const SlotPart& part : *group) parts.push_back(slotPartToJson(part));
    return parts;
  }
  return slotPartToJson(asPart(value));
}

// Declared ahead because hole values and blocks read each other recursively.
PlacedBlockPtr readPlacedBlock(const Json& object, int level);

[[noreturn]] void unrecognisedValue(const Json& value) {
  throw JsonReadError("", "Valor de hueco no reconocible: " + value.dump());
}

SlotPart slotPartFromJson(const Json& value, int level) {
  if (value.is_null()) return std::monostate{};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) return readPlacedBlock(value, level);
  // An array inside a group is refused, so groups are only one level deep.
  if (value.is_array()) {
    throw JsonReadError("", "un grupo de valores no puede contener otro grupo");
  }
  // Numbers and booleans land here. The error's empty path lets the caller name the hole it sits
  // in.
  unrecognisedValue(value);
}

// `level` is the nesting level of `value` counted from the outermost JSON value (1).
SlotValue _slotValueFromJson(const Json& value, int level) {
  // A non-array value is one part, lifted into the wider SlotValue variant alternative by
  // alternative.
  if (!value.is_array()) return std::visit([](auto&& part) -> SlotValue { return part; },
                                           slotPartFromJson(value, level));
  SlotGroup group;
  group.reserve(value.size());
  for (std::size_t k = 0; k < value.size(); ++k) {
    try {
      group.push_back(slotPartFromJson(value[k], level + 1));
    } catch (const JsonReadError& error) {
      // An error without a key path is rethrown with its message untouched. One with a path is
      // rethrown through nestedIn with "[k]" added.
      if (error.path().empty()) throw;
      throw error.nestedIn("[" + std::to_string(k) + "]");
    }
  }
  return group;
}

// A missing or null key counts as absent and gives nullptr. Any other non-array throws with the
// key as its path.
const Json* findArray(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw JsonReadError(key, "se esperaba una lista");
  return &*it;
}

PlacedBlockPtr readPlacedBlock(const Json& object, int level) {
  // `level` counts JSON nesting. A block's values and children sit two levels deeper (the key's
  // array, then the element), so the limit bounds both the real JSON depth and this recursion. For
  // example, a top block of workspaceFromJson is read at 2 and its child at 4.
  if (level > kMaxJsonDepth) {
    throw JsonReadError("", "el programa tiene más de " + std::to_string(kMaxJsonDepth) +
                                " niveles de anidación");
  }
  if (!object.is_object()) throw JsonReadError("", "se esperaba un bloque (un objeto)");
  const auto def = object.find("def");
  if (def == object.end() || !def->is_object()) {
    throw JsonReadError("def", "se esperaba la definición del bloque (un objeto)");
  }
  PlacedBlockPtr block;
  try {
    // The definition is rebuilt from the JSON itself, not looked up in a palette. Its errors get
    // "def" added to their path.
    block = PlacedBlock::create(std::make_shared<const BlockDef>(BlockDef::fromJson(*def)));
  } catch (const JsonReadError& error) {
    throw error.nestedIn("def");
  }
  if (const Json* values = findArray(object, "values")) {
    // Extra saved values are dropped, and holes without a saved value keep their starting values.
    // A saved program therefore still loads after its definition gains or loses holes.
    const std::size_t count = std::min(values->size(), block->values.size());
    for (std::size_t i = 0; i < count; ++i) {
      try {
        block->values[i] = _slotValueFromJson((*values)[i], level + 2);
      } catch (const JsonReadError& error) {
        // A nested block that fails on one of its keys is named by the hole it sits in.
        if (error.path().empty()) throw;
        throw error.nestedIn("values[" + std::to_string(i) + "]");
      }
    }
  }
  if (const Json* children = findArray(object, "children")) {
    block->children->reserve(children->size());
    for (std::size_t i = 0; i < children->size(); ++i) {
      try {
        block->children->push_back(readPlacedBlock((*children)[i], level + 2));
      } catch (const JsonReadError& error) {
        // Keep the message of the innermost failure as it stands when it has no key.
        if (error.path().empty()) throw;
        throw error.nestedIn("children[" + std::to_string(i) + "]");
      }
    }
  }
  return block;
}

}  // namespace

// --- PlacedBlock

PlacedBlock::PlacedBlock(BlockDefPtr blockDef) : def(std::move(blockDef)) {
  // One value per slot. A dropdown with options starts on its first option; every other hole
  // starts empty, including a dropdown with no options.
  values.reserve(def->slots.size());
  for (const SlotDef& slot : def->slots) {
    if (slot.dropdown && !slot.options.empty()) {
      values.emplace_back(slot.options.front());
    } else {
      values.emplace_back(std::monostate{});
    }
  }
}

RenderedValue PlacedBlock::renderedValue(std::size_t index) const {
  // An index past the last hole gives none.
  if (index >= values.size()) return std::nullopt;
  const SlotValue& value = values[index];
  const auto* group = std::get_if<SlotGroup>(&value);
  if (group == nullptr) return renderPart(asPart(value));
  // A group joins its parts with ", ", and one missing or empty part makes the whole group none.
  // For example, ["1","2"] gives "1, 2" and ["1",""] gives none. An empty group gives "".
  std::string joined;
  for (std::size_t i = 0; i < group->size(); ++i) {
    const RenderedValue part = renderPart((*group)[i]);
    if (!part || part->empty()) return std::nullopt;
    if (i > 0) joined += ", ";
    joined += *part;
  }
  return joined;
}

std::vector<RenderedValue> PlacedBlock::renderedValues() const {
  std::vector<RenderedValue> rendered;
  rendered.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) rendered.push_back(renderedValue(i));
  return rendered;
}

bool PlacedBlock::isComplete() const {
  // An empty group is incomplete. Unlike in renderedValue, an empty text counts as filled here.
  return std::all_of(values.begin(), values.end(), [](const SlotValue& value) {
    if (const auto* group = std::get_if<SlotGroup>(&value)) {
      return !group->empty() && std::all_of(group->begin(), group->end(), partIsFilled);
    }
    return partIsFilled(asPart(value));
  });
}

// --- Templates

const std::regex& CodeEngine::slotRegex() {
  // Matches the same {digits} hole form that findSlots scans by hand. It is static, so it is
  // compiled once.
  static const std::regex regex(R"(\{(\d+)\})", std::regex::ECMAScript);
  return regex;
}

std::vector<SlotMatch> CodeEngine::findSlots(std::string_view templateText) {
  std::vector<SlotMatch> matches;
  std::size_t i = 0;
  // A '{' counts only when at least one digit and then a '}' follow it; otherwise the scan moves
  // one character on. So "{a}{1}" finds just {1}, at position 3.
  while ((i = templateText.find('{', i)) != std::string_view::npos) {
    std::size_t end = i + 1;
    while (end < templateText.size() && isDigit(templateText[end])) ++end;
    if (end == i + 1 || end >= templateText.size() || templateText[end] != '}') {
      ++i;
      continue;
    }
    SlotMatch match{i, end + 1 - i, std::nullopt};
    std::size_t number = 0;
    // Digits that overflow size_t still form a match, with no number, so renderWith prints "___"
    // there.
    const auto [stop, error] = std::from_chars(templateText.data() + i + 1,
                                               templateText.data() + end, number);
    if (error == std::errc() && stop == templateText.data() + end) match.number = number;
    matches.push_back(match);
    i = end + 1;
  }
  return matches;
}

std::string CodeEngine::renderTemplate(std::string_view templateText,
                                       const std::vector<RenderedValue>& values) {
  return renderWith(templateText, [&](std::size_t n) -> const std::string* {
    // A hole past the end of `values`, or whose value is none, renders as "___".
    return n < values.size() && values[n] ? &*values[n] : nullptr;
  });
}

std::string CodeEngine::renderTemplate(std::string_view templateText,
                                       const std::vector<std::string>& values) {
  return renderWith(templateText, [&](std::size_t n) -> const std::string* {
    // Here an empty string still fills its hole.
    return n < values.size() ? &values[n] : nullptr;
  });
}

std::string CodeEngine::renderWorkspace(const BlockList& blocks, std::int64_t indentSize,
                                        std::int64_t depth) {
  std::string out;
  bool first = true;
  renderLines(blocks, indentSize, depth, out, first);
  return out;
}

// --- Judging

bool CodeEngine::validate(const BlockList& blocks, const Challenge& challenge,
                          std::int64_t indentSize) {
  // Both sides are rendered with the same indentSize and trimmed, so trailing white space never
  // decides the verdict. The alternatives are rendered only when the main solution does not match.
  std::string program = renderWorkspace(blocks, indentSize);
  trimTrailingWhiteSpace(program);
  if (program == renderSolution(challenge.solution, indentSize)) return true;
  return std::any_of(challenge.altSolutions.begin(), challenge.altSolutions.end(),
                     [&](const Solution& alt) { return program == renderSolution(alt, indentSize); });
}

std::vector<PlacedBlockPtr> CodeEngine::flattenAll(const BlockList& blocks) {
  std::vector<PlacedBlockPtr> flat;
  for (const FlatLine& line : _flattenLines(blocks, 0)) flat.push_back(line.block);
  return flat;
}

std::vector<CodeEngine::FlatLine> CodeEngine::_flattenLines(const BlockList& blocks,
                                                            std::int64_t depth) {
  std::vector<FlatLine> flat;
  // Preorder walk: each block comes first, then a container's children one level deeper. Children
  // of non-container blocks are skipped.
  const auto walk = [&flat](const auto& self, const BlockList& list, std::int64_t level) -> void {
    for (const PlacedBlockPtr& block : list) {
      flat.push_back({block, level});
      if (block->def->isContainer) self(self, *block->children, level + 1);
    }
  };
  walk(walk, blocks, depth);
  return flat;
}

std::int64_t CodeEngine::_mismatchScore(const std::vector<FlatLine>& flat,
                                        const Solution& solution) {
  // Counts the difference in length. Then each aligned line adds one point for a wrong block or
  // depth, or one point per hole whose rendered value differs. For example, 3 blocks against 4
  // lines with one wrong answer scores 1 + 1 = 2.
  const auto f = static_cast<std::int64_t>(flat.size());
  const auto s = static_cast<std::int64_t>(solution.size());
  std::int64_t score = f > s ? f - s : s - f;
  for (std::size_t i = 0; i < std::min(flat.size(), solution.size()); ++i) {
    const PlacedBlock& block = *flat[i].block;
    const SolutionLine& line = solution[i];
    if (block.def->templateText != line.templateText || flat[i].depth != line.indent) {
      ++score;
      continue;
    }
    for (std::size_t j = 0; j < line.answers.size(); ++j) {
      if (block.renderedValue(j) != line.answers[j]) ++score;
    }
  }
  return score;
}

const Solution& CodeEngine::_closestSolution(const std::vector<FlatLine>& flat,
                                             const std::vector<Solution>& solutions) {
  // `solutions` must not be empty (front()). On equal scores the earlier entry is kept.
  const Solution* best = &solutions.front();
  std::int64_t bestScore = _mismatchScore(flat, *best);
  for (std::size_t i = 1; i < solutions.size(); ++i) {
    const std::int64_t score = _mismatchScore(flat, solutions[i]);
    if (score < bestScore) {
      best = &solutions[i];
      bestScore = score;
    }
  }
  return *best;
}

std::string CodeEngine::diagnose(const BlockList& blocks, const Challenge& challenge) {
  const std::vector<FlatLine> flat = _flattenLines(blocks, 0);
  // Kept in a local so that the reference returned by _closestSolution stays valid while this
  // function uses it.
  const std::vector<Solution> solutions = challenge.allSolutions();
  const Solution& solution = _closestSolution(flat, solutions);
  const auto f = static_cast<std::int64_t>(flat.size());
  const auto s = static_cast<std::int64_t>(solution.size());
  // Line counts are checked first. For example, 2 blocks against 3 lines gives "Te falta un
  // bloque: tu programa tiene 2 líneas y se necesitan 3."
  if (f < s) {
    return "Te falta" + plural(s - f, " un bloque", "n algunos bloques") +
           ": tu programa tiene " + std::to_string(f) + plural(f, " línea", " líneas") +
           " y se necesitan " + std::to_string(s) + ".";
  }
  if (f > s) {
    return "Sobra" + plural(f - s, " un bloque", "n algunos bloques") + ": tu programa tiene " +
           std::to_string(f) + " líneas y solo se necesitan " + std::to_string(s) + ".";
  }
  // The counts are equal here, so flat[i] exists for every solution line. Each line is checked for
  // block, then depth, then holes, and only the first difference is reported.
  for (std::size_t i = 0; i < solution.size(); ++i) {
    const std::string lineNumber = std::to_string(i + 1);
    const PlacedBlock& block = *flat[i].block;
    const SolutionLine& line = solution[i];
    if (block.def->templateText != line.templateText) {
      return "En la línea " + lineNumber + ", ese no es el bloque correcto. Revisa cuál va ahí.";
    }
    if (flat[i].depth != line.indent) {
      // Says "menos" when the block sits deeper than the solution line.
      return "En la línea " + lineNumber + ", la posición no es correcta: debería estar " +
             (line.indent < flat[i].depth ? "menos" : "más") +
             " adentro (revisa dentro de qué bloque la colocaste).";
    }
    for (std::size_t j = 0; j < line.answers.size(); ++j) {
      if (block.renderedValue(j) != line.answers[j]) {
        return "En la línea " + lineNumber +
               ", revisa el valor que elegiste en el hueco — no es el que se espera ahí.";
      }
    }
  }
  // Reached when no line differs by these checks, for example when a hole beyond the solution's
  // answers is filled differently.
  return "Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa.";
}

// --- Faulty start programs

BlockList CodeEngine::buildTree(const std::vector<SolutionLine>& lines,
                                const std::vector<BlockDefPtr>& palette) {
  // `bodies` is the stack of open bodies, and index d is where a line of indent d goes. For
  // example, a container at indent 0, a line at 1, then a line at 0: the middle line enters the
  // container's children, and the last closes it.
  BlockList top;
  std::vector<BlockList*> bodies{&top};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const SolutionLine& line = lines[n];
    // The first palette block with the same template is used; null entries are skipped.
    const auto found = std::find_if(palette.begin(), palette.end(), [&](const BlockDefPtr& def) {
      return def != nullptr && def->templateText == line.templateText;
    });
    if (found == palette.end()) {
      throw BuildTreeError("No hay bloque de paleta para \"" + line.templateText + "\"");
    }
    PlacedBlockPtr block = PlacedBlock::create(*found);
    if (line.answers.size() > block->values.size()) {
      throw BuildTreeError("La línea " + std::to_string(n + 1) + " trae " +
                           std::to_string(line.answers.size()) + " respuestas, pero el bloque \"" +
                           line.templateText + "\" tiene " +
                           std::to_string(block->values.size()) + " huecos.");
    }
    // Answers fill holes from the left; with fewer answers, the remaining holes keep their
    // starting values.
    for (std::size_t j = 0; j < line.answers.size(); ++j) block->values[j] = line.answers[j];
    if (line.indent < 0 || static_cast<std::uint64_t>(line.indent) >= bodies.size()) {
      throw BuildTreeError("La línea " + std::to_string(n + 1) + " tiene sangría " +
                           std::to_string(line.indent) + ", pero ahí solo puede tener hasta " +
                           std::to_string(bodies.size() - 1) + ".");
    }
    // Resizing drops the bodies deeper than this line, closing them before the block is appended.
    bodies.resize(static_cast<std::size_t>(line.indent) + 1);
    bodies.back()->push_back(block);
    if (block->def->isContainer) bodies.push_back(block->children.get());
  }
  return top;
}

// --- Program JSON

Json placedBlockToJson(const PlacedBlock& block) {
  // Writes all three keys every time; an empty list stands for no values or no children.
  Json values = Json::array();
  for (const SlotValue& value : block.values) values.push_back(_slotValueToJson(value));
  Json children = Json::array();
  for (const PlacedBlockPtr& child : *block.children) children.push_back(placedBlockToJson(*child));
  Json json = Json::object();
  json["def"] = block.def->toJson();
  json["values"] = std::move(values);
  json["children"] = std::move(children);
  return json;
}

// Starts at level 1. workspaceFromJson reads its top blocks at 2 because its enclosing list is
// level 1.
PlacedBlockPtr placedBlockFromJson(const Json& object) { return readPlacedBlock(object, 1); }

Json CodeEngine::workspaceToJson(const BlockList& blocks) {
  Json list = Json::array();
  for (const PlacedBlockPtr& block : blocks) list.push_back(placedBlockToJson(*block));
  return list;
}

BlockList CodeEngine::workspaceFromJson(const Json& json) {
  if (!json.is_array()) throw JsonReadError("", "el programa debe ser una lista de bloques");
  BlockList blocks;
  blocks.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    try {
      blocks.push_back(readPlacedBlock(json[i], 2));
    } catch (const JsonReadError& error) {
      if (error.path().empty()) throw;
      throw error.nestedIn("[" + std::to_string(i) + "]");
    }
  }
  return blocks;
}

// --- Community points

std::int64_t CodeEngine::communityPoints(const BlockList& blocks) {
  // Score: 10, plus 2 per block, 5 per "control" block, 4 per distinct category and 6 per nesting
  // level, clamped to 10..150. For example, a control container holding two blocks of one other
  // category gives 10 + 6 + 5 + 8 + 6 = 35. An empty workspace gives 10.
  const std::vector<PlacedBlockPtr> flat = flattenAll(blocks);
  if (flat.empty()) return 10;
  std::set<std::string> categories;
  std::int64_t controls = 0;
  for (const PlacedBlockPtr& block : flat) {
    categories.insert(block->def->category);
    if (block->def->category == "control") ++controls;
  }
  const std::int64_t points = 10 + 2 * static_cast<std::int64_t>(flat.size()) + 5 * controls +
                              4 * static_cast<std::int64_t>(categories.size()) +
                              6 * _maxNestingDepth(blocks);
  return std::clamp<std::int64_t>(points, 10, 150);
}

// Only containers that hold children add a level, so an empty container at the top counts 0.
std::int64_t CodeEngine::_maxNestingDepth(const BlockList& blocks, std::int64_t depth) {
  std::int64_t deepest = depth;
  for (const PlacedBlockPtr& block : blocks) {
    if (block->def->isContainer && !block->children->empty()) {
      deepest = std::max(deepest, _maxNestingDepth(*block->children, depth + 1));
    }
  }
  return deepest;
}

}  // namespace trevalin
