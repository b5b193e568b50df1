// The learner's named programs, kept as one JSON text (an array of SavedProgram objects,
// without indentation) under the preference key "trevalin_saved_programs".
//
// A stored value that cannot be read (broken JSON, or not a text at all) is never lost and
// never blocks saving: it is copied whole to a key of its own
// ("trevalin_saved_programs_apartado_<stamp>"), the programs that could be read stay, and the
// caller gets a notice to show. Names are exact and
// case-sensitive: "A" and "a" are two programs; saving under an existing name replaces it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"
#include "app/services/local_time.h"

namespace trevalin {

struct SavedProgram {
  std::string name;
  // Local time of the save, to the microsecond (the precision of its text form).
  TimePoint savedAt;
  // The placed-block JSON of the program; an array.
  Json blocks = Json::array();

  // {"name", "savedAt", "blocks"} in this order; "savedAt" in local ISO form.
  Json toJson() const;
  // Throws JsonReadError: not an object, no text "name", a "savedAt" that is not an ISO date
  // and time, or "blocks" that is not an array (absent or null read as empty).
  static SavedProgram fromJson(const Json& object);

  friend bool operator==(const SavedProgram&, const SavedProgram&) = default;
};

// What the keeper answers: the programs, latest first, and what the learner should be told.
struct SavedProgramsResult {
  // false: the change did not reach the preference store (`message` says so).
  bool ok = true;
  std::vector<SavedProgram> programs;
  // A notice for the learner, when something went wrong or was set aside; empty otherwise.
  std::string message;
};

class SavedProgramKeeper {
 public:
  static constexpr const char* kKey = "trevalin_saved_programs";
  static constexpr const char* kSetAsidePrefix = "trevalin_saved_programs_apartado_";

  // The saved programs share the preference file with the learner's progress, which the store
  // reads back only up to its own limit (16 MiB): they are held far below it, so no amount of
  // saving can make the file unreadable. A save past either bound changes nothing and says so.
  // The count: a child who saves a program every school day for most of a year.
  static constexpr std::size_t kMaxPrograms = 200;
  // What the list takes in the file, its text quoted as the file holds it: room for a few
  // hundred programs of the size children make, or eight at the bound of a program file; and
  // small enough that reading and writing it stays within a frame or two.
  static constexpr std::size_t kMaxStoredBytes = 2 * 1024 * 1024;

  static SavedProgramsResult list();
  // Replaces any program of the same name with a new one stamped now.
  static SavedProgramsResult save(const std::string& name, const Json& blocks);
  // Removes every program of that exact name ("delete" in the game's own words).
  static SavedProgramsResult remove(const std::string& name);
};

// Texts the learner sees.
inline constexpr const char* kSavedProgramsSetAsideNotice =
    "Algunos programas guardados no se podían leer: se apartó una copia y puedes seguir guardando.";
inline constexpr const char* kSavedProgramsUnsafeNotice =
    "Tus programas guardados no se pueden leer y no se pudo apartar una copia; no se cambió nada para no perderlos.";
inline constexpr const char* kSavedProgramsWriteFailed = "No se pudo guardar la lista de programas.";
// "Ya tienes 200 programas guardados, que es el máximo: borra alguno para guardar otro."
std::string savedProgramsFullNotice();
// "Tus programas guardados ya ocupan los 2 MB que tienen: borra alguno para guardar este."
std::string savedProgramsTooLargeNotice();

}  // namespace trevalin
