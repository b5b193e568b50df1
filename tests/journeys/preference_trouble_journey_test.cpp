// Journeys on a disk that refuses: the real store on a full disk (the kernel's answer
// injected into its writes) and a preference file that cannot be read. The learner is told,
// in the window, and plays on.
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// The full-disk notice the window must show, and show only once.
const QString kDiskFull = "No se puede guardar tu progreso: el disco está lleno.";

TEST(PreferenceTrouble, AWinOnAFullDiskIsToldOnceAndTheGameGoesOn) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  openFirstChallenge(app);
  int writesRefused = 0;
  // Installed after the challenge opens, so the earlier writes succeed. From here on every write
  // is counted and fails with ENOSPC, the error a full disk gives.
  app.preferences().writeBytes = [&writesRefused](int, const char*, std::size_t) -> ssize_t {
    ++writesRefused;
    errno = ENOSPC;
    return -1;
  };

  writePrint(app, "\"¡Hola, Zentoria!\"");
  run(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("¡Correcto!"); })) << app.visibleTexts().join(" | ").toStdString();
  ASSERT_TRUE(app.waitUntil([&] { return app.shows(kDiskFull); })) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_GT(writesRefused, 1) << "the win writes several keys";
  EXPECT_EQ(app.visibleTexts().count(kDiskFull), 1);
  app.screenshot("disk-full-01-win");
  app.window()->resize(800, 600);
  app.pump(100);
  app.screenshot("disk-full-02-win-800x600");
  // Restores the standard size before the verdict is answered.
  app.window()->resize(JourneyApp::kWidth, JourneyApp::kHeight);

  ASSERT_TRUE(app.tapText("Aceptar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Continuar"); }));
  ASSERT_TRUE(app.tapText("Continuar"));
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
  // The game keeps the 10 XP in memory while the file still holds 0.
  EXPECT_EQ(chipText(home(app)->xpChip()), "10") << "the game goes on with what was earned";
  EXPECT_EQ(readPreferences(folder).value("trevalin_xp", 0), 0);
  // A failed write must leave no ".tmp" file beside the preference file.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.preferenceFile()) += ".tmp"));
}

TEST(PreferenceTrouble, AnUnreadableFileIsSetAsideAndTheStartSaysWhere) {
  ConfigFolder folder;
  // The file is written by hand as JSON cut off before its end, so it cannot parse.
  std::ofstream(folder.preferenceFile()) << "{\"trevalin_xp\": 12,";
  JourneyApp app(folder);
  const QString told = app.textStartingWith("Tus preferencias no se podían leer; se guardaron aparte en ");
  ASSERT_FALSE(told.isEmpty()) << app.visibleTexts().join(" | ").toStdString();
  // The start message must name the set-aside path, and that file must exist.
  EXPECT_TRUE(told.contains(QString::fromStdString(app.preferences().setAside().string()))) << told.toStdString();
  EXPECT_TRUE(std::filesystem::exists(app.preferences().setAside()));
  app.screenshot("set-aside-01-start");
  app.window()->resize(800, 600);
  app.pump(100);
  app.screenshot("set-aside-02-start-800x600");
}

}  // namespace
}  // namespace trevalin::journeys
