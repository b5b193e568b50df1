/*
 * Turns JSON text into a decoded value and each decoded object into the content records declared
 * in models.h. parseJsonText runs JsonTreeReader with the depth bound and maps each failure kind
 * to a JsonReadError with a Spanish reason. Each fromJson wraps its object in an ObjectReader and
 * reads its keys in turn. A failure inside a nested record or list element is caught and rethrown
 * through nestedIn, so the path grows outward. For example, "points" failing in element 2 of
 * "challenges" surfaces as "challenges[2].points". toJson writes keys back in a fixed order.
 */
#include "app/models/models.h"

#include <limits>
#include <utility>

#include "app/models/json_reader.h"

namespace trevalin {

// The base message joins path and reason with ": " only when the path is non-empty. ("points",
// "falta") gives "points: falta", and ("", "falta") gives just "falta".
JsonReadError::JsonReadError(std::string path, std::string reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason),
      _path(std::move(path)),
      _reason(std::move(reason)) {}

// Builds a new error with a longer path and leaves this one unchanged. The reason is kept as is.
JsonReadError JsonReadError::nestedIn(const std::string& prefix) const {
  // A failure about the whole inner value takes the prefix itself as its path.
  if (_path.empty()) return JsonReadError(prefix, _reason);
  // A path that starts with an index comes from a bare list read with an empty key. It is joined
  // without a dot, so prefix "altSolutions[1]" and path "[0].template" give
  // "altSolutions[1][0].template".
  const bool indexed = _path.front() == '[';
  return JsonReadError(prefix + (indexed ? "" : ".") + _path, _reason);
}

Json parseJsonText(std::string_view text) {
  // The parser itself is iterative; the limit protects every reader that walks the result.
  JsonTreeReader reader(static_cast<std::size_t>(kMaxJsonDepth));
  // Moves the document out of the local reader, which is discarded right after.
  if (reader.read(text)) return std::move(reader.root());
  // Only a failed read reaches here. Anything other than depth or an oversized number is reported
  // as not JSON, with the byte offset where parsing stopped.
  switch (reader.failure()) {
    case JsonTreeReader::Failure::tooDeep:
      throw JsonReadError("", "el JSON tiene más de " + std::to_string(kMaxJsonDepth) + " niveles de anidación");
    case JsonTreeReader::Failure::numberTooLarge:
      throw JsonReadError("", "el texto no es JSON válido (un número es demasiado grande)");
    default:
      throw JsonReadError("", "el texto no es JSON válido (byte " + std::to_string(reader.failedAt()) + ")");
  }
}

namespace {

// Reads the keys of one JSON object by the shared rules: absent and null are the same;
// defaults apply to absent keys; a present value must have the stated type.
class ObjectReader {
 public:
  // Rejects a non-object before any key is read. `record` names the kind of record in the reason,
  // such as "reto".
  ObjectReader(const Json& value, std::string_view record) : _object(value) {
    if (!value.is_object()) {
      throw JsonReadError("", std::string("se esperaba un objeto (") + std::string(record) + ")");
    }
  }

  // The value under `key`, or null when the key is absent or null.
  const Json* find(const std::string& key) const {
    // Absent and null both answer nullptr, so every reader below treats an explicit null like a
    // missing key.
    const auto it = _object.find(key);
    if (it == _object.end() || it->is_null()) return nullptr;
    return &*it;
  }

  std::string requiredText(const std::string& key) const {
    const Json* value = find(key);
    if (value == nullptr) throw JsonReadError(key, "falta este dato obligatorio");
    return asText(*value, key);
  }

  std::string text(const std::string& key, std::string fallback) const {
    const Json* value = find(key);
    return value == nullptr ? fallback : asText(*value, key);
  }

  std::optional<std::string> optionalText(const std::string& key) const {
    const Json* value = find(key);
    if (value == nullptr) return std::nullopt;
    return asText(*value, key);
  }

