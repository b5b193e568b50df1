// The program's world in the workspace screen: "Experimento" opens the sweep dialog over the
// placed program and shows its progress and table; the palette's canvas buttons open the
// edge-mode sheet and save the canvas as PNG; the console panel's views take their narrow
// heights; a secret level wears the dark neon look. Everything is driven by pointer events on
// the widgets the learner sees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/console/console_lines_view.h"
#include "app/services/service_ports.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/overlays.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "tests/fakes/fake_host_ports.h"
#include "tests/screens/shell_fixture.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

struct Screen {
  explicit Screen(ChallengeScreenArgs args, int width = 900) {
    ServicePorts ports;
    ports.fileDialogs = dialogs;
    ports.clock = std::make_shared<fakes::FakeClock>();
    Services::install(ports);
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, scheduler},
                                               [] {});
    screen->resize(width, 700);
    screen->show();
    screen->redrawNow();
  }
  ~Screen() {
    screen.reset();
    ShellRoot::flush();
    Services::install({});
  }
  ChallengeScreenState& state() { return screen->state(); }
  void place(std::vector<PlacedBlockPtr> blocks) {
    for (auto& b : blocks) state().placed()->push_back(std::move(b));
    screen->programView()->programChanged();
    screen->redrawNow();
  }
  // Runs the screen's runs in virtual time until nothing is due.
  void settle() { driver->runUntilIdle(50'000'000); }
  QToolButton* header(HeaderButtonId id) { return screen->blockPalette()->headerButton(id); }
  // The notice the screen shows now, or an empty text.
  QString notice() const {
    const auto notices = screen->findChildren<Notice*>();
    return notices.isEmpty() ? QString() : notices.back()->text();
  }

  std::shared_ptr<fakes::FakeFileDialogs> dialogs = std::make_shared<fakes::FakeFileDialogs>();
  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::unique_ptr<ChallengeScreen> screen;
};

ChallengeScreenArgs freeArgs(std::vector<BlockDefPtr> palette = {def("print({0})", 1, false, "salida")}) {
  ChallengeScreenArgs args;
  args.palette = std::move(palette);
  args.title = "Modo libre";
  return args;
}

ChallengeScreenArgs drawingChallenge(bool secret = false) {
  ChallengeScreenArgs args;
  Challenge c;
  c.id = "t1";
  c.title = "Dibujos";
  c.palette = {def("{0} = Turtle()", 1, false, "tortuga"), def("print({0})", 1, false, "salida")};
  args.challenge = c;
  args.palette = c.palette;
  args.title = c.title;
  args.isSecretLevel = secret;
  return args;
}

// v = slider("p", 0, 10, 1); monitor("v", v)
std::vector<PlacedBlockPtr> sweepsP() {
  return {block("{0} = {1}", {"v", "slider('p', 0, 10, 1)"}), block("monitor({0}, {1})", {"'v'", "v"})};
}

void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The sheet open over the screen, when there is one.
TurtleWorldSheet* openSheet(ChallengeScreen& screen) {
  const auto sheets = screen.findChildren<TurtleWorldSheet*>();
  return sheets.isEmpty() ? nullptr : sheets.back();
}

TEST(WorkspaceExperiment, ExperimentoSweepsTheProgramWithProgressThenShowsTheTable) {
  Screen f(freeArgs());
  f.place(sweepsP());
  QPushButton* experiment = f.screen->rowButton(RowControlId::experiment);
  ASSERT_NE(experiment, nullptr);
  ASSERT_TRUE(experiment->isEnabled());
  click(experiment);
  ExperimentDialog* dialog = f.screen->experimentDialog();
  ASSERT_NE(dialog, nullptr);
  ExperimentPanel* panel = dialog->panelWidget();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->visiblePhase(), static_cast<int>(ExperimentPhase::form));

  QTest::keyClicks(panel->field(0), "p");
  click(panel->startButton());
  pump();
  EXPECT_EQ(panel->visiblePhase(), static_cast<int>(ExperimentPhase::running));
  EXPECT_EQ(panel->progressText(), "Corrida 0 de 15…");
  // Each short run gives way, so the dialog shows the count as it grows.
  while (panel->state()._done < 1 && f.driver->runNext()) {
  }
  pump();
  EXPECT_EQ(panel->progressText(), "Corrida 1 de 15…");
  f.driver->runUntilIdle();
  pump();
  EXPECT_EQ(panel->visiblePhase(), static_cast<int>(ExperimentPhase::results));
  EXPECT_EQ(panel->rowCountText(), "15 corridas");
  ASSERT_EQ(panel->table()->lines().size(), 15u);
  EXPECT_EQ(panel->table()->lines()[14][0], "10.0");
  EXPECT_EQ(panel->table()->headers().back(), "v");
  // The workspace's own run state was never touched.
  EXPECT_FALSE(f.state().session().running());

  // Its close button takes it away; the screen can open a new one.
  click(panel->closeButton());
  pump();
  ShellRoot::flush();
  EXPECT_EQ(f.screen->experimentDialog(), nullptr);
  click(f.screen->rowButton(RowControlId::experiment));
  EXPECT_NE(f.screen->experimentDialog(), nullptr);
}

