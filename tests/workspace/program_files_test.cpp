// Saving, opening, exporting and importing the learner's programs, with every dialog answered
// by a script.
#include "app/workspace/program_files.h"

#include "app/services/account_services.h"

#include <deque>
#include <filesystem>
#include <fstream>

#include "services/services_fixture.h"
#include "workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

// Answers each dialog from a queue, and records what was asked.
struct ScriptedDialogs : ProgramFilesDialogs {
  // Records the question as "title|initial", then answers synchronously with the front of names,
  // so ProgramFiles carries on before the call returns and a test can check the result on its next
  // line. If the queue is empty, ASSERT_FALSE returns from this function, done is never called,
  // and the flow stops there with a failure.
  void askProgramName(const std::string& title, const std::string& initial,
                      std::function<void(std::optional<std::string>)> done) override {
    asked.push_back(title + "|" + initial);
    ASSERT_FALSE(names.empty()) << "unexpected name dialog " << title;
    const auto answer = names.front();
    names.pop_front();
    done(answer);
  }
  void confirm(const ConfirmQuestion& question, std::function<void(bool)> done) override {
    // The four fields are joined with "|", so a test can compare the whole question, both button
    // labels included, as one string.
    asked.push_back(question.title + "|" + question.body + "|" + question.cancelLabel + "|" + question.confirmLabel);
    // An empty confirms queue fails the test. A test that queues no confirms therefore also proves
    // that no confirmation was asked.
    ASSERT_FALSE(confirms.empty()) << "unexpected question " << question.title;
    const bool answer = confirms.front();
    confirms.pop_front();
    done(answer);
  }
  // Does not answer. It keeps the listed programs and the callback, so the test later plays a tap
  // on the sheet by calling sheetAction with an action and one of those programs.
  void showSavedPrograms(const std::vector<SavedProgram>& programs,
                         std::function<void(const SavedProgramsAction&)> onAction) override {
    sheet = programs;
    sheetAction = std::move(onAction);
  }
  // Notices go to their own list, never to asked, so asked.empty() means no dialog was shown even
  // when notices were.
  void showNotice(const std::string& text) override { notices.push_back(text); }
  void askShareDetails(std::function<void(std::optional<ShareDetails>)> done) override {
    // Only the fact of the question is recorded, since this dialog takes no arguments.
    asked.push_back("share");
    ASSERT_FALSE(details.empty()) << "unexpected share dialog";
    const auto answer = details.front();
    details.pop_front();
    done(answer);
  }

  // Each queue is consumed front first, one entry per dialog; std::nullopt plays the learner
  // cancelling.
  std::deque<std::optional<ShareDetails>> details;
  std::deque<std::optional<std::string>> names;
  std::deque<bool> confirms;
  // Questions in the order they were asked; tests read front() for the first and back() for the
  // latest.
  std::vector<std::string> asked;
  std::vector<std::string> notices;
  std::vector<SavedProgram> sheet;
  std::function<void(const SavedProgramsAction&)> sheetAction;
};

class ProgramFilesTest : public ServicesTest {
 protected:
  // Names in the keeper's list order, which the tests below expect to be newest first.
  std::vector<std::string> savedNames() {
    std::vector<std::string> out;
    for (const SavedProgram& p : SavedProgramKeeper::list().programs) out.push_back(p.name);
    return out;
  }
  // Appends one print block whose slot holds text, so programText() gains "print(text)".
  void place(const std::string& text) { w.state->placed()->push_back(block("print({0})", {text})); }

  // Declaration order matters: w and ask are constructed before files, which keeps references to
  // both.
  WorkspaceFixture w;
  ScriptedDialogs ask;
  ProgramFiles files{*w.state, ask};
};

