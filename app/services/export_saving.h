// Saving exported bytes (CSV tables, PNG images, program files) where the user picks in the
// platform's save dialog, and the time stamp of exported file names.
//
// The bytes go to a temporary file beside the chosen path first and are then renamed over
// it, so a failed write never leaves a half-written file in place of an existing one.
#pragma once

#include <functional>
#include <string>

namespace trevalin {

// The current local time as "20260203_070509": year, month, day, "_", hour, minute, second.
std::string exportTimestamp();

struct SaveResult {
  enum class Status { saved, cancelled, failed };
  Status status = Status::cancelled;
  std::string path;   // where the bytes went, when saved
  std::string error;  // why it failed, as a Spanish sentence the learner can act on
};

// The chosen path with the suggested name's extension (all that follows its first dot:
// ".csv", ".trevalin.json", the whole of a bare ".trevalin.json") added when the chosen file
// name has no dot of its own (a leading dot, as in ".oculto", does not count).
std::string withSuggestedExtension(const std::string& chosenPath, const std::string& suggestedName);

// "No se pudo guardar el archivo." followed by the reason of a failed save.
std::string saveFailedNotice(const SaveResult& result);

// Opens the save dialog with `dialogTitle` and `fileName` suggested; on a choice writes the
// bytes there (with the suggested extension when the chosen name has none), replacing an
// existing file. Answers once, on the UI thread.
void saveBytesToChosenPath(std::string bytes, std::string fileName, std::string dialogTitle,
                           std::function<void(SaveResult)> done);

// The screen that asked for a save: whether it is still shown, and its four-second notice.
struct NoticeTarget {
  std::function<bool()> isShown;
  std::function<void(const std::string&)> showNotice;
};

// The save flow of the data table, the experiment table, the chart and the canvas: the dialog
// titled "Guardar", then "Guardado: <path>" or "No se pudo guardar el archivo." on the screen
// that asked, with the reason, if it is still shown; a cancelled dialog says nothing.
void saveOrShareBytes(NoticeTarget screen, std::string bytes, std::string fileName);

inline constexpr const char* kSavedNoticePrefix = "Guardado: ";
inline constexpr const char* kSaveFailedNotice = "No se pudo guardar el archivo.";

}  // namespace trevalin
