// The workspace screen in a window: palette taps grow the program, a hole filled through its
// editor runs and prints in the terminal, a challenge's verdict turns the run button into
// "Continuar", and the main area switches layout at 760 logical pixels.
#include <gtest/gtest.h>

#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
// "{0} = {1}" whose value hole is a fixed choice of 1 or 2.
inline BlockDefPtr dropdownAssignDef() {
  auto d = std::make_shared<BlockDef>(*def("{0} = {1}", 2, false, "variables"));
  d->slots[1].options = {"1", "2"};
  d->slots[1].dropdown = true;
  return d;
}
}  // namespace trevalin::testing

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/screens/challenge_screen.h"
#include "app/widgets/block_palette.h"
#include "app/services/experience_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "app/widgets/overlays.h"
#include "app/widgets/data_panel.h"
#include "app/widgets/result_dialog.h"
#include "app/widgets/terminal_view.h"
#include "app/widgets/turtle_view_controls.h"
#include "tests/screens/shell_fixture.h"

namespace trevalin::testing {
namespace {

BlockDefPtr printDef() { return def("print({0})", 1, false, "salida"); }

struct ScreenFixture {
  explicit ScreenFixture(ChallengeScreenArgs args, int width = 900) {
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, scheduler},
                                               [this] { ++leaves; });
    screen->resize(width, 700);
    screen->show();
    screen->redrawNow();
  }
  ~ScreenFixture() {
    screen.reset();
    ShellRoot::flush();
  }
  ChallengeScreenState& state() { return screen->state(); }
  // Runs the screen's runs in virtual time until nothing is due (the run ended or waits).
  void settle() { driver->runUntilIdle(50'000'000); }

  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::unique_ptr<ChallengeScreen> screen;
  int leaves = 0;
};

ChallengeScreenArgs freeArgs(std::vector<BlockDefPtr> palette) {
  ChallengeScreenArgs args;
  args.palette = std::move(palette);
  args.title = "Modo libre";
  return args;
}

void typeIntoHole(ChallengeScreen& screen, HoleBox* hole, const QString& text) {
  click(hole);
  QLineEdit* field = screen.holeEditor();
  ASSERT_NE(field, nullptr);
  field->setText(text);
  Q_EMIT field->returnPressed();
}

TEST(ChallengeScreen, TappingPaletteBlocksAppendsThemAndDrawsTheirEmptyHoles) {
  ScreenFixture f(freeArgs({printDef(), def("for {0} in range({1}):", 2, false, "control")}));
  const QList<PaletteChip*> chips = f.screen->blockPalette()->chips();
  ASSERT_EQ(chips.size(), 2);
  EXPECT_TRUE(f.screen->holes().isEmpty());

  click(chips[1]);
  click(f.screen->blockPalette()->chips()[0]);
  ASSERT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.state().placed()->at(0)->def->templateText, "for {0} in range({1}):");
  // The tap only appends at the top level, never into the loop's body.
  EXPECT_TRUE(f.state().placed()->at(0)->children->empty());

  f.screen->redrawNow();
  const QList<HoleBox*> holes = f.screen->holes();
  ASSERT_EQ(holes.size(), 3);
  for (HoleBox* hole : holes) EXPECT_TRUE(hole->isEmpty());
  EXPECT_EQ(holes[2]->block(), f.state().placed()->at(1));
}

void dropPaletteBlock(ChallengeScreen& screen, int index, QPoint at) { screen.dropPaletteBlock(index, at); }

TEST(ChallengeScreen, APaletteBlockDroppedGoesToTheNearestSeamEvenInsideABody) {
  ScreenFixture f(freeArgs({printDef(), def("for {0} in range({1}):", 2, false, "control")}));
  f.state().placed()->push_back(PlacedBlock::create(f.state().args().palette[1]));
  f.state().placed()->push_back(PlacedBlock::create(f.state().args().palette[0]));
  f.screen->redrawNow();
  QWidget* canvas = f.screen->workspaceBox()->widget();
  // The loop's empty body has the one seam that starts right of the others.
  QWidget* bodySeam = nullptr;
  for (QWidget* seam : canvas->findChildren<QWidget*>("dropSeam"))
    if (!bodySeam || seam->mapTo(canvas, QPoint(0, 0)).x() > bodySeam->mapTo(canvas, QPoint(0, 0)).x()) bodySeam = seam;
  ASSERT_NE(bodySeam, nullptr);
  dropPaletteBlock(*f.screen, 0, bodySeam->mapTo(canvas, bodySeam->rect().center()) + QPoint(10, 0));
  ASSERT_EQ(f.state().placed()->size(), 2u);
  ASSERT_EQ(f.state().placed()->at(0)->children->size(), 1u);
  EXPECT_EQ(f.state().placed()->at(0)->children->at(0)->def, f.state().args().palette[0]);

  // Below everything: the end of the top level.
  f.screen->redrawNow();
  canvas = f.screen->workspaceBox()->widget();
  QWidget* bottom = nullptr;
  for (QWidget* seam : canvas->findChildren<QWidget*>("dropSeam"))
    if (!bottom || seam->mapTo(canvas, QPoint(0, 0)).y() > bottom->mapTo(canvas, QPoint(0, 0)).y()) bottom = seam;
  dropPaletteBlock(*f.screen, 1, bottom->mapTo(canvas, bottom->rect().center()) + QPoint(0, 30));
  ASSERT_EQ(f.state().placed()->size(), 3u);
  EXPECT_EQ(f.state().placed()->at(2)->def, f.state().args().palette[1]);
  // A payload that names no palette block changes nothing.
  EXPECT_FALSE(f.screen->dropPaletteBlock(7, QPoint(20, 20)));
  EXPECT_EQ(f.state().placed()->size(), 3u);
}

