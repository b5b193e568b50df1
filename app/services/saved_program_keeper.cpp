#include "app/services/saved_program_keeper.h"

#include <algorithm>

#include "app/services/preference_io.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

using std::chrono::floor;
using std::chrono::microseconds;

// The stored list as read: the readable programs in stored order, whether anything under
// the key could not be read, and the stored value itself (to copy it aside whole).
struct StoredList {
  std::vector<SavedProgram> programs;
  bool damaged = false;
  platform::PreferenceValue original;
};

StoredList readStored() {
  StoredList stored;
  const std::optional<platform::PreferenceValue> value = prefs::readAny(SavedProgramKeeper::kKey);
  if (!value) return stored;
  stored.original = *value;
  // A value that is not a text is as unreadable as broken JSON: it is kept aside, never
  // overwritten by the next save.
  const std::string* text = std::get_if<std::string>(&*value);
  if (!text) {
    stored.damaged = true;
    return stored;
  }
  if (text->empty()) return stored;
  Json array;
  try {
    array = parseJsonText(*text);
  } catch (const JsonReadError&) {
    stored.damaged = true;
    return stored;
  }
  if (!array.is_array()) {
    stored.damaged = true;
    return stored;
  }
  for (const Json& element : array) {
    try {
      stored.programs.push_back(SavedProgram::fromJson(element));
    } catch (const JsonReadError&) {
      stored.damaged = true;
    }
  }
  return stored;
}

// The stored text of `programs`; none when a name or a block text is not valid UTF-8, which
// cannot be written as JSON.
std::optional<std::string> storedText(const std::vector<SavedProgram>& programs) {
  Json array = Json::array();
  for (const SavedProgram& p : programs) array.push_back(p.toJson());
  try {
    return array.dump();
  } catch (const Json::type_error&) {
    return std::nullopt;
  }
}

bool writeText(const std::optional<std::string>& text) {
  return text && prefs::writeText(SavedProgramKeeper::kKey, *text);
}

bool writeAll(const std::vector<SavedProgram>& programs) { return writeText(storedText(programs)); }

// How many bytes `text` takes in the preference file, as a quoted JSON text: a quote or a
// backslash is escaped with one more, a control character takes six (two when it has a short
// escape).
std::size_t quotedSize(const std::string& text) {
  std::size_t size = 2;
  for (const char c : text) {
    switch (c) {
      case '"':
      case '\\':
      case '\b':
      case '\f':
      case '\n':
      case '\r':
      case '\t': size += 2; break;
      default: size += static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    }
  }
  return size;
}

std::vector<SavedProgram> latestFirst(std::vector<SavedProgram> programs) {
  std::stable_sort(programs.begin(), programs.end(),
                   [](const SavedProgram& a, const SavedProgram& b) { return a.savedAt > b.savedAt; });
  return programs;
}

// Reads the list; a damaged text is first copied whole to a key of its own, then replaced by
// the programs that could be read. Answers the list latest first and, when the text was
// damaged, the notice; `ok` is false when the damaged text could not be kept safe.
SavedProgramsResult readSafely() {
  StoredList stored = readStored();
  SavedProgramsResult result;
  result.programs = latestFirst(stored.programs);
  if (!stored.damaged) return result;

  const std::string aside = SavedProgramKeeper::kSetAsidePrefix + localExportStamp(Services::clock().now());
  if (!prefs::writeAny(aside, stored.original)) {
    result.ok = false;
    result.message = kSavedProgramsUnsafeNotice;
    return result;
  }
  writeAll(stored.programs);
  result.message = kSavedProgramsSetAsideNotice;
  return result;
}

void removeNamed(std::vector<SavedProgram>& programs, const std::string& name) {
  std::erase_if(programs, [&](const SavedProgram& p) { return p.name == name; });
}