TEST(ProgramFileName, KeepsLettersDigitsAccentsAndDashesAndJoinsBlanksWithOneUnderscore) {
  const struct { const char* name; const char* safe; } cases[] = {
      {"mi espiral", "mi_espiral"},
      {"  Año   del  ñandú  ", "Año_del_ñandú"},
      {"a/b\\c:d*e?", "abcde"},
      {"¡Hola! ¿qué tal?", "Hola_qué_tal"},
      {"tab\there", "tabhere"},  // a tab is not kept, so it joins nothing
      {"x - y_z", "x_-_y_z"},
      {"ü ç 🐢", "_"},          // only the blanks between removed characters stay
      {"🐢🐢", ""},
      {"\u3000nombre\u3000", "nombre"},
  };
  // Streaming c.name labels which row of the table failed.
  for (const auto& c : cases) EXPECT_EQ(_fileSafeName(c.name), c.safe) << c.name;
}

TEST_F(ProgramFilesTest, AFileIsTheSavedProgramInKeyOrderWithTwoSpaceIndent) {
  // The 120 ms part is kept so the file's savedAt shows the milliseconds ".120".
  SavedProgram program{"Mi «espiral»", localTime(2026, 2, 3, 7, 5, 9) + std::chrono::milliseconds(120),
                       CodeEngine::workspaceToJson({block("print({0})", {"'hola'"})})};
  // The expected bytes fix the key order (name, savedAt, blocks), a two-space indent, and the «»
  // characters written as they are rather than escaped.
  const std::string expected = R"json({
  "name": "Mi «espiral»",
  "savedAt": "2026-02-03T07:05:09.120",
  "blocks": [
    {
      "def": {
        "template": "print({0})",
        "category": "general",
        "slots": [
          {
            "options": [],
            "dropdown": false
          }
        ],
        "isContainer": false,
        "isReporter": false
      },
      "values": [
        "'hola'"
      ],
      "children": []
    }
  ]
})json";
  EXPECT_EQ(programFileBytes(program), expected);
  // The short form keeps day/month and hour:minute only: 3 February 07:05:09.120 becomes "03/02
  // 07:05".
  EXPECT_EQ(_formatSavedAt(program.savedAt), "03/02 07:05");
}

TEST_F(ProgramFilesTest, SavingAsksTheNameThenSavesAndReplacingAskFirst) {
  // With an empty workspace, saving stops at a notice before any name dialog.
  files._saveProgram();  // nothing placed
  EXPECT_EQ(ask.notices.back(), "Todavía no hay nada armado para guardar.");
  EXPECT_TRUE(ask.asked.empty());

  place("1");
  // The blanks around the answer are trimmed, so the program is stored as "espiral".
  ask.names = {std::string("  espiral  ")};
  files._saveProgram();
  // The name dialog opens with an empty initial text, hence the trailing "|".
  EXPECT_EQ(ask.asked.back(), "Guardar programa|");
  EXPECT_EQ(ask.notices.back(), "Guardado: espiral");
  EXPECT_EQ(savedNames(), std::vector<std::string>{"espiral"});

  // Cancelled and blank names save nothing and say nothing.
  ask.names = {std::nullopt, std::string("   ")};
  files._saveProgram();
  files._saveProgram();
  // Still the two earlier notices: neither the cancelled answer nor the blank one added anything.
  EXPECT_EQ(ask.notices.size(), 2u);

  place("2");
  // The clock moves so that later saves get a distinct, newer savedAt.
  clock->time += std::chrono::minutes(1);
  // One name for each of the three saves below, in order.
  ask.names = {std::string("Espiral"), std::string("espiral"), std::string("espiral")};
  // Names are compared case-sensitively, so "Espiral" is a new program, listed first as the
  // newest.
  files._saveProgram();  // other capitals: another program, no question
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Espiral", "espiral"}));
  // false answers the save at 142 and true the one at 147.
  ask.confirms = {false, true};
  files._saveProgram();  // "Cancelar" keeps the old one
  EXPECT_EQ(ask.asked.back(),
            "¿Reemplazar?|Ya tienes un programa guardado como \"espiral\" — se reemplazará.|Cancelar|Reemplazar");
  // back() is still the first "espiral", with its single block untouched.
  EXPECT_EQ(SavedProgramKeeper::list().programs.back().blocks.size(), 1u);
  clock->time += std::chrono::minutes(1);
  // Replacing leaves two programs: "espiral" moves to the front with both blocks and the current
  // time.
  files._saveProgram();  // "Reemplazar": one program of that name, newest, listed first
  const auto programs = SavedProgramKeeper::list().programs;
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].name, "espiral");
  EXPECT_EQ(programs[0].blocks.size(), 2u);
  EXPECT_EQ(programs[0].savedAt, clock->time);
}