TEST(WorkspaceExperiment, ClosingTheScreenMidSweepEndsTheSweep) {
  auto f = std::make_unique<Screen>(freeArgs());
  f->place(sweepsP());
  click(f->screen->rowButton(RowControlId::experiment));
  ExperimentPanel* panel = f->screen->experimentDialog()->panelWidget();
  QTest::keyClicks(panel->field(0), "p");
  click(panel->startButton());
  while (panel->state()._done < 2 && f->driver->runNext()) {
  }
  ASSERT_EQ(panel->state()._phase, ExperimentPhase::running);
  const auto driver = f->driver;
  f->screen.reset();
  ShellRoot::flush();
  // Nothing of the sweep is left to run (and nothing it calls is gone: the sanitizers watch).
  driver->runUntilIdle();
  EXPECT_FALSE(driver->runNext());
}

TEST(WorkspaceCanvas, TheEdgeModeSheetSetsBothAxesForTheNextRunAndTurnsTheGearGreen) {
  Screen f(drawingChallenge());
  f.state()._toggleConsole();
  f.screen->redrawNow();
  QToolButton* gear = f.header(HeaderButtonId::canvasSettings);
  ASSERT_NE(gear, nullptr);
  EXPECT_EQ(gear->toolTip(), "Configurar el lienzo");
  const QColor plain = gear->property("iconColor").value<QColor>();
  click(gear);
  TurtleWorldSheet* sheet = openSheet(*f.screen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::free)->isChecked());

  click(sheet->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::bounce));
  click(sheet->chip(EdgeAxis::vertical, TurtleWorldEdgeMode::wall));
  EXPECT_TRUE(sheet->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::bounce)->isChecked());
  EXPECT_FALSE(sheet->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::free)->isChecked());
  EXPECT_TRUE(sheet->chip(EdgeAxis::vertical, TurtleWorldEdgeMode::wall)->isChecked());
  EXPECT_EQ(sheet->description(EdgeAxis::horizontal), "rebota como una pelota, sin cruzar el borde");
  EXPECT_EQ(sheet->description(EdgeAxis::vertical), "se queda pegada al borde, sin cruzarlo");
  EXPECT_EQ(f.state().session().edgeModeX(), TurtleWorldEdgeMode::bounce);
  EXPECT_EQ(f.state().session().edgeModeY(), TurtleWorldEdgeMode::wall);
  ShellRoot::flush();
  QToolButton* greenGear = f.header(HeaderButtonId::canvasSettings);
  ASSERT_NE(greenGear, nullptr);
  EXPECT_NE(greenGear->property("iconColor").value<QColor>(), plain);

  // A sheet opened again shows the modes as they stand.
  click(greenGear);
  TurtleWorldSheet* again = openSheet(*f.screen);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->mode(EdgeAxis::horizontal), TurtleWorldEdgeMode::bounce);
  EXPECT_EQ(again->mode(EdgeAxis::vertical), TurtleWorldEdgeMode::wall);
}

