// A player who saves and imports programs until the saved programs are full: each bound says
// so in the window and keeps what was there, and after a restart on the real store everything
// earned and saved is still there, in a file the store reads back.
#include <filesystem>

#include "app/services/saved_program_keeper.h"
#include "app/workspace/program_files.h"
#include "journeys/journey_steps.h"
#include "workspace/workspace_fixture.h"

namespace trevalin::journeys {
namespace {

// The saved-programs text of `count` empty programs "p0", "p1", ..., as an earlier session
// would have left it.
std::string emptyPrograms(std::size_t count) {
  Json list = Json::array();
  for (std::size_t i = 0; i < count; ++i)
    list.push_back(SavedProgram{"p" + std::to_string(i), std::chrono::system_clock::now(), Json::array()}.toJson());
  return list.dump();
}

// The name dialog is up: replaces what it holds with `name` and saves.
void answerName(JourneyApp& app, const QString& name) {
  app.key(Qt::Key_A, Qt::ControlModifier);
  app.typeText(name);
  ASSERT_TRUE(app.tapText("Guardar"));
}

// What was earned before, and the file the store reads back, after a start on the real store.
void expectEverythingEarnedIsThere(const ConfigFolder& folder) {
  const std::uintmax_t size = std::filesystem::file_size(folder.preferenceFile());
  std::printf("preference file: %ju bytes\n", size);
  EXPECT_LT(size, plugins::JsonPreferenceStore::kMaxFileBytes);
  JourneyApp app(folder);
  EXPECT_EQ(app.preferences().health().setAside, platform::PreferenceSetAside::none);
  ASSERT_NO_FATAL_FAILURE(goHome(app));
  EXPECT_EQ(chipText(home(app)->xpChip()), "340");
  EXPECT_EQ(chipText(home(app)->gemsChip()), "75");
  const nlohmann::json kept = readPreferences(folder);
  EXPECT_EQ(kept.value("trevalin_keys", 0), 2);
  EXPECT_EQ(kept.value("trevalin_completed", nlohmann::json::array()), nlohmann::json::array({"m1_hola"}));
  const SavedProgramsResult saved = SavedProgramKeeper::list();
  EXPECT_EQ(saved.message, "");
  EXPECT_EQ(saved.programs.size(), SavedProgramKeeper::kMaxPrograms);
}

TEST(SavedProgramsAtTheirBounds, EachBoundIsToldInTheWindowAndARestartKeepsEverythingEarnedAndSaved) {
  ConfigFolder folder;
  nlohmann::json earned = returningPlayer();
  earned["trevalin_xp"] = 340;
  earned["trevalin_gems"] = 75;
  earned["trevalin_keys"] = 2;
  earned["trevalin_completed"] = {"m1_hola"};
  earned[SavedProgramKeeper::kKey] = emptyPrograms(SavedProgramKeeper::kMaxPrograms - 1);
  writePreferences(folder, earned);

  {
    // The last program that fits the count, then one past it.
    JourneyApp app(folder);
    goHome(app);
    openFreeMode(app);
    tapBlock(app, "print({0})");
    for (const QString name : {"el último", "uno más"}) {
      ASSERT_TRUE(app.tap(app.findToolTip("Guardar programa")));
      ASSERT_TRUE(app.waitUntil([&] { return app.shows("Guardar programa") && app.shows("Guardar"); }));
      answerName(app, name);
      ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Cancelar"); }));
    }
    ASSERT_TRUE(app.waitUntil([&] { return app.shows(QString::fromStdString(savedProgramsFullNotice())); }))
        << app.visibleTexts().join(" | ").toStdString();
    app.screenshot("saved-bounds-01-count");
  }
  expectEverythingEarnedIsThere(folder);

  const std::string bigFile = testing::programFileOfSize(kMaxProgramFileBytes);
  {
    // Programs at the bound of a file take the place of small ones until the room is full.
    JourneyApp app(folder);
    goHome(app);
    openFreeMode(app);
    const Json big = readProgramFile(bigFile)->blocks;
    SavedProgramsResult last;
    int replaced = 0;
    for (; replaced < 40 && last.ok; ++replaced) last = SavedProgramKeeper::save("p" + std::to_string(replaced), big);
    ASSERT_FALSE(last.ok) << "the room never filled";
    EXPECT_EQ(last.message, savedProgramsTooLargeNotice());
    EXPECT_GE(replaced, 5);

    // One more, imported in the window over a small one: the learner is told, nothing changes.
    const std::string before = readPreferences(folder).value(SavedProgramKeeper::kKey, "");
    app.fileDialogs().pickedFile = platform::PickedFile{"grande.trevalin.json", bigFile};
    ASSERT_TRUE(app.tap(app.findToolTip("Abrir programa guardado")));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Importar desde archivo"); }));
    ASSERT_TRUE(app.tapText("Importar desde archivo"));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Importar programa"); })) << app.visibleTexts().join(" | ").toStdString();
    answerName(app, "p150");
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Reemplazar"); }));
    ASSERT_TRUE(app.tapText("Reemplazar"));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows(QString::fromStdString(savedProgramsTooLargeNotice())); }))
        << app.visibleTexts().join(" | ").toStdString();
    app.screenshot("saved-bounds-02-full");
    EXPECT_EQ(readPreferences(folder).value(SavedProgramKeeper::kKey, ""), before);
  }
  expectEverythingEarnedIsThere(folder);
}

}  // namespace
}  // namespace trevalin::journeys