  std::int64_t integer(const std::string& key, std::int64_t fallback) const {
    const Json* value = find(key);
    if (value == nullptr) return fallback;
    // Non-negative integers come back from the parser as unsigned. One above the int64 maximum,
    // such as 9223372036854775808, is rejected instead of wrapping to a negative number.
    if (value->is_number_unsigned()) {
      if (value->get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw JsonReadError(key, "el número entero es demasiado grande");
      }
      return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
    // A float such as 2.0 or a string fails here even when its value is whole.
    if (!value->is_number_integer()) {
      throw JsonReadError(key, "se esperaba un número entero (como 2, no 2.0)");
    }
    return value->get<std::int64_t>();
  }

  bool boolean(const std::string& key, bool fallback) const {
    const Json* value = find(key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw JsonReadError(key, "se esperaba true o false");
    return value->get<bool>();
  }

  // An absent key gives an empty list. A non-text element fails with the path "key[i]", such as
  // "answers[1]".
  std::vector<std::string> textList(const std::string& key) const {
    std::vector<std::string> texts;
    const Json* value = find(key);
    if (value == nullptr) return texts;
    const Json& array = asArray(*value, key);
    texts.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      texts.push_back(asText(array[i], indexed(key, i)));
    }
    return texts;
  }

  // A list of records, each read by `read`; a failure inside names the element.
  template <typename Read>
  auto recordList(const std::string& key, Read read) const
      -> std::vector<decltype(read(std::declval<const Json&>()))> {
    std::vector<decltype(read(std::declval<const Json&>()))> records;
    const Json* value = find(key);
    if (value == nullptr) return records;
    readElements(asArray(*value, key), key, read, records);
    return records;
  }

  // A record read only when present and not null.
  template <typename Read>
  auto optionalRecord(const std::string& key, Read read) const
      -> std::optional<decltype(read(std::declval<const Json&>()))> {
    const Json* value = find(key);
    if (value == nullptr) return std::nullopt;
    // Prefixes the key onto any failure inside the record, so a missing "name" in the boss object
    // becomes "boss.name".
    try {
      return read(*value);
    } catch (const JsonReadError& error) {
      throw error.nestedIn(key);
    }
  }

  // Static so readSolution can read a bare list without an ObjectReader. Reading stops at the
  // first failing element, and no partial list is returned.
  template <typename Read, typename Records>
  static void readElements(const Json& array, const std::string& key, Read read,
                           Records& records) {
    records.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      try {
        records.push_back(read(array[i]));
      } catch (const JsonReadError& error) {
        throw error.nestedIn(indexed(key, i));
      }
    }
  }

  static const Json& asArray(const Json& value, const std::string& key) {
    if (!value.is_array()) throw JsonReadError(key, "se esperaba una lista");
    return value;
  }

  static std::string asText(const Json& value, const std::string& key) {
    if (!value.is_string()) throw JsonReadError(key, "se esperaba un texto");
    return value.get<std::string>();
  }

  static std::string indexed(const std::string& key, std::size_t i) {
    return key + "[" + std::to_string(i) + "]";
  }