TEST_F(ProgramFilesTest, TheSheetOpensDeletesAndSharesItsPrograms) {
  // Stored straight through the keeper, with two blocks, so the sheet has something to list.
  SavedProgramKeeper::save("dos", CodeEngine::workspaceToJson({block("print({0})", {"2"}), block("print({0})", {"3"})}));
  files._openProgram();
  ASSERT_EQ(ask.sheet.size(), 1u);

  // Opening into an empty workspace asks nothing.
  ask.sheetAction({SavedProgramsAction::Kind::open, ask.sheet[0]});
  EXPECT_EQ(w.state->programText(), "print(2)\nprint(3)");
  EXPECT_EQ(ask.notices.back(), "Cargado: dos");
  EXPECT_TRUE(ask.asked.empty());

  // Over a program it asks; "Cancelar" keeps what is there.
  w.state->placed()->clear();
  place("9");
  ask.confirms = {false};
  ask.sheetAction({SavedProgramsAction::Kind::open, ask.sheet[0]});
  EXPECT_EQ(ask.asked.back(),
            "¿Reemplazar el lienzo?|Vas a cargar \"dos\" — el lienzo actual se perderá si no lo guardaste.|Cancelar|Cargar");
  EXPECT_EQ(w.state->programText(), "print(9)");

  // Export: the suggested file, the title, then the bytes where the learner chose.
  const auto folder = std::filesystem::temp_directory_path() / ("trevalin-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // savePath is the answer the fake save dialog gives; std::nullopt plays a cancel.
  dialogs->savePath = (folder / "dos.trevalin.json").string();
  ask.sheetAction({SavedProgramsAction::Kind::share, ask.sheet[0]});
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  // The request carries the dialog title and the suggested file name, the program's name followed
  // by ".trevalin.json".
  EXPECT_EQ(dialogs->saveRequests[0], (std::pair<std::string, std::string>{"Guardar programa de Trevalin",
                                                                                 "dos.trevalin.json"}));
  EXPECT_EQ(ask.notices.back(), "Guardado: " + *dialogs->savePath);
  std::ifstream in(*dialogs->savePath, std::ios::binary);
  // Binary mode avoids newline translation, so the file must equal programFileBytes byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), programFileBytes(ask.sheet[0]));
  const std::size_t before = ask.notices.size();
  dialogs->savePath.reset();  // cancelled: nothing said
  ask.sheetAction({SavedProgramsAction::Kind::share, ask.sheet[0]});
  EXPECT_EQ(ask.notices.size(), before);
  // The chosen path is an existing directory, which yields the folder error notice.
  dialogs->savePath = folder.string();  // a folder cannot be written over
  ask.sheetAction({SavedProgramsAction::Kind::share, ask.sheet[0]});
  EXPECT_EQ(ask.notices.back(), "No se pudo guardar el archivo. Ya hay una carpeta con ese nombre.");
  std::filesystem::remove_all(folder);

  // Removing deletes the program from the store; reopening the sheet then lists nothing.
  ask.sheetAction({SavedProgramsAction::Kind::remove, ask.sheet[0]});
  EXPECT_TRUE(savedNames().empty());
  files._openProgram();
  EXPECT_TRUE(ask.sheet.empty());
}

TEST_F(ProgramFilesTest, AnExportedFileImportsAgainUnderTheChosenNameAtTheImportTime) {
  // The name keeps its inner double blank, so the suggestion at 209 is trimmed only at the ends.
  SavedProgram exported{"  Mi  espiral ", localTime(2020, 1, 1),
                        CodeEngine::workspaceToJson({block("print({0})", {"'hola'"})})};
  // pickedFile is what the fake open dialog returns: a file name and its bytes.
  dialogs->pickedFile = platform::PickedFile{"a.json", programFileBytes(exported)};
  place("1");
  ask.names = {std::string("importada")};
  // Needed because place("1") leaves a program on screen, and importing over it asks.
  ask.confirms = {true};  // replace the workspace
  files._importProgram();
  // front() is the first question: the name dialog, titled "Importar programa" and pre-filled with
  // the file's trimmed name.
  EXPECT_EQ(ask.asked.front(), "Importar programa|Mi  espiral");
  const auto programs = SavedProgramKeeper::list().programs;
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].name, "importada");
  // The stored time is the import time, not the 2020 time written in the file.
  EXPECT_EQ(programs[0].savedAt, clock->time);
  EXPECT_EQ(programs[0].blocks, exported.blocks);
  EXPECT_EQ(w.state->programText(), "print('hola')");
  EXPECT_EQ(ask.notices.back(), "Importado: importada");

  // Declining the last step leaves it saved and the workspace as it was.
  clock->time += std::chrono::seconds(5);
  ask.names = {std::string("otra")};
  // Refusing only the workspace question still leaves the import saved (223), so the program is
  // stored before that question.
  ask.confirms = {false};
  files._importProgram();
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"otra", "importada"}));
  EXPECT_EQ(w.state->programText(), "print('hola')");
}