TEST(ChallengeScreen, AFilledHoleRunsAndTheTerminalShowsTheOutput) {
  ScreenFixture f(freeArgs({printDef()}));
  click(f.screen->blockPalette()->chips()[0]);
  f.screen->redrawNow();
  // An empty hole refuses the run.
  ASSERT_NE(f.screen->rowButton(RowControlId::run), nullptr);
  click(f.screen->rowButton(RowControlId::run));
  EXPECT_FALSE(f.state().session().running());
  EXPECT_TRUE(f.state().session().console().empty());

  typeIntoHole(*f.screen, f.screen->holes()[0], "'hola mundo'");
  EXPECT_EQ(f.screen->holeEditor(), nullptr);
  ASSERT_EQ(f.screen->holes().size(), 1);
  EXPECT_EQ(f.screen->holes()[0]->text(), "'hola mundo'");
  EXPECT_EQ(f.screen->codeView()->toPlainText(), "print('hola mundo')");

  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  EXPECT_FALSE(f.state().session().running());
  f.screen->redrawNow();
  EXPECT_EQ(consoleOf(f.state()), (std::vector<std::string>{"out:hola mundo", "info:— programa terminado —"}));
  EXPECT_TRUE(f.screen->consolePanel()->isVisible());
  EXPECT_TRUE(f.screen->terminal()->isVisible());

  // A blank answer empties the hole again instead of leaving an empty text.
  typeIntoHole(*f.screen, f.screen->holes()[0], "   ");
  EXPECT_TRUE(f.screen->holes()[0]->isEmpty());
  EXPECT_FALSE(f.state().placed()->at(0)->isComplete());
}

TEST(ChallengeScreen, ADropdownHoleOffersItsChoicesOnly) {
  ScreenFixture f(freeArgs({dropdownAssignDef()}));
  click(f.screen->blockPalette()->chips()[0]);
  f.screen->redrawNow();
  // The fixed choice starts with its first option and opens no text field.
  EXPECT_EQ(f.screen->holes()[1]->text(), "1");
  click(f.screen->holes()[1]);
  EXPECT_EQ(f.screen->holeEditor(), nullptr);
  QList<QPushButton*> options;
  for (QPushButton* b : f.screen->findChildren<QPushButton*>("holeOption"))
    if (b->isVisible()) options << b;
  ASSERT_EQ(options.size(), 2);
  click(options[1]);
  EXPECT_EQ(f.state().placed()->at(0)->renderedValue(1), "2");
}

TEST(ChallengeScreen, ASolvedChallengeTurnsTheRunButtonIntoContinuar) {
  Services::install({});  // empty stores, in memory
  ChallengeScreenArgs args;
  Challenge c;
  c.id = "c1";
  c.title = "Saluda";
  c.palette = {printDef()};
  c.solution = {SolutionLine{"print({0})", {"'hola'"}, 0}};
  args.challenge = c;
  args.palette = c.palette;
  args.title = c.title;
  ScreenFixture f(std::move(args));
  EXPECT_EQ(f.screen->rowButton(RowControlId::copyCode), nullptr);  // a challenge's row: clear and run

  click(f.screen->blockPalette()->chips()[0]);
  f.screen->redrawNow();
  typeIntoHole(*f.screen, f.screen->holes()[0], "'adiós'");
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  auto* dialog = f.screen->findChild<ResultDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "Aún no");
  click(dialog->button());
  EXPECT_FALSE(f.state().solved());
  ShellRoot::flush();

  typeIntoHole(*f.screen, f.screen->holes()[0], "'hola'");
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  dialog = f.screen->findChild<ResultDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->title(), "¡Correcto!");
  // The reward is in the stores as soon as the verdict shows.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 10);
  EXPECT_TRUE(ScoreKeeper::isCompleted("c1"));
  click(dialog->button());
  EXPECT_TRUE(f.state().solved());
  f.screen->redrawNow();
  ASSERT_NE(f.screen->rowButton(RowControlId::run), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::run)->text(), "Continuar");
  click(f.screen->rowButton(RowControlId::run));
  EXPECT_EQ(f.leaves, 1);
}

ChallengeScreenArgs challengeArgs(std::vector<BlockDefPtr> palette) {
  ChallengeScreenArgs args;
  Challenge c;
  c.id = "v1";
  c.title = "Vistas";
  c.palette = palette;
  args.challenge = c;
  args.palette = std::move(palette);
  args.title = c.title;
  return args;
}