 private:
  // Held by reference, so the Json must outlive the reader. Every use is within a single fromJson
  // call.
  const Json& _object;
};

// Each palette entry gets its own shared pointer to an immutable BlockDef.
BlockDefPtr readSharedBlockDef(const Json& value) {
  return std::make_shared<const BlockDef>(BlockDef::fromJson(value));
}

// A Solution is a bare array rather than an object. Its elements are named "[i]" through the empty
// key, which nestedIn joins without a dot.
Solution readSolution(const Json& value) {
  if (!value.is_array()) throw JsonReadError("", "se esperaba una lista de líneas");
  Solution lines;
  ObjectReader::readElements(value, "", SolutionLine::fromJson, lines);
  return lines;
}

}  // namespace

// --- SlotDef, BlockDef

SlotDef SlotDef::fromJson(const Json& object) {
  const ObjectReader read(object, "hueco");
  SlotDef slot;
  slot.options = read.textList("options");
  slot.dropdown = read.boolean("dropdown", false);
  return slot;
}

Json SlotDef::toJson() const {
  Json json = Json::object();
  json["options"] = options;
  json["dropdown"] = dropdown;
  return json;
}

BlockDef BlockDef::fromJson(const Json& object) {
  const ObjectReader read(object, "bloque");
  BlockDef def;
  def.templateText = read.requiredText("template");
  // An absent or null category falls back to "general".
  def.category = read.text("category", "general");
  def.slots = read.recordList("slots", SlotDef::fromJson);
  def.isContainer = read.boolean("isContainer", false);
  def.isReporter = read.boolean("isReporter", false);
  return def;
}

Json BlockDef::toJson() const {
  Json slotList = Json::array();
  for (const SlotDef& slot : slots) slotList.push_back(slot.toJson());
  Json json = Json::object();
  json["template"] = templateText;
  json["category"] = category;
  json["slots"] = std::move(slotList);
  json["isContainer"] = isContainer;
  json["isReporter"] = isReporter;
  return json;
}

std::string BlockDef::paletteKey() const {
  // Joins the parts with single spaces. Category "bucle", not a reporter, and template "for {0}"
  // give "bucle false for {0}".
  return category + (isReporter ? " true " : " false ") + templateText;
}

// --- Solutions, bosses, challenges

SolutionLine SolutionLine::fromJson(const Json& object) {
  const ObjectReader read(object, "línea de solución");
  SolutionLine line;
  line.templateText = read.requiredText("template");
  line.answers = read.textList("answers");
  line.indent = read.integer("indent", 0);
  // The range is checked after the type. The bounds 0 and kMaxIndent are both accepted, and a
  // failure names "indent" with no element prefix of its own.
  if (line.indent < 0 || line.indent > kMaxIndent) {
    throw JsonReadError("indent", "la sangría debe estar entre 0 y " +
                                      std::to_string(kMaxIndent));
  }
  return line;
}

BossInfo BossInfo::fromJson(const Json& object) {
  const ObjectReader read(object, "jefe");
  BossInfo boss;
  boss.name = read.requiredText("name");
  boss.emoji = read.requiredText("emoji");
  boss.tagline = read.requiredText("tagline");
  // Defaults to 120 when absent. No range is enforced, so zero or negative limits pass.
  boss.timeLimitSeconds = read.integer("timeLimitSeconds", 120);
  return boss;
}

Challenge Challenge::fromJson(const Json& object) {
  const ObjectReader read(object, "reto");
  Challenge challenge;
  challenge.id = read.requiredText("id");
  challenge.title = read.requiredText("title");
  challenge.prompt = read.requiredText("prompt");
  challenge.points = read.integer("points", 10);
  // Palette entries go through readSharedBlockDef, so placed blocks can share the same BlockDef.
  challenge.palette = read.recordList("palette", readSharedBlockDef);
  challenge.solution = read.recordList("solution", SolutionLine::fromJson);
  // Each alternative is itself a list of lines, read by readSolution.
  challenge.altSolutions = read.recordList("altSolutions", readSolution);
  challenge.recap = read.optionalText("recap");
  challenge.boss = read.optionalRecord("boss", BossInfo::fromJson);
  // Absent or null gives nullopt, while an empty list gives a present, empty Solution.
  challenge.buggyStart = read.optionalRecord("buggyStart", readSolution);
  return challenge;
}

std::vector<Solution> Challenge::allSolutions() const {
  std::vector<Solution> all;
  // One extra slot for the main solution, which always comes first. The result is therefore never
  // empty.
  all.reserve(altSolutions.size() + 1);
  all.push_back(solution);
  all.insert(all.end(), altSolutions.begin(), altSolutions.end());
  return all;
}

bool operator==(const Challenge& a, const Challenge& b) {
  const auto samePalette = [&] {
    if (a.palette.size() != b.palette.size()) return false;
    for (std::size_t i = 0; i < a.palette.size(); ++i) {
      const BlockDefPtr& x = a.palette[i];
      const BlockDefPtr& y = b.palette[i];
      // Identical pointers, including two nulls, count as equal without dereferencing. A single
      // null never matches a non-null entry.
      if (x == y) continue;
      if (x == nullptr || y == nullptr || !(*x == *y)) return false;
    }
    return true;
  };
  // Every field takes part. Only the palette is compared through its pointees, so separately read
  // but equal palettes compare equal.
  return a.id == b.id && a.title == b.title && a.prompt == b.prompt && a.points == b.points &&
         samePalette() && a.solution == b.solution && a.altSolutions == b.altSolutions &&
         a.recap == b.recap && a.boss == b.boss && a.buggyStart == b.buggyStart;
}

// --- Stories and worlds

StoryElement StoryElement::fromJson(const Json& object) {
  const ObjectReader read(object, "elemento de historia");
  StoryElement element;
  element.emoji = read.requiredText("emoji");
  element.name = read.requiredText("name");
  element.conceptText = read.requiredText("concept");
  element.explanation = read.requiredText("explanation");
  element.category = read.optionalText("category");
  element.blockTemplate = read.optionalText("blockTemplate");
  element.example = read.optionalText("example");
  return element;
}

WorldStory WorldStory::fromJson(const Json& object) {
  const ObjectReader read(object, "historia");
  WorldStory story;
  story.chapterTitle = read.requiredText("chapterTitle");
  story.intro = read.requiredText("intro");
  story.elements = read.recordList("elements", StoryElement::fromJson);
  return story;
}

World World::fromJson(const Json& object) {
  const ObjectReader read(object, "mundo");
  World world;
  world.worldId = read.requiredText("worldId");
  world.title = read.requiredText("title");
  // Unlike the other text fields of World, description is optional and defaults to the empty
  // string.
  world.description = read.text("description", "");
  world.order = read.integer("order", 0);
  world.challenges = read.recordList("challenges", Challenge::fromJson);
  world.story = read.optionalRecord("story", WorldStory::fromJson);
  // Lists ids only. Nothing here checks that they match an id in `challenges`.
  world.secretChallengeIds = read.textList("secretChallengeIds");
  return world;
}

std::int64_t ContentPack::checkedIndentSize(std::int64_t value, const std::string& key) {
  // Both ends are inclusive, so 0 and 16 pass while 17 or -1 throw with `key` as the path.
  if (value < 0 || value > kMaxIndentSize) {
    throw JsonReadError(key, "la sangría debe estar entre 0 y " +
                                 std::to_string(kMaxIndentSize) + " espacios");
  }
  return value;
}

}  // namespace trevalin