class WorkspaceCanvasImage : public ::testing::Test {
 protected:
  void SetUp() override {
    f.state()._toggleConsole();
    f.screen->redrawNow();
    auto t = std::make_shared<TurtleState>(0u);
    t->setVisible(false);
    t->setColorHex(0xFFFF0000);
    t->setPenWidth(4);
    t->moveEdged(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free, 100);
    f.state().world()->turtles.push_back(t);
    f.screen->redrawNow();
    path = std::filesystem::temp_directory_path() / "trevalin_workspace_canvas_test.png";
    std::filesystem::remove(path);
  }
  void TearDown() override { std::filesystem::remove(path); }

  Screen f{drawingChallenge()};
  std::filesystem::path path;
};

TEST_F(WorkspaceCanvasImage, SavesWhatTheCanvasShowsAsAPng) {
  f.dialogs->savePath = path.string();
  click(f.header(HeaderButtonId::canvasImage));
  ASSERT_EQ(f.dialogs->saveRequests.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(f.dialogs->saveRequests[0].second).startsWith("trevalin_lienzo_"));
  EXPECT_TRUE(QString::fromStdString(f.dialogs->saveRequests[0].second).endsWith(".png"));
  EXPECT_EQ(f.notice(), QString::fromStdString("Guardado: " + path.string()));
  QImage saved(QString::fromStdString(path.string()), "PNG");
  ASSERT_FALSE(saved.isNull());
  const QSize canvas = f.screen->turtleView()->size();
  EXPECT_EQ(saved.size(), canvas * 2);
  // The segment goes up from the centre: red above it, white beside it.
  const QPoint centre(canvas.width(), canvas.height());
  const int up = static_cast<int>(50.0 * std::min(canvas.width(), canvas.height()) / 320 * 2);
  EXPECT_EQ(saved.pixel(centre - QPoint(0, up)), 0xFFFF0000u);
  EXPECT_EQ(saved.pixel(centre - QPoint(up, up)), 0xFFFFFFFFu);
}

