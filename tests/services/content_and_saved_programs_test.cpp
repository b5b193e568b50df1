// Loading the content pack from fixture folders, and the saved-program list in the
// preference store: its exact JSON text, its order, and what happens to unreadable text.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/services/content_loader.h"
#include "app/services/saved_program_keeper.h"
#include "services_fixture.h"
#include "test_folders.h"

namespace trevalin::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Copies fixture folders into the fake asset store and runs the loader on them.
class ContentLoading : public ServicesTest {
 protected:
  // Puts every file of tests/data/services/packs/<name> where the pack's assets live.
  void useFolder(const std::string& name) {
    const fs::path folder = fs::path(trevalin::testing::testDataDir()) / "services" / "packs" / name;
    // Walks only the folder's top level, taking each file's full bytes.
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // Adds to the file map rather than replacing it, so callers clear it between folders.
      assets->files["assets/content/python/" + entry.path().filename().string()] = text.str();
    }
  }
  // Returns the ContentLoadError message, or "(no falló)" when loading succeeds.
  std::string loadError() {
    try {
      ContentLoader::loadPack();
    } catch (const ContentLoadError& error) {
      return error.what();
    }
    return "(no falló)";
  }
};

// In the "ordered" fixture, worlds come out by their order value. When two worlds share one, as
// "dos" and "dos_bis" are expected to, the manifest's order decides. indentSize here is 2, set by
// the fixture rather than the default.
TEST_F(ContentLoading, SortsWorldsByOrderKeepingManifestOrderForTies) {
  useFolder("ordered");
  const ContentPack pack = ContentLoader::loadPack();
  EXPECT_EQ(pack.indentSize, 2);
  ASSERT_EQ(pack.worlds.size(), 3u);
  EXPECT_EQ(pack.worlds[0].worldId, "uno");
  EXPECT_EQ(pack.worlds[1].worldId, "dos");
  EXPECT_EQ(pack.worlds[2].worldId, "dos_bis");
  const Challenge& first = pack.worlds[0].challenges[0];
  EXPECT_EQ(first.points, 15);
  ASSERT_EQ(first.palette.size(), 1u);
  EXPECT_EQ(first.palette[0]->category, "salida");
  EXPECT_EQ(pack.worlds[0].challenges[1].points, 10);
  EXPECT_TRUE(pack.worlds[2].challenges.empty());
}

// Four asset paths are read, each exactly once, across two loads. So the second load reuses the
// texts kept from the first, and gives an equal pack.
TEST_F(ContentLoading, ASecondLoadReadsNoAssetAgain) {
  useFolder("ordered");
  const ContentPack first = ContentLoader::loadPack();
  const ContentPack second = ContentLoader::loadPack();
  EXPECT_EQ(first, second);
  EXPECT_EQ(assets->reads.size(), 4u);
  for (const auto& [path, count] : assets->reads) EXPECT_EQ(count, 1) << path;
}

// With neither key in the manifest, indentSize falls back to 4 and the world list is empty.
TEST_F(ContentLoading, AManifestWithoutWorldsOrIndentSizeGivesTheDefaults) {
  useFolder("defaults");
  const ContentPack pack = ContentLoader::loadPack();
  EXPECT_EQ(pack.indentSize, 4);
  EXPECT_TRUE(pack.worlds.empty());
}

TEST_F(ContentLoading, FailsNamingTheFileAndTheKey) {
  const struct {
    const char* folder;
    const char* file;
    const char* detail;
  } cases[] = {
      {"no_language", "manifest.json", "language: falta este dato obligatorio"},
      {"missing_world", "no_existe.json", "no se encontró el archivo"},
      {"bad_world", "mundo.json", "challenges[1].points"},
      {"not_an_object", "manifest.json", "se esperaba un objeto JSON"},
  };
  // Reinstalling the services drops the texts kept by an earlier case. Clearing the files drops
  // the previous folder's files, because useFolder only adds.
  for (const auto& c : cases) {
    Services::install(Services::ports());
    assets->files.clear();
    useFolder(c.folder);
    const std::string error = loadError();
    // The message names the file that failed. In the missing_world case, that is the world file
    // the manifest points to, not the manifest.
    EXPECT_THAT(error, HasSubstr(std::string("No se pudo cargar el contenido (assets/content/python/") + c.file))
        << c.folder;
    EXPECT_THAT(error, HasSubstr(c.detail)) << c.folder;
  }
}

