// The update check against a server of the test's own on 127.0.0.1, and export saving
// through the save dialog into a temporary folder.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/services/export_saving.h"
#include "app/services/update_checker.h"
#include "loopback_http.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

namespace fs = std::filesystem;

// Tests the update check and the saving of exports. The update cases run against a loopback server
// of the test's own: the fixture points the HTTP port at a socket client and the web host at that
// server. Each check queues one server reply and delivers it through the client, then expects
// exactly one callback answer. The saving cases make a temporary folder for each process and test,
// set the path the fake save dialog returns, and expect exactly one result from each save. Service
// ports from `ServicesTest` are reinstalled with `Services::install` whenever a case needs a
// different preference store, host or dialog.
TEST(UpdateVersions, ComparesDotSeparatedNumbersPositionByPosition) {
  // Parts are compared by number at each position, so "1.2.10" beats "1.2.9" because 10 > 9. A
  // missing part counts as no more than zero, so "1.2" vs "1.2.0" is not newer but "1.0.1" vs
  // "1.0" is. An empty part between dots reads as zero, so "1..2" beats "1.0.1". A part that is
  // not a number, or one too large to hold, is never newer.
  const struct {
    const char* candidate;
    const char* current;
    bool newer;
  } cases[] = {
      {"1.2.10", "1.2.9", true}, {"1.2", "1.2.0", false},  {"1.3", "1.2.9", true},   {"2.0.0", "2.0.0", false},
      {"1.x", "1.0", false},     {"1.0.1", "1.0", true},   {"1.0", "1.0.1", false},  {"10.0", "9.99", true},
      {"", "0.0", false},        {"0.0.1", "", true},      {"1..2", "1.0.1", true},  {"99999999999999999999", "1", false},
  };
  // The streamed pair names the failing case, because one loop covers them all.
  for (const auto& c : cases)
    EXPECT_EQ(UpdateChecker::_isNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

// The scheme is matched without regard to case, and any port, query or fragment is allowed.
TEST(UpdateVersions, OffersOnlyHttpsAddresses) {
  for (const char* url : {"https://trevalin.example/descargas", "HTTPS://trevalin.example", "https://a.b:8443/x?y#z"})
    EXPECT_TRUE(UpdateChecker::isOfferableUrl(url)) << url;
  for (const char* url : {"http://trevalin.example/descargas", "javascript:alert(1)", "file:///etc/passwd",
                          "https://", "https:///ruta", "https://trevalin.example@malo.example/",
                          "https://trevalin.example/ descargas", "https://trevalin.example/\n", "ftp://x.example",
                          "//trevalin.example", ""})
    EXPECT_FALSE(UpdateChecker::isOfferableUrl(url)) << url;
}

class UpdateCheck : public ServicesTest {
 protected:
  // The base set-up must run first, so that `Services::ports()` returns its fakes; only the HTTP
  // client and web host are then swapped. The version "1.4.0" is the current one that every
  // manifest is compared against.
  void SetUp() override {
    ServicesTest::SetUp();
    ServicePorts ports = Services::ports();
    ports.http = client;
    ports.webHost = server.address();
    Services::install(ports);
    package->versionText = "1.4.0";
  }
  void TearDown() override {
    // The server is stopped before the base teardown, so no connection outlives the services it
    // reports to.
    server.stop();
    ServicesTest::TearDown();
  }

  // Starts a check and collects its answers (there must be exactly one).
  void start() {
    // Each answer is stored rather than checked here, so a test can count the answers and catch a
    // second, late one.
    UpdateChecker::check([this](std::optional<UpdateInfo> info) { answers.push_back(std::move(info)); });
  }
  // Clears earlier answers, queues the reply, starts the check and delivers it. When no answer
  // came, this returns nullopt after the size expectation has already failed.
  std::optional<UpdateInfo> checkAgainst(int status, const std::string& body) {
    answers.clear();
    server.answer(status, body);
    start();
    EXPECT_TRUE(client->deliver());
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? std::nullopt : answers.back();
  }

  // Shared between the installed ports and the fixture, so the test can read the URLs and timeouts
  // the check asked for.
  std::shared_ptr<SocketHttpClient> client = std::make_shared<SocketHttpClient>();
  LoopbackServer server;
  std::vector<std::optional<UpdateInfo>> answers;
};

TEST_F(UpdateCheck, OffersANewerVersionWithItsNotes) {
  // The unknown field "otra" is ignored and does not spoil the manifest.
  const auto info = checkAgainst(200, R"({"version": "1.5.0", "url": "https://trevalin.example/descargas",
                                          "notes": "Nuevos retos", "otra": [1]})");
  EXPECT_EQ(info, (UpdateInfo{"1.5.0", "https://trevalin.example/descargas", "Nuevos retos"}));
  // Exactly one request is made, for /version.json on the configured host.
  EXPECT_THAT(server.requestLines(), ::testing::ElementsAre("GET /version.json HTTP/1.1"));
  // The check asks the client for a 5000 ms timeout, the same limit the stall test measures on the
  // scheduler.
  EXPECT_EQ(client->requestedTimeouts, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)});
}