TEST_F(ProgramFilesTest, ABadFileSaysWhyAndChangesNeitherTheStoreNorTheWorkspace) {
  // The text of a valid block array, used to build a last case that is good up to a truncated
  // trailing key.
  const std::string goodBlock = CodeEngine::workspaceToJson({block("print({0})", {"1"})}).dump();
  const struct { std::string bytes; const char* notice; } cases[] = {
      {"", "No se pudo leer ese archivo."},
      {"{\"blocks\": [], \"name\": \"\xC3\x28\"}", "Ese archivo no es un programa válido de Trevalin."},  // bad UTF-8
      {"{\"blocks\": [", "Ese archivo no es un programa válido de Trevalin."},
      {"[]", "Ese archivo no es un programa válido de Trevalin."},
      {"{\"name\": \"x\"}", "Ese archivo no es un programa válido de Trevalin."},
      {"{\"blocks\": {}}", "Ese archivo no es un programa válido de Trevalin."},
      {"{\"blocks\": [{\"def\": 3}]}", "Ese archivo no es un programa válido de Trevalin."},
      {"{\"blocks\": " + goodBlock + ", \"x\": ", "Ese archivo no es un programa válido de Trevalin."},
  };
  // A stored program and a placed block give a baseline for checking, after every case, that
  // nothing changed.
  SavedProgramKeeper::save("mío", Json::array());
  place("7");
  for (const auto& c : cases) {
    dialogs->pickedFile = platform::PickedFile{"f.json", c.bytes};
    files._importProgram();
    EXPECT_EQ(ask.notices.back(), c.notice) << c.bytes;
  }
  // A pick whose bytes the platform could not read (gone, unreadable).
  dialogs->pickedFile = platform::PickedFile{"enorme.json", std::nullopt};
  files._importProgram();
  EXPECT_EQ(ask.notices.back(), "No se pudo leer ese archivo.");
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_EQ(savedNames(), std::vector<std::string>{"mío"});
  EXPECT_EQ(w.state->programText(), "print(7)");

  // A cancelled pick says nothing; a missing file browser says so.
  const std::size_t before = ask.notices.size();
  // No picked file plays the learner cancelling the file browser.
  dialogs->pickedFile.reset();
  files._importProgram();
  EXPECT_EQ(ask.notices.size(), before);
  // A copy of the ports with fileDialogs set to null, installed in place of the current ones,
  // leaves no file browser to open.
  ServicePorts ports = Services::ports();
  ports.fileDialogs = nullptr;
  Services::install(ports);
  files._importProgram();
  EXPECT_EQ(ask.notices.back(), "No se pudo abrir el explorador de archivos.");
}