TEST(ChallengeScreen, TheConsoleOpensOnTheViewThePalettesBlocksNeed) {
  const struct {
    const char* what;
    ChallengeScreenArgs args;
    ConsoleView view;
  } cases[] = {
      {"a drawing challenge", challengeArgs({def("{0} = Turtle()", 1, false, "tortuga"), printDef()}), ConsoleView::turtle},
      {"a chart challenge", challengeArgs({def("plot({0}, {1})", 2, false, "salida")}), ConsoleView::data},
      {"a plain challenge", challengeArgs({printDef()}), ConsoleView::code},
      {"free mode", freeArgs({def("{0} = Turtle()", 1, false, "tortuga")}), ConsoleView::code},
  };
  for (const auto& c : cases) {
    ScreenFixture f(c.args);
    f.state()._toggleConsole();
    f.screen->redrawNow();
    EXPECT_EQ(f.state()._consoleView(), c.view) << c.what;
    EXPECT_EQ(f.screen->turtleView()->isVisible(), c.view == ConsoleView::turtle) << c.what;
    EXPECT_EQ(f.screen->dataPanel()->isVisible(), c.view == ConsoleView::data) << c.what;
    EXPECT_EQ(f.screen->turtleResetButton()->isVisible(), c.view == ConsoleView::turtle) << c.what;
  }
}

TEST(ChallengeScreen, ReiniciarTortugaEmptiesTheCanvasAndItsRecordCount) {
  ScreenFixture f(challengeArgs({def("{0} = Turtle()", 1, false, "tortuga")}));
  f.state()._toggleConsole();
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->turtleResetButton()->toolTip(), "Reiniciar tortuga");
  auto turtle = std::make_shared<TurtleState>(0u);
  turtle->moveEdged(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free, 50);
  f.state().world()->turtles.push_back(turtle);
  f.state().world()->drawingRecords = 1;
  click(f.screen->turtleResetButton());
  f.screen->redrawNow();
  EXPECT_TRUE(f.state().world()->turtles.empty());
  EXPECT_EQ(f.state().world()->drawingRecords, 0);
}

TEST(ChallengeScreen, TheConsoleSitsBesideFromSevenHundredSixtyAndBelowTheProgramUnder) {
  for (const int width : {759, 760}) {
    SCOPED_TRACE(width);
    ScreenFixture f(freeArgs({printDef()}), width);
    click(f.screen->blockPalette()->terminalButton());
    ASSERT_TRUE(f.state().consoleVisible());
    const QRect program = f.screen->workspaceBox()->geometry();
    const QRect palette = f.screen->blockPalette()->geometry();
    const QRect console = f.screen->consolePanel()->geometry();
    EXPECT_TRUE(f.screen->consolePanel()->isVisible());
    EXPECT_EQ(f.screen->isWide(), width >= 760);
    if (width >= 760) {
      // Right of the program and palette column, 12 from the top and the right, full height.
      EXPECT_GE(console.left(), palette.right());
      EXPECT_EQ(console.top(), 12);
      EXPECT_EQ(console.right(), width - 12 - 1);
      EXPECT_EQ(palette.top(), program.bottom() + 1);
      EXPECT_GT(console.height(), program.height());
    } else {
      // Between the program and the palette, as wide as the window but for 12 each side.
      EXPECT_GT(console.top(), program.bottom());
      EXPECT_GT(palette.top(), console.bottom());
      EXPECT_EQ(console.left(), 12);
      EXPECT_EQ(console.width(), width - 24);
      EXPECT_EQ(program.width(), width);
    }
    // Hidden again, the column takes the whole width.
    click(f.screen->blockPalette()->terminalButton());
    EXPECT_FALSE(f.screen->consolePanel()->isVisible());
    EXPECT_EQ(f.screen->workspaceBox()->width(), width);
  }
}

TEST(BlockPalette, GroupsFollowTheFixedCategoryOrderThenTheRestByName) {
  const std::vector<BlockDefPtr> palette = {def("while {0}:", 1, false, "control"), def("print({0})", 1, false, "salida"),
                                            def("pass", 0, false, "general"),      def("t.forward({0})", 1, false, "tortuga"),
                                            def("{0} and {1}", 2, false, "booleano"), def("break", 0, false, "control")};
  ScreenFixture f(freeArgs(palette));
  EXPECT_EQ(f.screen->blockPalette()->groupLabels(), (QStringList{"Salida", "Control", "Booleano", "General"}));
  EXPECT_EQ(f.screen->blockPalette()->chips().size(), 5);
}

TEST(BlockPalette, TheVariablesStripFollowsTheProgram) {
  ScreenFixture f(freeArgs({def("{0} = {1}", 2, false, "variables")}));
  EXPECT_TRUE(f.screen->blockPalette()->variableNames().isEmpty());
  f.state().placed()->push_back(block("{0} = {1}", {"edad", "12"}));
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->blockPalette()->variableNames(), QStringList{"edad"});
}

}  // namespace
}  // namespace trevalin::testing
