// The learner's own programs in free mode: saving the workspace under a name, opening a saved
// one, deleting it, exporting it as a ".trevalin.json" file and importing such a file, and the
// community share (which answers with the sign-in notice while nobody can sign in).
//
// The saved programs live in the preference store (`SavedProgramKeeper`) and are read again at
// every use; this class keeps no state of its own. What it needs from the screen (the name
// dialog, the yes/no questions, the saved-programs sheet, the notices) goes through
// `ProgramFilesDialogs`. Every continuation after a dialog checks that the screen is still
// shown. A file is parsed and checked whole before anything is saved or replaced, so a bad
// file never touches the workspace or the store.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/term_line.h"
#include "app/services/saved_program_keeper.h"

namespace trevalin {

class ChallengeScreenState;

// A yes/no question: `cancelLabel` answers no (and so does dismissing it).
struct ConfirmQuestion {
  std::string title;
  std::string body;
  std::string cancelLabel;
  std::string confirmLabel;
  friend bool operator==(const ConfirmQuestion&, const ConfirmQuestion&) = default;
};

// What the learner did on the saved-programs sheet. The sheet closes on every action but
// `share`.
// What the learner typed to publish a program: the title (trimmed, never empty) and the
// description (trimmed).
struct ShareDetails {
  std::string title;
  std::string description;
  friend bool operator==(const ShareDetails&, const ShareDetails&) = default;
};

struct SavedProgramsAction {
  enum class Kind { importFile, share, remove, open };
  Kind kind = Kind::open;
  // The program of the row (not for `importFile`).
  SavedProgram program;
};

class ProgramFilesDialogs {
 public:
  // The name dialog: answers the typed text as it stands, or none when cancelled.
  virtual void askProgramName(const std::string& title, const std::string& initial,
                              std::function<void(std::optional<std::string>)> done) = 0;
  virtual void confirm(const ConfirmQuestion& question, std::function<void(bool)> done) = 0;
  // The saved-programs sheet; `onAction` may be called more than once while it stays open.
  virtual void showSavedPrograms(const std::vector<SavedProgram>& programs,
                                 std::function<void(const SavedProgramsAction&)> onAction) = 0;
  virtual void showNotice(const std::string& text) = 0;
  // "Compartir con la comunidad": the details, or none when cancelled.
  virtual void askShareDetails(std::function<void(std::optional<ShareDetails>)> done) = 0;

 protected:
  ~ProgramFilesDialogs() = default;
};

// The file name a program is exported under, without the extension: trimmed, every character
// outside letters, digits, "áéíóúÁÉÍÓÚñÑ", space, "_" and "-" removed, runs of blanks as "_".
std::string _fileSafeName(const std::string& name);
// "03/02 07:05": day/month hour:minute of the saved time, local.
std::string _formatSavedAt(TimePoint savedAt);
// The bytes of a program file: the saved program's JSON, two-space indent, UTF-8.
std::string programFileBytes(const SavedProgram& program);

// A program file read and checked: the blocks as they stand in the file and the suggested name.
struct ProgramFileContent {
  Json blocks;
  std::string suggestedName;
};
// None when the bytes are not a program this game can load (bad UTF-8 or JSON, not an
// object, no "blocks" list, blocks that do not read).
std::optional<ProgramFileContent> readProgramFile(const std::string& bytes);

inline constexpr const char* kProgramFileExtension = ".trevalin.json";

// The largest program file read. The largest program of the content pack, as a file, takes
// under 20 KiB, and a child's long program of a few hundred blocks under 100 KiB: a larger file
// is not a program anyone built here. It is refused before it is parsed, so a wrong pick never
// stalls the window, and the saved programs hold several programs at this bound.
inline constexpr std::size_t kMaxProgramFileBytes = 256 * 1024;
// "Ese archivo es demasiado grande para ser un programa de Trevalin: ocupa más de 256 KB."
std::string programFileTooLargeNotice();

// What a clean run of a program publishes besides its title and description.
struct CommunityDraft {
  // The definitions of the program's blocks (bodies included, not the values in holes), top
  // to bottom, the first of each kind (category, reporter flag and template).
  std::vector<BlockDefPtr> palette;
  // The console's output lines, in order.
  std::vector<std::string> expectedOutput;
  std::int64_t points = 0;
};
CommunityDraft communityDraft(const BlockList& placed, const std::deque<mini_python::TermLine>& console);

class ProgramFiles {
 public:
  // Both must outlive this object.
  ProgramFiles(ChallengeScreenState& state, ProgramFilesDialogs& dialogs);
  ~ProgramFiles();
  ProgramFiles(const ProgramFiles&) = delete;
  ProgramFiles& operator=(const ProgramFiles&) = delete;

  // The palette's save button.
  void _saveProgram();
  // The palette's open button: the sheet and what the learner does on it.
  void _openProgram();
  // Writes `program` as a file where the learner chooses.
  void _shareProgram(const SavedProgram& program);
  // Reads a program file into the saved programs and, when the learner agrees, the workspace.
  void _importProgram();
  // The bottom row's community button: the sign-in notice, or, for a signed-in player, the
  // details dialog and the publishing.
  void _shareToCommunity();
  void _askShareDetails(std::function<void(std::optional<ShareDetails>)> done);

  // The steps the flows above are made of; each answers once, maybe later.
  void _askProgramName(const std::string& title, const std::string& initial,
                       std::function<void(std::optional<std::string>)> done);
  void _confirmOverwriteIfNeeded(const std::string& name, std::function<void(bool)> done);
  void _confirmReplaceWorkspaceIfNeeded(const std::string& name, std::function<void(bool)> done);

 private:
  using Alive = std::weak_ptr<ProgramFiles*>;

  static ProgramFiles* live(const Alive& alive);
  bool shown() const;
  void notice(const std::string& text);
  void sheetAction(const SavedProgramsAction& action);
  void importBytes(const std::string& bytes);
  // Asks for a name (suggesting `initial`), checks for an existing program and saves `blocks`
  // under it; `done` gets the name once saved.
  void askNameAndSave(const std::string& title, const std::string& initial, Json blocks,
                      std::function<void(const std::string& name)> done);
  void loadIntoWorkspace(const std::string& name, const Json& blocks, const std::string& noticePrefix);

  ChallengeScreenState& _state;
  ProgramFilesDialogs& _dialogs;
  std::shared_ptr<ProgramFiles*> _alive;
};

// Texts the learner sees.
inline constexpr const char* kNothingToSaveNotice = "Todavía no hay nada armado para guardar.";
inline constexpr const char* kFileBrowserFailedNotice = "No se pudo abrir el explorador de archivos.";
inline constexpr const char* kFileUnreadableNotice = "No se pudo leer ese archivo.";
inline constexpr const char* kNotAProgramFileNotice = "Ese archivo no es un programa válido de Trevalin.";
inline constexpr const char* kSignInToShareNotice = "Inicia sesión para compartir retos con la comunidad.";
inline constexpr const char* kSharedNotice = "¡Reto compartido con la comunidad!";
inline constexpr const char* kShareFailedPrefix = "No se pudo compartir el reto: ";
inline constexpr const char* kImportedProgramName = "Programa importado";

}  // namespace trevalin