TEST_F(ProgramFilesTest, AFileOverTheBoundIsRefusedUnparsedNamingTheLimitAndNothingChanges) {
  SavedProgramKeeper::save("mío", Json::array());
  // The stored preference text is compared whole afterwards, which proves that no refused file
  // touched the store.
  const std::string before = std::get<std::string>(prefs->values.at(SavedProgramKeeper::kKey));
  const std::string tooLarge = "Ese archivo es demasiado grande para ser un programa de Trevalin: ocupa más de 256 KB.";
  // A valid program file of exactly kMaxProgramFileBytes bytes; with one space added it goes a
  // byte over.
  const std::string atTheBound = programFileOfSize(kMaxProgramFileBytes);
  const struct {
    const char* what;
    platform::PickedFile file;
  } cases[] = {
      {"a program one byte over", {"grande.json", atTheBound + " "}},
      {"not even JSON, over", {"ruido.json", std::string(kMaxProgramFileBytes + 1, 'x')}},
      {"too large for the platform to read", {"enorme.json", std::nullopt, true}},
  };
  for (const auto& c : cases) {
    dialogs->pickedFile = c.file;
    files._importProgram();
    ASSERT_FALSE(ask.notices.empty()) << c.what;
    EXPECT_EQ(ask.notices.back(), tooLarge) << c.what;
  }
  EXPECT_TRUE(ask.asked.empty()) << "no name was asked";
  EXPECT_EQ(std::get<std::string>(prefs->values.at(SavedProgramKeeper::kKey)), before);
  EXPECT_TRUE(w.state->editor().empty());

  // At the bound exactly, it is a program like any other.
  dialogs->pickedFile = platform::PickedFile{"justo.json", atTheBound};
  clock->time += std::chrono::seconds(1);
  ask.names = {std::string("justo")};
  files._importProgram();
  EXPECT_EQ(ask.notices.back(), "Importado: justo");
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"justo", "mío"}));
}

TEST(ProgramFileReading, SuggestsTheTrimmedNameOrTheDefaultAndAcceptsAnEmptyProgram) {
  const struct { const char* bytes; const char* suggested; } cases[] = {
      {R"({"blocks": [], "name": "  Rueda "})", "Rueda"},
      {R"({"blocks": []})", "Programa importado"},
      {R"({"blocks": [], "name": "   "})", "Programa importado"},
      {R"({"blocks": [], "name": 12, "savedAt": "no es fecha"})", "Programa importado"},
  };
  for (const auto& c : cases) {
    // The content's blocks and suggestedName come straight from the text. A non-string name or a
    // malformed savedAt does not reject the file; the default name is used instead.
    const auto content = readProgramFile(c.bytes);
    ASSERT_TRUE(content) << c.bytes;
    EXPECT_EQ(content->suggestedName, c.suggested);
    EXPECT_EQ(content->blocks, Json::array());
  }
}

TEST_F(ProgramFilesTest, CommunitySharingAsksToSignIn) {
  files._shareToCommunity();
  // Signed out, sharing stops at this notice before any details dialog.
  EXPECT_EQ(ask.notices, std::vector<std::string>{"Inicia sesión para compartir retos con la comunidad."});
  EXPECT_TRUE(ask.asked.empty());
}

// A signed-in player, which the game itself never has.
struct SignedIn : ProgramFilesTest {
  // The user is set after the base setup has run.
  void SetUp() override {
    ProgramFilesTest::SetUp();
    AuthManager::instance()._setUser(CloudUser{"uid-1", "Ana", std::nullopt});
  }
  void TearDown() override {
    // The user and the cloud hook are cleared before the base teardown, so later tests start
    // signed out and without a stub.
    AuthManager::instance()._setUser(std::nullopt);
    CommunityService::_setCloud({});
    ProgramFilesTest::TearDown();
  }
};