TEST_F(WorkspaceCanvasImage, AFailedWriteSaysSoAndAHiddenConsoleSavesNothing) {
  f.dialogs->savePath = (path.parent_path() / "no_such_folder_for_trevalin" / "x.png").string();
  click(f.header(HeaderButtonId::canvasImage));
  ASSERT_EQ(f.dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(f.notice(), QString::fromStdString("No se pudo guardar el archivo. La carpeta «" +
                                               (path.parent_path() / "no_such_folder_for_trevalin").string() +
                                               "» no existe."));

  click(f.screen->blockPalette()->terminalButton());
  ASSERT_FALSE(f.screen->consolePanel()->isVisible());
  QToolButton* image = f.header(HeaderButtonId::canvasImage);
  ASSERT_NE(image, nullptr);  // the turtle view stays chosen
  click(image);
  EXPECT_EQ(f.dialogs->saveRequests.size(), 1u);
}

TEST(WorkspaceConsoleLayout, NarrowWorldViewsTakeTheirHeightsAndWideOnesFillThePanel) {
  const struct {
    const char* what;
    ConsoleView view;
    int height;
  } cases[] = {
      {"turtle canvas", ConsoleView::turtle, ChallengeScreen::kNarrowCanvasHeight},
      {"data panel", ConsoleView::data, ChallengeScreen::kNarrowDataHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen f(freeArgs({def("{0} = Turtle()", 1, false, "tortuga"), def("plot({0}, {1})", 2, false, "datos")}), 759);
    click(f.screen->blockPalette()->terminalButton());
    if (c.view == ConsoleView::turtle) click(f.header(HeaderButtonId::turtle));
    if (c.view == ConsoleView::data) click(f.header(HeaderButtonId::data));
    if (c.view == ConsoleView::terminal) f.state()._toggleTerminal();
    f.screen->redrawNow();
    ASSERT_EQ(f.state()._consoleView(), c.view);
    QWidget* shown = c.view == ConsoleView::turtle ? static_cast<QWidget*>(f.screen->turtleView())
                                                   : static_cast<QWidget*>(f.screen->dataPanel());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->height(), c.height);
    // The workspace and the palette keep the rest of the height.
    const QRect panel = f.screen->consolePanel()->geometry();
    EXPECT_GT(f.screen->blockPalette()->geometry().top(), panel.bottom());
    EXPECT_GT(panel.top(), f.screen->workspaceBox()->geometry().bottom());

    f.screen->resize(900, 700);
    f.screen->redrawNow();
    EXPECT_GT(shown->height(), c.height + 150);
  }
}

// Narrow, the terminal and the code view are as tall as what they show, up to 180 and 120 px;
// whatever they leave goes to the workspace and the palette.
TEST(WorkspaceConsoleLayout, NarrowTerminalAndCodeViewsTakeTheirTextsHeightUpToTheirLimits) {
  Screen f(freeArgs(), 700);
  click(f.screen->blockPalette()->terminalButton());
  f.screen->redrawNow();
  QWidget* code = f.screen->codeView();
  ASSERT_TRUE(code->isVisible());
  // "# Arrastra bloques al lienzo…" is one line.
  const int oneLine = code->height();
  EXPECT_GT(oneLine, 10);
  EXPECT_LT(oneLine, ChallengeScreen::kNarrowCodeHeight / 2);
  const int programWithOneLine = f.screen->workspaceBox()->height();

  std::vector<PlacedBlockPtr> many;
  for (int i = 0; i < 30; ++i) many.push_back(block("print({0})", {std::to_string(i)}));
  f.place(std::move(many));
  EXPECT_EQ(code->height(), ChallengeScreen::kNarrowCodeHeight);
  EXPECT_LT(f.screen->workspaceBox()->height(), programWithOneLine);

  // The terminal after a short run: two lines and the end line, short of its limit.
  f.state()._clearWorkspace();
  f.place({block("print({0})", {"'a'"}), block("print({0})", {"'b'"})});
  f.state()._runFree();
  f.settle();
  f.screen->redrawNow();
  QWidget* terminal = f.screen->terminal();
  ASSERT_TRUE(terminal->isVisible());
  ASSERT_EQ(f.state().session().console().size(), 3u);
  EXPECT_LT(terminal->height(), ChallengeScreen::kNarrowTerminalHeight / 2);
  EXPECT_GE(terminal->height(), 3 * f.screen->consoleLines()->lineHeight());
  // Many lines: 180 and no more, scrolled to the newest.
  f.state()._clearWorkspace();
  f.place({block("for {0} in range({1}):", {"i", "40"}, {block("print({0})", {"i"})})});
  f.state()._runFree();
  f.settle();
  f.screen->redrawNow();
  EXPECT_EQ(terminal->height(), ChallengeScreen::kNarrowTerminalHeight);
  EXPECT_TRUE(f.screen->consoleLines()->followsBottom());
}

TEST(WorkspaceConsoleLayout, ARunsLinesLeaveThePaletteAsItWasUntilTheProgramChanges) {
  Screen f(freeArgs({def("print({0})", 1, false, "salida"), def("{0} = {1}", 2, false, "variables")}));
  f.place({block("for {0} in range({1}):", {"i", "300"}, {block("print({0})", {"i"})})});
  click(f.screen->blockPalette()->terminalButton());
  ASSERT_FALSE(f.screen->blockPalette()->chips().isEmpty());
  QPointer<PaletteChip> chip = f.screen->blockPalette()->chips().front();
  f.state()._runFree();
  while (f.state().session().running()) {
    f.driver->runNext();
    pump();
  }
  ShellRoot::flush();
  EXPECT_EQ(f.state().session().console().size(), 301u);
  EXPECT_FALSE(chip.isNull());  // the same chip: never rebuilt for a line
  // A program change shows at once, whichever way it came in.
  f.state().placed()->push_back(block("{0} = {1}", {"total", "0"}));
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->blockPalette()->variableNames(), (QStringList{"i", "total"}));
}

TEST(WorkspaceShell, ASecretLevelWearsTheNeonAppBarAndANightWorkspace) {
  Screen secret(drawingChallenge(true));
  Screen plain(drawingChallenge(false));
  for (Screen* f : {&secret, &plain}) {
    QImage bar = f->screen->appBar()->grab().toImage();
    const bool isSecret = f == &secret;
    EXPECT_EQ(bar.pixelColor(bar.width() / 2, 2) == QColor(0xFF0B0E1A), isSecret);
    QImage box = f->screen->workspaceBox()->grab().toImage();
    // Inside the border, below the empty program's caption.
    EXPECT_EQ(box.pixelColor(40, box.height() - 30) == QColor(0xFF141B2E), isSecret);
  }
}

}  // namespace
}  // namespace trevalin::testing