TEST_F(ContentLoading, RejectsWrongTypesInTheManifest) {
  const struct {
    const char* manifest;
    const char* detail;
  } cases[] = {
      {R"({"packId": "p", "name": "n", "language": "python", "worlds": "uno.json"})", "worlds: "},
      {R"({"packId": "p", "name": "n", "language": "python", "worlds": [3]})", "worlds[0]: "},
      {R"({"packId": 7, "name": "n", "language": "python"})", "packId: se esperaba un texto"},
      {R"({"packId": "p", "name": "n", "language": "python", "indentSize": 2.5})", "indentSize: "},
      {R"({"packId": "p", "name": "n", "language": "python", "indentSize": 99})", "indentSize: "},
      {R"({"packId": "p", "name": "n", "language": "python", "indentSize": 18446744073709551615})", "indentSize: "},
      {R"({"packId": "p", "name": "n", )", "no es JSON válido"},
  };
  for (const auto& c : cases) {
    Services::install(Services::ports());
    // Only the manifest exists. Every case fails on it before any world file would be read, and
    // the last case is cut-off JSON.
    assets->files = {{ContentLoader::kManifestPath, c.manifest}};
    EXPECT_THAT(loadError(), HasSubstr(c.detail)) << c.manifest;
  }
}

class SavedPrograms : public ServicesTest {
 protected:
  // Reads the stored list as a string. std::get throws if the value has another type, which fails
  // the test.
  std::string storedText() { return std::get<std::string>(prefs->values.at(SavedProgramKeeper::kKey)); }
  std::vector<std::string> names(const SavedProgramsResult& r) {
    std::vector<std::string> out;
    for (const auto& p : r.programs) out.push_back(p.name);
    return out;
  }
  // Keys holding set-aside texts.
  std::vector<std::string> asideKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : prefs->values)
      if (key.starts_with(SavedProgramKeeper::kSetAsidePrefix)) keys.push_back(key);
    return keys;
  }
};

// The text is compact JSON with keys in the order name, savedAt, blocks. The time comes from the
// fixture clock, 2026-02-03 12:00.
TEST_F(SavedPrograms, WithNothingStoredTheListIsEmptyAndASaveStoresOneProgram) {
  EXPECT_TRUE(SavedProgramKeeper::list().programs.empty());
  const SavedProgramsResult saved = SavedProgramKeeper::save("a", Json::array());
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.message, "");
  EXPECT_EQ(storedText(), R"([{"name":"a","savedAt":"2026-02-03T12:00:00.000","blocks":[]}])");
  EXPECT_THAT(names(SavedProgramKeeper::list()), ElementsAre("a"));
}

// Milliseconds always show as three digits. Microseconds add three more only when they are not
// zero. So 120000 µs writes ".120", 120250 writes ".120250" and 1 writes ".000001".
TEST_F(SavedPrograms, SavedAtCarriesMillisecondsAndMicrosecondsOnlyWhenNotZero) {
  using std::chrono::microseconds;
  const struct {
    long long micros;
    const char* text;
  } cases[] = {{0, "2026-02-03T07:05:09.000"}, {120000, "2026-02-03T07:05:09.120"},
               {120250, "2026-02-03T07:05:09.120250"}, {1, "2026-02-03T07:05:09.000001"}};
  for (const auto& c : cases) {
    // The extra 999 ns lies below a microsecond and never shows in the text.
    clock->time = localTime(2026, 2, 3, 7, 5, 9) + microseconds(c.micros) + std::chrono::nanoseconds(999);
    const SavedProgram p = SavedProgramKeeper::save("p", Json::array()).programs.at(0);
    EXPECT_EQ(p.toJson()["savedAt"], c.text);
    EXPECT_EQ(SavedProgram::fromJson(p.toJson()), p) << c.text;  // the text keeps the whole time
  }
}

// The second "a" replaces the first, takes the newer time and moves ahead of "A". "A" stays as a
// separate program.
TEST_F(SavedPrograms, SavingANameAgainReplacesItAndNamesAreCaseSensitive) {
  SavedProgramKeeper::save("a", Json::parse(R"([{"def": 1}])"));
  clock->time += std::chrono::minutes(1);
  SavedProgramKeeper::save("A", Json::array());
  clock->time += std::chrono::minutes(1);
  const SavedProgramsResult r = SavedProgramKeeper::save("a", Json::parse(R"([{"def": 2}])"));
  EXPECT_THAT(names(r), ElementsAre("a", "A"));
  EXPECT_EQ(r.programs[0].blocks, Json::parse(R"([{"def": 2}])"));
  EXPECT_EQ(r.programs[0].savedAt, localTime(2026, 2, 3, 12, 2));
  EXPECT_EQ(names(SavedProgramKeeper::list()), names(r));
}