TEST_F(SignedIn, SharingAsksTheDetailsThenPublishesTheProgramsFirstBlockOfEachKindItsOutputAndPoints) {
  // Two prints, a loop holding a third print, and a value block inside a hole.
  auto loop = block("for {0} in range({1}):", {"i", "2"}, {block("print({0})", {"i"})});
  auto nested = PlacedBlock::create(def("len({0})", 1, true, "reportero"));
  // The slot holds a block rather than text, placing the len block inside the print's hole.
  nested->values[0] = std::string("'ab'");
  auto printsLength = block("print({0})", {""});
  printsLength->values[0] = nested;
  *w.state->placed() = {block("print({0})", {"'hola'"}), loop, printsLength};
  // The echoed input line is there to show that expectedOutput (347) keeps only the output lines.
  const std::deque<mini_python::TermLine> console = {{u"hola", mini_python::TermLineKind::output},
                                                     {u"> 3", mini_python::TermLineKind::echoInput},
                                                     {u"0", mini_python::TermLineKind::output}};
  const CommunityDraft draft = communityDraft(*w.state->placed(), console);
  std::vector<std::string> palette;
  for (const BlockDefPtr& def : draft.palette) palette.push_back(def->templateText);
  // Each template appears once, in order of first appearance. The repeated print and the len block
  // in a hole are not listed.
  EXPECT_EQ(palette, (std::vector<std::string>{"print({0})", "for {0} in range({1}):"}));
  EXPECT_EQ(draft.expectedOutput, (std::vector<std::string>{"hola", "0"}));
  EXPECT_EQ(draft.points, CodeEngine::communityPoints(*w.state->placed()));

  std::vector<CommunityChallenge> published;
  // Stands in for publishing: it captures each challenge and reports success.
  CommunityService::_setCloud([&](const CommunityChallenge& c) {
    published.push_back(c);
    return CloudResult::success();
  });
  // The first answer cancels; the second is used by the share at 359.
  ask.details = {std::nullopt, ShareDetails{"Cuenta hasta dos", "Usa un bucle"}};
  files._shareToCommunity();  // cancelled
  EXPECT_TRUE(published.empty());
  EXPECT_TRUE(ask.notices.empty());
  files._shareToCommunity();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].title, "Cuenta hasta dos");
  EXPECT_EQ(published[0].description, "Usa un bucle");
  EXPECT_EQ(published[0].points, draft.points);
  // The published definitions match the two palette entries of the draft.
  EXPECT_EQ(published[0].blockDefs.size(), 2u);
  EXPECT_EQ(ask.notices, std::vector<std::string>{"¡Reto compartido con la comunidad!"});
}

TEST_F(SignedIn, AFailedPublishNamesTheCloudsError) {
  place("'hola'");
  ask.details = {ShareDetails{"Hola", ""}};
  // No cloud hook is set here, so the error text of kNoCloudAppError follows the fixed prefix.
  files._shareToCommunity();  // no cloud connection in this build
  EXPECT_EQ(ask.notices, std::vector<std::string>{std::string("No se pudo compartir el reto: ") + kNoCloudAppError});
}

TEST_F(ProgramFilesTest, AClosedScreenIgnoresLateAnswers) {
  place("1");
  std::function<void(std::optional<std::string>)> pending;
  // Keeps the name callback instead of answering, so the answer can arrive after the screen has
  // closed.
  struct Holding : ScriptedDialogs {
    std::function<void(std::optional<std::string>)>* slot;
    void askProgramName(const std::string&, const std::string&,
                        std::function<void(std::optional<std::string>)> done) override {
      *slot = std::move(done);
    }
  } holding;
  holding.slot = &pending;
  ProgramFiles late(*w.state, holding);
  late._saveProgram();
  w.state->close();
  // The late answer saves nothing and adds no notice.
  pending(std::string("tarde"));
  EXPECT_TRUE(savedNames().empty());
  EXPECT_TRUE(holding.notices.empty());
}

}  // namespace
}  // namespace trevalin::testing