// Writes `text`, the stored form of `programs`, and answers them latest first, carrying a
// notice from the read.
SavedProgramsResult store(std::vector<SavedProgram> programs, const std::optional<std::string>& text,
                          SavedProgramsResult fromRead) {
  SavedProgramsResult result;
  result.message = fromRead.message;
  if (!writeText(text)) {
    result.ok = false;
    result.message = kSavedProgramsWriteFailed;
  }
  result.programs = latestFirst(std::move(programs));
  return result;
}

// A refused save: the list as it was read, and why nothing changed.
SavedProgramsResult refused(SavedProgramsResult read, std::string why) {
  read.ok = false;
  read.message = std::move(why);
  return read;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

Json SavedProgram::toJson() const {
  Json object = Json::object();
  object["name"] = name;
  object["savedAt"] = localIsoDateTime(savedAt);
  object["blocks"] = blocks.is_array() ? blocks : Json::array();
  return object;
}

SavedProgram SavedProgram::fromJson(const Json& object) {
  if (!object.is_object()) throw JsonReadError("", "se esperaba un objeto (programa guardado)");
  SavedProgram program;
  const auto nameIt = object.find("name");
  if (nameIt == object.end() || nameIt->is_null()) throw JsonReadError("name", "falta este dato obligatorio");
  if (!nameIt->is_string()) throw JsonReadError("name", "se esperaba un texto");
  program.name = nameIt->get<std::string>();

  const auto atIt = object.find("savedAt");
  if (atIt == object.end() || atIt->is_null()) throw JsonReadError("savedAt", "falta este dato obligatorio");
  if (!atIt->is_string()) throw JsonReadError("savedAt", "se esperaba un texto");
  const std::optional<TimePoint> at = parseIsoDateTime(atIt->get<std::string>());
  if (!at) throw JsonReadError("savedAt", "no es una fecha y hora válidas");
  program.savedAt = *at;

  const auto blocksIt = object.find("blocks");
  if (blocksIt != object.end() && !blocksIt->is_null()) {
    if (!blocksIt->is_array()) throw JsonReadError("blocks", "se esperaba una lista");
    program.blocks = *blocksIt;
  }
  return program;
}

SavedProgramsResult SavedProgramKeeper::list() { return readSafely(); }

SavedProgramsResult SavedProgramKeeper::save(const std::string& name, const Json& blocks) {
  SavedProgramsResult read = readSafely();
  if (!read.ok) return read;
  std::vector<SavedProgram> programs = read.programs;
  removeNamed(programs, name);
  // Replacing a program keeps the count; only a new name can pass the bound.
  if (programs.size() == read.programs.size() && programs.size() >= kMaxPrograms)
    return refused(std::move(read), savedProgramsFullNotice());
  const TimePoint now = floor<microseconds>(Services::clock().now());
  programs.push_back(SavedProgram{name, now, blocks.is_array() ? blocks : Json::array()});
  const std::optional<std::string> text = storedText(programs);
  if (text && quotedSize(*text) > kMaxStoredBytes) return refused(std::move(read), savedProgramsTooLargeNotice());
  return store(std::move(programs), text, std::move(read));
}

std::string savedProgramsFullNotice() {
  return "Ya tienes " + std::to_string(SavedProgramKeeper::kMaxPrograms) +
         " programas guardados, que es el máximo: borra alguno para guardar otro.";
}

std::string savedProgramsTooLargeNotice() {
  return "Tus programas guardados ya ocupan los " + megabytes(SavedProgramKeeper::kMaxStoredBytes) +
         " que tienen: borra alguno para guardar este.";
}

SavedProgramsResult SavedProgramKeeper::remove(const std::string& name) {
  SavedProgramsResult read = readSafely();
  if (!read.ok) return read;
  std::vector<SavedProgram> programs = read.programs;
  removeNamed(programs, name);
  const std::optional<std::string> text = storedText(programs);
  return store(std::move(programs), text, std::move(read));
}

}  // namespace trevalin