// Missing or null blocks read as an empty array. Order follows savedAt only, not the names or the
// stored order. Listing readable text writes nothing.
TEST_F(SavedPrograms, ListsLatestFirstWhateverTheNamesAndTheStoredOrder) {
  prefs->values[SavedProgramKeeper::kKey] = std::string(R"([
    {"name": "b", "savedAt": "2026-01-05T10:00:00.000", "blocks": []},
    {"name": "c", "savedAt": "2026-01-07T09:00:00.000"},
    {"name": "a", "savedAt": "2026-01-06T23:59:59.999", "blocks": null},
    {"name": "z", "savedAt": "2026-01-07T13:30:00Z", "blocks": [{"x": 1}]}])");
  const SavedProgramsResult r = SavedProgramKeeper::list();
  EXPECT_THAT(names(r), ElementsAre("c", "z", "a", "b"));  // 13:30 UTC is 08:30 here
  EXPECT_EQ(r.programs[0].blocks, Json::array());
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(prefs->writes.empty());
}

// Removing a name that is not present still rewrites the key, with the same text.
TEST_F(SavedPrograms, RemoveTakesOnlyTheExactName) {
  SavedProgramKeeper::save("uno", Json::array());
  SavedProgramKeeper::save("Uno", Json::array());
  EXPECT_THAT(names(SavedProgramKeeper::remove("uno")), ElementsAre("Uno"));
  const std::string before = storedText();
  prefs->writes.clear();
  EXPECT_THAT(names(SavedProgramKeeper::remove("dos")), ElementsAre("Uno"));
  EXPECT_EQ(takeWrittenKeys(), Strings{SavedProgramKeeper::kKey});  // rewritten unchanged
  EXPECT_EQ(storedText(), before);
}

// The set-aside key is the prefix plus the clock's date and time, 20260203_120000. The main key is
// reset to "[]", so the next save starts clean.
TEST_F(SavedPrograms, UnreadableTextIsSetAsideWithANoticeAndSavingWorksAgain) {
  const std::string broken = "[{\"name\": \"a\", \"savedAt\": ";
  prefs->values[SavedProgramKeeper::kKey] = broken;
  const SavedProgramsResult listed = SavedProgramKeeper::list();
  EXPECT_TRUE(listed.ok);
  EXPECT_TRUE(listed.programs.empty());
  EXPECT_EQ(listed.message, kSavedProgramsSetAsideNotice);
  EXPECT_THAT(asideKeys(), ElementsAre("trevalin_saved_programs_apartado_20260203_120000"));
  EXPECT_EQ(prefs->values["trevalin_saved_programs_apartado_20260203_120000"], PreferenceValue(broken));
  EXPECT_EQ(storedText(), "[]");

  const SavedProgramsResult saved = SavedProgramKeeper::save("nuevo", Json::array());
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.message, "");
  EXPECT_THAT(names(saved), ElementsAre("nuevo"));
}

