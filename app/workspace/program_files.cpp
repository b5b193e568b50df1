/*
 * Saves, opens, shares and imports program files and publishes programs to the community, with
 * helpers for file names, saved-at text and reading a file's JSON. Each `ProgramFiles` flow is a
 * chain of asynchronous dialog callbacks. Each callback holds a weak handle to a shared cell that
 * points at the object, and through `live` it goes on only while the object exists and its screen
 * is shown. The flows meet in `askNameAndSave` (ask a name, confirm an overwrite, save through
 * `SavedProgramKeeper`) and in `loadIntoWorkspace` (confirm replacing a non-empty workspace, then
 * load through the screen state). Imported bytes pass size checks and `readProgramFile` before
 * they are saved and loaded.
 */
#include "app/workspace/program_files.h"

#include <set>
#include <tuple>
#include <utility>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/text.h"
#include "app/services/account_services.h"
#include "app/services/export_saving.h"
#include "app/services/service_ports.h"
#include "app/workspace/challenge_screen_state.h"

namespace trevalin {

namespace {

// --- UTF-8 by code point, for the file name's character rules -----------------------------

// Decodes the code point at `i` and moves `i` past it; a malformed byte reads as itself.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx
  // gives 4, and any other byte gives 1. Continuation bytes are not checked.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is read as a single byte.
  if (i + static_cast<std::size_t>(length) > text.size()) length = 1;
  // Keeps the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F for 3 and 0x07 for 4.
  // For example é (C3 A9) gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
  i += static_cast<std::size_t>(length);
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Picks 1 to 4 bytes by range, with the high bits in the lead byte and 6 bits in each
  // continuation byte. For example 0xE9 becomes C3 A9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The blanks a trim removes: ASCII white space and the Unicode spaces.
bool isBlank(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

bool isFileSafe(char32_t cp) {
  static constexpr char32_t kAccented[] = {U'á', U'é', U'í', U'ó', U'ú', U'Á', U'É', U'Í', U'Ó', U'Ú', U'ñ', U'Ñ'};
  if ((cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9')) return true;
  if (cp == U' ' || cp == U'_' || cp == U'-') return true;
  for (char32_t accented : kAccented) {
    if (cp == accented) return true;
  }
  return false;
}

std::string trimmed(const std::string& text) {
  std::vector<char32_t> points;
  // Decoding to code points first lets multi-byte blanks such as U+00A0 or U+3000 be trimmed
  // whole.
  for (std::size_t i = 0; i < text.size();) points.push_back(nextCodePoint(text, i));
  std::size_t first = 0;
  std::size_t last = points.size();
  while (first < last && isBlank(points[first])) ++first;
  while (last > first && isBlank(points[last - 1])) --last;
  std::string out;
  for (std::size_t k = first; k < last; ++k) appendUtf8(out, points[k]);
  return out;
}

std::string inDoubleQuotes(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// Keeps ASCII letters, digits, space, "_", "-" and the listed accented letters, and turns each run
// of spaces into one "_". A dropped character does not break a run, so "a ! b" gives "a_b". Tabs
// are not kept, so they make no underscore.
std::string _fileSafeName(const std::string& name) {
  const std::string text = trimmed(name);
  std::string out;
  bool inBlankRun = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (!isFileSafe(cp)) continue;
    if (cp == U' ') {
      if (!inBlankRun) out += '_';
      inBlankRun = true;
      continue;
    }
    inBlankRun = false;
    appendUtf8(out, cp);
  }
  return out;
}

std::string _formatSavedAt(TimePoint savedAt) {
  // "YYYY-MM-DDTHH:MM:SS.mmm": the parts are read from the local ISO text.
  const std::string iso = localIsoDateTime(savedAt);
  const std::size_t t = iso.find('T');
  // Text that lacks a 'T' with a date before it and at least five characters after it is returned
  // whole. Otherwise the result is "DD/MM HH:MM", with day and month read just before the 'T' and
  // hours and minutes just after it.
  if (t == std::string::npos || t < 5 || iso.size() < t + 6) return iso;
  const std::string month = iso.substr(t - 5, 2);
  const std::string day = iso.substr(t - 2, 2);
  return day + "/" + month + " " + iso.substr(t + 1, 5);
}

// Indented by two spaces. `_shareProgram` catches a `Json::exception` from it.
std::string programFileBytes(const SavedProgram& program) { return program.toJson().dump(2); }

std::string programFileTooLargeNotice() {
  // The size is shown in whole KB, rounded down by the integer division.
  return "Ese archivo es demasiado grande para ser un programa de Trevalin: ocupa más de " +
         std::to_string(kMaxProgramFileBytes / 1024) + " KB.";
}

std::optional<ProgramFileContent> readProgramFile(const std::string& bytes) {
  Json root;
  try {
    // The parser refuses ill-formed UTF-8 in strings, and any byte above 0x7F elsewhere.
    root = Json::parse(bytes);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  // The root must be an object whose "blocks" is an array.
  if (!root.is_object()) return std::nullopt;
  const auto blocks = root.find("blocks");
  if (blocks == root.end() || !blocks->is_array()) return std::nullopt;
  try {
    (void)CodeEngine::workspaceFromJson(*blocks);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The name defaults to `kImportedProgramName`, and a non-blank string "name" replaces it after
  // trimming.
  ProgramFileContent content{*blocks, kImportedProgramName};
  const auto name = root.find("name");
  if (name != root.end() && name->is_string()) {
    std::string suggested = trimmed(name->get<std::string>());
    if (!suggested.empty()) content.suggestedName = std::move(suggested);
  }
  return content;
}

// --- the flows ------------------------------------------------------------------------------

ProgramFiles::ProgramFiles(ChallengeScreenState& state, ProgramFilesDialogs& dialogs)
    : _state(state), _dialogs(dialogs), _alive(std::make_shared<ProgramFiles*>(this)) {}

// Resetting the shared cell expires every weak handle held by pending callbacks, so `live` answers
// null in them and they do nothing.
ProgramFiles::~ProgramFiles() { _alive.reset(); }

bool ProgramFiles::shown() const { return _state.shown(); }

void ProgramFiles::notice(const std::string& text) {
  // Notices are dropped while the screen is not shown.
  if (shown()) _dialogs.showNotice(text);
}

// The object behind `alive` while it exists and its screen is shown; null otherwise.
ProgramFiles* ProgramFiles::live(const Alive& alive) {
  const auto self = alive.lock();
  // Both checks are needed: a destroyed object, or one whose screen is hidden, stops the callback.
  return self && (*self)->shown() ? *self : nullptr;
}

void ProgramFiles::_askProgramName(const std::string& title, const std::string& initial,
                                   std::function<void(std::optional<std::string>)> done) {
  _dialogs.askProgramName(title, initial, std::move(done));
}

void ProgramFiles::_confirmOverwriteIfNeeded(const std::string& name, std::function<void(bool)> done) {
  const SavedProgramsResult saved = SavedProgramKeeper::list();
  bool exists = false;
  // Names must match exactly. With no match, `done(true)` runs at once, without a dialog.
  for (const SavedProgram& program : saved.programs) exists = exists || program.name == name;
  if (!exists) {
    done(true);
    return;
  }
  _dialogs.confirm({"¿Reemplazar?", "Ya tienes un programa guardado como " + inDoubleQuotes(name) + " — se reemplazará.",
                    "Cancelar", "Reemplazar"},
                   [alive = Alive(_alive), done = std::move(done)](bool yes) {
                     const auto self = alive.lock();
                     // A yes counts only while the object still exists and shows. Otherwise the
                     // answer is treated as no.
                     done(yes && self && (*self)->shown());
                   });
}

void ProgramFiles::_confirmReplaceWorkspaceIfNeeded(const std::string& name, std::function<void(bool)> done) {
  // An empty workspace loses nothing, so it loads without asking.
  if (_state.editor().empty()) {
    done(true);
    return;
  }
  _dialogs.confirm({"¿Reemplazar el lienzo?",
                    "Vas a cargar " + inDoubleQuotes(name) + " — el lienzo actual se perderá si no lo guardaste.",
                    "Cancelar", "Cargar"},
                   [alive = Alive(_alive), done = std::move(done)](bool yes) {
                     const auto self = alive.lock();
                     done(yes && self && (*self)->shown());
                   });
}

void ProgramFiles::askNameAndSave(const std::string& title, const std::string& initial, Json blocks,
                                  std::function<void(const std::string&)> done) {
  _askProgramName(title, initial,
                  [alive = Alive(_alive), blocks = std::move(blocks), done = std::move(done)](
                      std::optional<std::string> answer) mutable {
                    ProgramFiles* files = live(alive);
                    if (!files) return;
                    // A cancelled dialog or a blank name ends the flow without a notice.
                    if (!answer) return;
                    const std::string name = trimmed(*answer);
                    if (name.empty()) return;
                    files->_confirmOverwriteIfNeeded(
                        name, [alive, name, blocks = std::move(blocks), done = std::move(done)](bool yes) {
                          ProgramFiles* files = live(alive);
                          if (!files) return;
                          if (!yes) return;
                          // A failed save shows the keeper's message, and `done` is not called.
                          const SavedProgramsResult result = SavedProgramKeeper::save(name, blocks);
                          if (!result.ok) {
                            files->notice(result.message);
                            return;
                          }
                          done(name);
                        });
                  });
}

void ProgramFiles::_saveProgram() {
  // With nothing placed, no dialog opens.
  if (_state.editor().empty()) {
    notice(kNothingToSaveNotice);
    return;
  }
  askNameAndSave("Guardar programa", "", CodeEngine::workspaceToJson(*_state.placed()),
                 [alive = Alive(_alive)](const std::string& name) {
                   ProgramFiles* files = live(alive);
                   if (!files) return;
                   files->notice(kSavedNoticePrefix + name);
                 });
}

void ProgramFiles::_openProgram() {
  const SavedProgramsResult saved = SavedProgramKeeper::list();
  _dialogs.showSavedPrograms(saved.programs, [alive = Alive(_alive)](const SavedProgramsAction& action) {
    ProgramFiles* files = live(alive);
    if (!files) return;
    files->sheetAction(action);
  });
  // After the sheet, so the notice shows over it rather than under it.
  if (!saved.message.empty()) notice(saved.message);
}

void ProgramFiles::sheetAction(const SavedProgramsAction& action) {
  switch (action.kind) {
    case SavedProgramsAction::Kind::importFile:
      _importProgram();
      return;
    case SavedProgramsAction::Kind::share:
      _shareProgram(action.program);
      return;
    case SavedProgramsAction::Kind::remove: {
      const SavedProgramsResult result = SavedProgramKeeper::remove(action.program.name);
      if (!result.message.empty()) notice(result.message);
      return;
    }
    case SavedProgramsAction::Kind::open:
      // Loads the saved blocks after the replace confirmation, with the "Cargado: " prefix.
      loadIntoWorkspace(action.program.name, action.program.blocks, "Cargado: ");
      return;
  }
}

void ProgramFiles::loadIntoWorkspace(const std::string& name, const Json& blocks, const std::string& noticePrefix) {
  // Name, blocks and prefix are copied into the callback, since it runs after this call has
  // returned.
  _confirmReplaceWorkspaceIfNeeded(name, [alive = Alive(_alive), name, blocks, noticePrefix](bool yes) {
    ProgramFiles* files = live(alive);
    if (!files) return;
    if (!yes) return;
    // The screen state does the load. When it refuses the blocks, the learner hears the file is
    // not a program.
    if (files->_state._loadWorkspaceFromBlocks(blocks)) {
      files->notice(noticePrefix + name);
    } else {
      files->notice(kNotAProgramFileNotice);
    }
  });
}

void ProgramFiles::_shareProgram(const SavedProgram& program) {
  std::string bytes;
  try {
    // The bytes are built before the save dialog opens, so an encoding failure shows a notice and
    // opens no dialog.
    bytes = programFileBytes(program);
  } catch (const Json::exception&) {
    notice(kSaveFailedNotice);
    return;
  }
  saveBytesToChosenPath(std::move(bytes), _fileSafeName(program.name) + kProgramFileExtension,
                        "Guardar programa de Trevalin", [alive = Alive(_alive)](SaveResult result) {
                          ProgramFiles* files = live(alive);
                          if (!files) return;
                          switch (result.status) {
                            // Cancelling the save dialog shows nothing.
                            case SaveResult::Status::cancelled: return;
                            case SaveResult::Status::saved: files->notice(kSavedNoticePrefix + result.path); return;
                            case SaveResult::Status::failed: files->notice(saveFailedNotice(result)); return;
                          }
                        });
}

void ProgramFiles::_importProgram() {
  // Without a file-dialog port the import cannot start, and the same notice shows as when the
  // picker throws.
  platform::FileDialogs* dialogs = Services::ports().fileDialogs.get();
  if (dialogs == nullptr) {
    notice(kFileBrowserFailedNotice);
    return;
  }
  try {
    dialogs->pickJsonFile([alive = Alive(_alive)](std::optional<platform::PickedFile> file) {
      ProgramFiles* files = live(alive);
      if (!files) return;
      if (!file) return;
      // A picked file without bytes was either over the limit or unreadable, and `tooLarge` tells
      // which notice to show.
      if (!file->bytes) {
        files->notice(file->tooLarge ? programFileTooLargeNotice() : std::string(kFileUnreadableNotice));
        return;
      }
      files->importBytes(*file->bytes);
    });
  } catch (const std::exception&) {
    notice(kFileBrowserFailedNotice);
  }
}

void ProgramFiles::importBytes(const std::string& bytes) {
  // Checks run from cheapest to dearest: empty, then size, then parsing.
  if (bytes.empty()) {
    notice(kFileUnreadableNotice);
    return;
  }
  if (bytes.size() > kMaxProgramFileBytes) {
    notice(programFileTooLargeNotice());
    return;
  }
  std::optional<ProgramFileContent> content = readProgramFile(bytes);
  if (!content) {
    notice(kNotAProgramFileNotice);
    return;
  }
  // A copy stays here because `askNameAndSave` takes its blocks by value, and the final callback
  // needs its own copy to load once the program is saved.
  const Json blocks = content->blocks;
  askNameAndSave("Importar programa", content->suggestedName, blocks,
                 [alive = Alive(_alive), blocks](const std::string& name) {
                   ProgramFiles* files = live(alive);
                   if (!files) return;
                   // The program is saved under the chosen name first, then loaded into the
                   // workspace with the "Importado: " prefix.
                   files->loadIntoWorkspace(name, blocks, "Importado: ");
                 });
}

CommunityDraft communityDraft(const BlockList& placed, const std::deque<mini_python::TermLine>& console) {
  CommunityDraft draft;
  std::set<std::tuple<std::string, bool, std::string>> kinds;
  // The draft's palette holds one definition per distinct (category, reporter flag, template)
  // combination, in order of first appearance in the flattened tree.
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(placed)) {
    const BlockDef& def = *block->def;
    if (kinds.insert({def.category, def.isReporter, def.templateText}).second) draft.palette.push_back(block->def);
  }
  for (const mini_python::TermLine& line : console)
    if (line.kind == mini_python::TermLineKind::output) draft.expectedOutput.push_back(mini_python::utf16ToUtf8(line.text));
  draft.points = CodeEngine::communityPoints(placed);
  return draft;
}

void ProgramFiles::_askShareDetails(std::function<void(std::optional<ShareDetails>)> done) {
  _dialogs.askShareDetails(std::move(done));
}

void ProgramFiles::_shareToCommunity() {
  // Publishing needs a signed-in player, and the account layer of this build signs nobody in:
  // in the game the button always answers with the sign-in notice.
  if (!AuthManager::instance().user().value()) {
    notice(kSignInToShareNotice);
    return;
  }
  _askShareDetails([alive = Alive(_alive)](std::optional<ShareDetails> details) {
    ProgramFiles* files = live(alive);
    // A cancelled details dialog publishes nothing.
    if (!files || !details) return;
    // The draft is built from the program and console as they stand when the details come back,
    // not when the button was pressed.
    const CommunityDraft draft = communityDraft(*files->_state.placed(), files->_state.session().console());
    const CloudResult result = CommunityService::publish(details->description, draft.expectedOutput, draft.palette,
                                                         draft.points, details->title);
    // Success shows the shared notice, and failure shows the prefix followed by the service's
    // error text.
    files->notice(result.ok ? std::string(kSharedNotice) : kShareFailedPrefix + result.error);
  });
}

}  // namespace trevalin