TEST_F(UpdateCheck, AnswersNoneForEveryManifestItCannotOffer) {
  const struct {
    const char* name;
    int status;
    const char* body;
  } cases[] = {
      {"older", 200, R"({"version": "1.3.9", "url": "https://trevalin.example/d"})"},
      {"the same", 200, R"({"version": "1.4.0", "url": "https://trevalin.example/d"})"},
      {"not found", 404, R"({"version": "9.0.0", "url": "https://trevalin.example/d"})"},
      {"server error", 500, ""},
      {"bad JSON", 200, R"({"version": "9.0.0", "url": )"},
      {"not an object", 200, R"(["9.0.0"])"},
      {"missing url", 200, R"({"version": "9.0.0"})"},
      {"null url", 200, R"({"version": "9.0.0", "url": null})"},
      {"missing version", 200, R"({"url": "https://trevalin.example/d"})"},
      {"version as a number", 200, R"({"version": 9, "url": "https://trevalin.example/d"})"},
      {"plain http url", 200, R"({"version": "9.0.0", "url": "http://trevalin.example/d"})"},
      {"script url", 200, R"j({"version": "9.0.0", "url": "javascript:alert(1)"})j"},
  };
  // Every case yields nullopt, whether the cause is the status, the JSON shape, a field's type, or
  // a URL that `isOfferableUrl` refuses.
  for (const auto& c : cases) EXPECT_EQ(checkAgainst(c.status, c.body), std::nullopt) << c.name;
}

TEST_F(UpdateCheck, NotesThatAreNotTextAreLeftOut) {
  // A notes field that is not text is dropped, but the version is still offered.
  const auto info = checkAgainst(200, R"({"version": "2.0", "url": "https://trevalin.example/d", "notes": 3})");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->notes, std::nullopt);
}

// The declined version is matched by its text, not by number. "1.5" is offered even though it
// compares equal to the ignored "1.5.0", while "1.5.0" itself is not.
TEST_F(UpdateCheck, ADeclinedVersionIsNotOfferedAgainButTheNextOneIs) {
  UpdateChecker::ignoreVersion("1.5.0");
  EXPECT_EQ(prefs->values["trevalin_update_ignored_version"], PreferenceValue(std::string("1.5.0")));
  EXPECT_EQ(checkAgainst(200, R"({"version": "1.5.0", "url": "https://trevalin.example/d"})"), std::nullopt);
  EXPECT_TRUE(checkAgainst(200, R"({"version": "1.5.1", "url": "https://trevalin.example/d"})").has_value());
  EXPECT_TRUE(checkAgainst(200, R"({"version": "1.5", "url": "https://trevalin.example/d"})").has_value());
}

// A store that cannot be read, like a broken host plug-in.
class UnreadableStore : public fakes::FakePreferenceStore {
 public:
  // Every read throws, standing for a store whose reads fail.
  std::optional<PreferenceValue> value(const std::string&) const override { throw std::runtime_error("roto"); }
};

TEST_F(UpdateCheck, AStoreThatCannotSayWhatWasDeclinedOffersNothing) {
  const char* newer = R"({"version": "1.5.0", "url": "https://trevalin.example/d"})";
  // Both a throwing store and no store at all must give nullopt, because the check cannot tell
  // whether this version was declined.
  for (std::shared_ptr<platform::PreferenceStore> store :
       {std::shared_ptr<platform::PreferenceStore>(std::make_shared<UnreadableStore>()),
        std::shared_ptr<platform::PreferenceStore>()}) {
    ServicePorts ports = Services::ports();
    ports.preferences = store;
    Services::install(ports);
    EXPECT_EQ(checkAgainst(200, newer), std::nullopt) << (store ? "failing store" : "no store");
  }
}

// The timeout is driven by the fake scheduler. At 4999 ms there is still no answer, and at 5000 ms
// exactly one nullopt arrives. The reply that comes after the server closes must not add a second
// answer.
TEST_F(UpdateCheck, AStalledServerGivesNoneAfterFiveSecondsAndOnlyOnce) {
  server.stall();
  start();
  scheduler->advance(std::chrono::milliseconds(4999));
  EXPECT_TRUE(answers.empty());
  scheduler->advance(std::chrono::milliseconds(1));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::nullopt);
  server.stop();             // the connection closes at last
  EXPECT_TRUE(client->deliver());  // its late answer is dropped
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(UpdateCheck, NoServerAtAllIsNoUpdate) {
  server.stop();
  start();
  // With nothing listening, delivery still completes and reports no update once.
  EXPECT_TRUE(client->deliver());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::nullopt);
}

TEST_F(UpdateCheck, AManifestHostThatIsNotHttpsIsNeverAsked) {
  // Each host either uses a scheme other than https or hides the real host behind a user part. The
  // answer arrives through `scheduler->runAll()`, not through the client.
  for (const char* host : {"http://trevalin.example", "http://127.0.0.1.example.net", "ftp://127.0.0.1",
                           "http://127.0.0.1:80@trevalin.example", "https://127.0.0.1@trevalin.example"}) {
    ServicePorts ports = Services::ports();
    ports.webHost = host;
    Services::install(ports);
    answers.clear();
    start();
    scheduler->runAll();
    ASSERT_EQ(answers.size(), 1u) << host;
    EXPECT_EQ(answers[0], std::nullopt);
  }
  // No URL ever reached the client, so refused hosts are decided before any request is made.
  EXPECT_TRUE(client->requestedUrls.empty());
}

using ExportSaving = ServicesTest;

TEST_F(ExportSaving, TheTimeStampIsLocalDateUnderscoreTime) {
  // The 999 ms are dropped rather than rounded, so the seconds stay 09.
  clock->time = localTime(2026, 2, 3, 7, 5, 9) + std::chrono::milliseconds(999);
  EXPECT_EQ(exportTimestamp(), "20260203_070509");
  clock->time = localTime(2099, 12, 31, 23, 59, 59);
  const std::string stamp = exportTimestamp();
  EXPECT_EQ(stamp, "20991231_235959");
  // The stamp is always YYYYMMDD_HHMMSS: 8 digits, an underscore, then 6 digits.
  EXPECT_EQ(stamp.size(), 15u);
  EXPECT_EQ(stamp[8], '_');
}

class SavingFiles : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // folders.
    folder = fs::temp_directory_path() / ("trevalin_export_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    ServicesTest::TearDown();
  }
  static std::string contents(const fs::path& p) {
    // Read in binary so bytes such as NUL and '\r' come back unchanged.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  SaveResult saveDirectly(const std::string& bytes) {
    SaveResult answer;
    int calls = 0;
    // The suggested name and the title go to the dialog. The callback must run exactly once,
    // checked below.
    saveBytesToChosenPath(bytes, "programa.trevalin.json", "Guardar programa de Trevalin", [&](SaveResult r) {
      answer = r;
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return answer;
  }
  fs::path folder;
};

TEST_F(SavingFiles, WritesTheBytesToTheChosenPathReplacingAnOldFile) {
  const fs::path target = folder / "mi programa.json";
  { std::ofstream(target) << "un contenido viejo y más largo que el nuevo"; }
  dialogs->savePath = target.string();
  // The NUL and 0xFF bytes check that the data is written as raw bytes, not text.
  const std::string bytes("a\0b\xFF\n", 5);
  const SaveResult r = saveDirectly(bytes);
  EXPECT_EQ(r.status, SaveResult::Status::saved);
  EXPECT_EQ(r.path, target.string());
  EXPECT_EQ(contents(target), bytes);
  EXPECT_EQ(dialogs->saveRequests,
            (std::vector<std::pair<std::string, std::string>>{{"Guardar programa de Trevalin", "programa.trevalin.json"}}));
  // A single entry shows the file was written without leaving a temporary copy beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);  // no temporary left
}

TEST_F(SavingFiles, ACancelledDialogWritesNothingAndAFailedWriteNamesItsReason) {
  dialogs->savePath = std::nullopt;
  EXPECT_EQ(saveDirectly("x").status, SaveResult::Status::cancelled);
  const struct {
    fs::path chosen;
    std::string reason;
  } cases[] = {
      {folder / "no_existe" / "datos.csv", "La carpeta «" + (folder / "no_existe").string() + "» no existe."},
      {folder, "Ya hay una carpeta con ese nombre."},
      {folder / "", "No se eligió ningún nombre de archivo."},
  };
  for (const auto& c : cases) {
    dialogs->savePath = c.chosen.string();
    const SaveResult r = saveDirectly("x");
    EXPECT_EQ(r.status, SaveResult::Status::failed) << c.chosen;
    EXPECT_EQ(r.error, c.reason) << c.chosen;
    EXPECT_EQ(saveFailedNotice(r), "No se pudo guardar el archivo. " + c.reason);
  }
  ServicePorts ports = Services::ports();
  // Without a dialogs port, saving fails without ever asking for a path.
  ports.fileDialogs = nullptr;
  Services::install(ports);
  const SaveResult r = saveDirectly("x");
  EXPECT_EQ(r.status, SaveResult::Status::failed);
  EXPECT_EQ(r.error, "No se pudo abrir la ventana para guardar.");
}

TEST_F(SavingFiles, ANameTypedWithoutAnExtensionGetsTheSuggestedOne) {
  dialogs->savePath = (folder / "mi programa").string();
  // A name without a dot takes the suggestion's whole ".trevalin.json" extension, not only
  // ".json". No extensionless file is created.
  const SaveResult r = saveDirectly("{}");  // suggests "programa.trevalin.json"
  EXPECT_EQ(r.status, SaveResult::Status::saved);
  EXPECT_EQ(r.path, (folder / "mi programa.trevalin.json").string());
  EXPECT_EQ(contents(folder / "mi programa.trevalin.json"), "{}");
  EXPECT_FALSE(fs::exists(folder / "mi programa"));
}

TEST(SaveExtensions, AreAddedOnlyToANameWithoutADot) {
  const struct {
    const char* chosen;
    const char* suggested;
    const char* saved;
  } cases[] = {
      {"/home/ana/dibujo", "trevalin_lienzo_20260203_070509.png", "/home/ana/dibujo.png"},
      {"/home/ana/espiral", "espiral.trevalin.json", "/home/ana/espiral.trevalin.json"},
      {"/home/ana/datos.csv", "trevalin_datos_1.csv", "/home/ana/datos.csv"},
      {"/home/ana/datos.txt", "trevalin_datos_1.csv", "/home/ana/datos.txt"},   // the learner's choice stands
      {"/home/ana.v2/tabla", "trevalin_experimento_1.csv", "/home/ana.v2/tabla.csv"},  // a dot in a folder is no extension
      {"/home/ana/.oculto", "a.csv", "/home/ana/.oculto.csv"},                 // nor a leading dot
      {"dibujo", "a.png", "dibujo.png"},
      {"/home/ana/sin", "sin_extension", "/home/ana/sin"},
      {"/home/ana/x", ".trevalin.json", "/home/ana/x.trevalin.json"},  // a program whose name had no letter
  };
  // Only the last path component counts. A dot in a parent folder is not an extension, and neither
  // is a leading dot. A suggestion with no dot adds nothing, and a suggestion that starts with a
  // dot still gives its full extension.
  for (const auto& c : cases) EXPECT_EQ(withSuggestedExtension(c.chosen, c.suggested), c.saved) << c.chosen;
}

// A save dialog that breaks before answering.
class BrokenDialogs : public fakes::FakeFileDialogs {
 public:
  void pickSaveLocation(const std::string&, const std::string&, std::function<void(std::optional<std::string>)>) override {
    throw std::runtime_error("sin ventana");
  }
};

TEST_F(SavingFiles, ADialogThatBreaksIsAFailureWithItsNotice) {
  ServicePorts ports = Services::ports();
  // The dialog throws before it answers, so the exception text must reach the error.
  ports.fileDialogs = std::make_shared<BrokenDialogs>();
  Services::install(ports);
  const SaveResult r = saveDirectly("x");
  EXPECT_EQ(r.status, SaveResult::Status::failed);
  EXPECT_THAT(r.error, ::testing::HasSubstr("sin ventana"));
  std::vector<std::string> notices;
  // The first function reports whether the screen is still shown, and the second receives each
  // notice.
  saveOrShareBytes({[] { return true; }, [&](const std::string& n) { notices.push_back(n); }}, "x", "a.csv");
  EXPECT_EQ(notices, std::vector<std::string>{"No se pudo guardar el archivo. No se pudo abrir la ventana para guardar (sin ventana)."});
}

TEST_F(SavingFiles, TheSaveFlowShowsItsNoticesOnlyOnAScreenStillShown) {
  const struct {
    const char* name;
    std::optional<std::string> path;
    bool shown;
    std::vector<std::string> notices;
  } cases[] = {
      {"saved", (folder / "datos.csv").string(), true, {"Guardado: " + (folder / "datos.csv").string()}},
      {"cancelled", std::nullopt, true, {}},
      {"failed", (folder / "no" / "datos.csv").string(), true,
       {"No se pudo guardar el archivo. La carpeta «" + (folder / "no").string() + "» no existe."}},
      {"saved, screen gone", (folder / "otro.csv").string(), false, {}},
      {"failed, screen gone", (folder / "no" / "datos.csv").string(), false, {}},
  };
  for (const auto& c : cases) {
    // Each case resets the chosen path and the recorded requests. The dialog is always titled
    // "Guardar" and offered the suggested name.
    dialogs->savePath = c.path;
    dialogs->saveRequests.clear();
    std::vector<std::string> notices;
    saveOrShareBytes({[&] { return c.shown; }, [&](const std::string& n) { notices.push_back(n); }}, "a;b\n1;2\n",
                     "trevalin_datos_20260203_070509.csv");
    EXPECT_EQ(notices, c.notices) << c.name;
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].first, "Guardar");
    EXPECT_EQ(dialogs->saveRequests[0].second, "trevalin_datos_20260203_070509.csv");
  }
  // The file from "saved, screen gone" exists, so the write happens even when the notice is
  // suppressed.
  EXPECT_EQ(contents(folder / "otro.csv"), "a;b\n1;2\n");  // written even when nobody is told
}

}  // namespace
}  // namespace trevalin::testing