// Records with no name, a bad date or object blocks, and the bare 7, are all dropped. Whichever
// operation first meets the text sets the original aside once and writes back only the readable
// programs. After removing "bueno", nothing is left.
TEST_F(SavedPrograms, ReadableProgramsSurviveBesideUnreadableOnes) {
  const std::string mixed = R"([{"name": "bueno", "savedAt": "2026-01-05T10:00:00.000"},
    {"savedAt": "2026-01-05T10:00:00.000"}, {"name": "fecha", "savedAt": "ayer"}, 7,
    {"name": "bloques", "savedAt": "2026-01-05T10:00:00.000", "blocks": {}}])";
  const struct {
    const char* name;
    std::function<SavedProgramsResult()> run;
    Strings kept;
  } cases[] = {
      {"list", [] { return SavedProgramKeeper::list(); }, {"bueno"}},
      {"save", [] { return SavedProgramKeeper::save("otro", Json::array()); }, {"otro", "bueno"}},
      {"remove", [] { return SavedProgramKeeper::remove("bueno"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->values = {{SavedProgramKeeper::kKey, mixed}};
    const SavedProgramsResult r = c.run();
    EXPECT_EQ(names(r), c.kept);
    EXPECT_EQ(r.message, kSavedProgramsSetAsideNotice);
    ASSERT_EQ(asideKeys().size(), 1u);
    EXPECT_EQ(prefs->values[asideKeys()[0]], PreferenceValue(mixed));
    EXPECT_EQ(names(SavedProgramKeeper::list()), c.kept);  // read cleanly now
  }
}

// A value that is not a string is treated like unreadable text. It is set aside under its own
// type, then replaced by the new list.
TEST_F(SavedPrograms, AValueThatIsNotATextIsSetAsideNotOverwritten) {
  const PreferenceValue list = Strings{"[]", "no es un texto"};
  prefs->values[SavedProgramKeeper::kKey] = list;
  const SavedProgramsResult saved = SavedProgramKeeper::save("nuevo", Json::array());
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.message, kSavedProgramsSetAsideNotice);
  EXPECT_THAT(names(saved), ElementsAre("nuevo"));
  ASSERT_EQ(asideKeys().size(), 1u);
  EXPECT_EQ(prefs->values[asideKeys()[0]], list);  // kept with its own type
  EXPECT_THAT(names(SavedProgramKeeper::list()), ElementsAre("nuevo"));
}

// A name that cannot be written as UTF-8 JSON makes the save fail before the stored text changes.
TEST_F(SavedPrograms, ANameThatIsNotUtf8IsAFailedSaveAndTheListStays) {
  SavedProgramKeeper::save("a", Json::array());
  const std::string before = storedText();
  const SavedProgramsResult r = SavedProgramKeeper::save("b\xFF", Json::array());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kSavedProgramsWriteFailed);
  EXPECT_EQ(storedText(), before);
}

// The set-aside write fails, so the keeper gives up. The broken text is not overwritten, and it is
// reported with the unsafe notice.
TEST_F(SavedPrograms, NothingChangesWhenTheUnreadableTextCannotBeSetAside) {
  const std::string broken = "no es JSON";
  prefs->values[SavedProgramKeeper::kKey] = broken;
  prefs->failWrites = true;
  const SavedProgramsResult r = SavedProgramKeeper::save("a", Json::array());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kSavedProgramsUnsafeNotice);
  EXPECT_EQ(storedText(), broken);
}

TEST_F(SavedPrograms, AFailedWriteIsReportedNotPassedOffAsSaved) {
  prefs->failWrites = true;
  const SavedProgramsResult r = SavedProgramKeeper::save("a", Json::array());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kSavedProgramsWriteFailed);
}

// The stored list is filled to kMaxPrograms, 200 according to the message, all saved at the same
// clock time.
TEST_F(SavedPrograms, ANewNamePastTheCountIsRefusedAndEveryProgramStays) {
  Json list = Json::array();
  for (std::size_t i = 0; i < SavedProgramKeeper::kMaxPrograms; ++i)
    list.push_back(SavedProgram{"p" + std::to_string(i), clock->time, Json::array()}.toJson());
  prefs->values[SavedProgramKeeper::kKey] = list.dump();
  const std::string full = storedText();

  // A new name past the count is refused. The stored text stays byte for byte, and the result
  // still lists all 200 programs.
  const SavedProgramsResult refused = SavedProgramKeeper::save("uno más", Json::array());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "Ya tienes 200 programas guardados, que es el máximo: borra alguno para guardar otro.");
  EXPECT_EQ(refused.programs.size(), SavedProgramKeeper::kMaxPrograms);
  EXPECT_EQ(storedText(), full);

  // Replacing one keeps the count, and a removal makes room again.
  EXPECT_TRUE(SavedProgramKeeper::save("p7", Json::array({Json::array()})).ok);
  EXPECT_TRUE(SavedProgramKeeper::remove("p0").ok);
  EXPECT_TRUE(SavedProgramKeeper::save("uno más", Json::array()).ok);
  EXPECT_EQ(SavedProgramKeeper::list().programs.size(), SavedProgramKeeper::kMaxPrograms);
}

// The bound is on what the list takes in the preference file, where each quote of the stored
// text is escaped: a list of quote-heavy programs reaches it with half the text.
TEST_F(SavedPrograms, APastTheSizeAsTheFileHoldsItIsRefusedAndTheRestStays) {
  // 200 KiB of quote characters, which escaping doubles and then doubles again.
  const std::string quotes(200 * 1024, '"');
  const Json blocks = Json::array({quotes});  // stored as \" each: 400 KiB, 800 KiB in the file
  int saved = 0;
  SavedProgramsResult last;
  // Stops at the first refused save, so `saved` counts only the saves that succeeded. Two fit at
  // 1.6 MiB in the file; a third would need 2.4 MiB.
  for (; saved < 10; ++saved) {
    last = SavedProgramKeeper::save("p" + std::to_string(saved), blocks);
    if (!last.ok) break;
  }
  EXPECT_EQ(last.message, "Tus programas guardados ya ocupan los 2 MB que tienen: borra alguno para guardar este.");
  EXPECT_EQ(saved, 2) << "three take more than 2 MiB in the file, though only 1.2 MiB as text";
  EXPECT_EQ(last.programs.size(), 2u);
  EXPECT_EQ(SavedProgramKeeper::list().programs.size(), 2u);
  // Dumping the stored text as a JSON string escapes it the way the preference file does. So this
  // measures the file size against kMaxStoredBytes.
  EXPECT_LE(Json(storedText()).dump().size(), SavedProgramKeeper::kMaxStoredBytes);
  EXPECT_TRUE(SavedProgramKeeper::save("pequeño", Json::array()).ok) << "a small one still fits";
}

// Unknown keys such as "otra" are ignored, missing blocks become [], and ".5" is written back as
// ".500". Any record that is not an object, or that lacks a valid name, a real date and time, or
// array blocks, throws JsonReadError.
TEST(SavedProgramJson, ReadsTheRecordAndRefusesWhatItCannotRead) {
  const SavedProgram p =
      SavedProgram::fromJson(Json::parse(R"({"name": "x", "savedAt": "2026-02-03T07:05:09.5", "otra": 1})"));
  EXPECT_EQ(p.toJson().dump(), R"({"name":"x","savedAt":"2026-02-03T07:05:09.500","blocks":[]})");
  const char* bad[] = {
      R"([])",
      R"({"savedAt": "2026-02-03T07:05:09.000"})",
      R"({"name": 3, "savedAt": "2026-02-03T07:05:09.000"})",
      R"({"name": "x"})",
      R"({"name": "x", "savedAt": "2026-02-30T07:05:09.000"})",
      R"({"name": "x", "savedAt": "2026-02-03T24:00:00"})",
      R"({"name": "x", "savedAt": "3 de febrero"})",
      R"({"name": "x", "savedAt": "2026-02-03T07:05:09.000", "blocks": "[]"})",
  };
  for (const char* text : bad) EXPECT_THROW(SavedProgram::fromJson(Json::parse(text)), JsonReadError) << text;
}

TEST(IsoDateTime, ReadsTheFormsOfIso8601InLocalTimeOrTheirZone) {
  // POSIX TZ "COT5" names a zone five hours behind UTC; tzset applies it before the times are
  // built.
  setenv("TZ", "COT5", 1);
  tzset();
  const struct {
    const char* text;
    TimePoint time;
  } cases[] = {
      {"2026-02-03T07:05:09.000", localTime(2026, 2, 3, 7, 5, 9)},
      {"2026-02-03 07:05", localTime(2026, 2, 3, 7, 5)},
      {"2026-02-03", localTime(2026, 2, 3, 0)},
      {"2026-02-03T12:05:09Z", localTime(2026, 2, 3, 7, 5, 9)},
      {"2026-02-03T08:05:09+01:00", localTime(2026, 2, 3, 2, 5, 9)},
      {"2024-02-29T00:00:00.000", localTime(2024, 2, 29, 0)},
  };
  // "Z" means UTC, so 12:05 becomes 07:05 local. "+01:00" puts 08:05 at 07:05 UTC, which is 02:05
  // local. A bare date is local midnight, and 29 February is accepted in a leap year.
  for (const auto& c : cases) EXPECT_EQ(parseIsoDateTime(c.text), c.time) << c.text;
  // Each text breaks the form once: a one-digit month, a day missing from 2025, a trailing T,
  // minute 60, a trailing dot, an offset past 24 hours, or trailing text.
  for (const char* text : {"", "2026-2-3", "2025-02-29", "2026-02-03T", "2026-02-03T07:60", "2026-02-03T07:05:09.",
                           "2026-02-03T07:05:09+25:00", "2026-02-03T07:05:09 junk"})
    EXPECT_FALSE(parseIsoDateTime(text).has_value()) << text;
}

}  // namespace
}  // namespace trevalin::testing
