// The workspace screen in a window: palette taps grow the program, a hole filled through its
// editor runs and prints in the terminal, a challenge's verdict turns the run button into
// "Continuar", and the main area switches layout at 760 logical pixels. The program is one
// painted view: tests find its holes through the view's layout and tap them with the mouse.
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
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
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
#include "app/widgets/turtle_view_controls.h"
#include "app/widgets/console_lines_view.h"
#include "app/widgets/program_view.h"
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
  // Puts `blocks` in as the program, as a loaded program comes in (the view hears of it).
  void place(std::vector<PlacedBlockPtr> blocks) {
    for (auto& b : blocks) state().placed()->push_back(std::move(b));
    screen->programView()->programChanged();
    screen->redrawNow();
  }
  std::uint64_t layouts() const { return screen->programView()->programLayout().buildCount(); }
  int sfxPlays(Sfx sfx) const {
    int plays = 0;
    for (auto* player : players->playersFor(sfxAsset(sfx))) plays += player->resumes;
    return plays;
  }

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

// A hole as the program view draws it: where (in the view's coordinates) and its text (null
// while empty).
struct DrawnHole {
  PlacedBlockPtr block;
  std::size_t hole = 0;
  QRect rect;
  QString text;
  bool isEmpty() const { return text.isNull(); }
};

// The whole holes of the program as drawn, top to bottom and left to right.
std::vector<DrawnHole> holesOf(const ChallengeScreen& screen) {
  const ProgramView& view = *screen.programView();
  const ProgramLayout& layout = view.programLayout();
  std::vector<DrawnHole> out;
  for (const ProgramLayout::Hole& hole : layout.holes()) {
    if (hole.part) continue;
    DrawnHole drawn{hole.block, hole.hole, QRect(view.fromProgram(hole.rect.topLeft()), hole.rect.size()), {}};
    // A filled hole's text is the label drawn inside its box.
    bool filled = false;
    for (const ProgramLayout::Item& item : layout.items())
      if (item.kind == ProgramLayout::Item::Kind::hole && item.rect == hole.rect) filled = !item.empty;
    if (filled) {
      drawn.text = QStringLiteral("");
      for (const ProgramLayout::Item& item : layout.items())
        if (item.kind == ProgramLayout::Item::Kind::label && item.label && hole.rect.contains(item.rect))
          drawn.text = item.label->text.text();
    }
    out.push_back(drawn);
  }
  std::stable_sort(out.begin(), out.end(), [](const DrawnHole& a, const DrawnHole& b) {
    return a.rect.y() != b.rect.y() ? a.rect.y() < b.rect.y() : a.rect.x() < b.rect.x();
  });
  return out;
}

// A press and release on the hole, through the view's viewport as a pointer gives them.
void tapHole(ChallengeScreen& screen, const DrawnHole& hole) {
  ProgramView& view = *screen.programView();
  const QPoint at = view.viewport()->mapFrom(&view, hole.rect.center());
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
}

void typeIntoHole(ChallengeScreen& screen, const DrawnHole& hole, const QString& text) {
  tapHole(screen, hole);
  QLineEdit* field = screen.holeEditor();
  ASSERT_NE(field, nullptr);
  field->setText(text);
  Q_EMIT field->returnPressed();
}

// A palette block (its index) dropped at `at` of the program view, as a drag from the palette
// delivers it.
bool dropPaletteBlock(ChallengeScreen& screen, int index, QPoint at) {
  ProgramView& view = *screen.programView();
  QMimeData mime;
  mime.setData(kPaletteBlockMime, QByteArray::number(index));
  const QPointF point = view.viewport()->mapFrom(&view, at);
  QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(view.viewport(), &enter);
  QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(view.viewport(), &drop);
  return drop.isAccepted();
}

TEST(ChallengeScreen, TappingPaletteBlocksAppendsThemAndDrawsTheirEmptyHoles) {
  ScreenFixture f(freeArgs({printDef(), def("for {0} in range({1}):", 2, false, "control")}));
  const QList<PaletteChip*> chips = f.screen->blockPalette()->chips();
  ASSERT_EQ(chips.size(), 2);
  EXPECT_TRUE(holesOf(*f.screen).empty());

  click(chips[1]);
  click(f.screen->blockPalette()->chips()[0]);
  ASSERT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.state().placed()->at(0)->def->templateText, "for {0} in range({1}):");
  // The tap only appends at the top level, never into the loop's body.
  EXPECT_TRUE(f.state().placed()->at(0)->children->empty());

  f.screen->redrawNow();
  const std::vector<DrawnHole> holes = holesOf(*f.screen);
  ASSERT_EQ(holes.size(), 3u);
  for (const DrawnHole& hole : holes) EXPECT_TRUE(hole.isEmpty());
  EXPECT_EQ(holes[2].block, f.state().placed()->at(1));
}

TEST(ChallengeScreen, APaletteBlockDroppedGoesToTheNearestSeamEvenInsideABody) {
  ScreenFixture f(freeArgs({printDef(), def("for {0} in range({1}):", 2, false, "control")}));
  f.state()._appendAtEnd(f.state().args().palette[1]);
  f.state()._appendAtEnd(f.state().args().palette[0]);
  f.screen->redrawNow();
  const ProgramView& view = *f.screen->programView();
  // The loop's empty body has the one seam that starts right of the others.
  const ProgramLayout::Seam* bodySeam = nullptr;
  for (const ProgramLayout::Seam& seam : view.programLayout().seams())
    if (!bodySeam || seam.rect.x() > bodySeam->rect.x()) bodySeam = &seam;
  ASSERT_NE(bodySeam, nullptr);
  ASSERT_TRUE(dropPaletteBlock(*f.screen, 0, view.fromProgram(bodySeam->rect.topLeft() + QPoint(10, bodySeam->rect.height() / 2))));
  ASSERT_EQ(f.state().placed()->size(), 2u);
  ASSERT_EQ(f.state().placed()->at(0)->children->size(), 1u);
  EXPECT_EQ(f.state().placed()->at(0)->children->at(0)->def, f.state().args().palette[0]);

  // Below everything: the end of the top level.
  const ProgramLayout::Seam* bottom = nullptr;
  for (const ProgramLayout::Seam& seam : view.programLayout().seams())
    if (!bottom || seam.rect.y() > bottom->rect.y()) bottom = &seam;
  ASSERT_NE(bottom, nullptr);
  dropPaletteBlock(*f.screen, 1, view.fromProgram(bottom->rect.center() + QPoint(0, 30)));
  ASSERT_EQ(f.state().placed()->size(), 3u);
  EXPECT_EQ(f.state().placed()->at(2)->def, f.state().args().palette[1]);
  // A payload that names no palette block changes nothing.
  dropPaletteBlock(*f.screen, 7, QPoint(20, 20));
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

  typeIntoHole(*f.screen, holesOf(*f.screen).at(0), "'hola mundo'");
  EXPECT_EQ(f.screen->holeEditor(), nullptr);
  ASSERT_EQ(holesOf(*f.screen).size(), 1u);
  EXPECT_EQ(holesOf(*f.screen)[0].text, "'hola mundo'");
  EXPECT_EQ(f.screen->codeView()->toPlainText(), "print('hola mundo')");

  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  EXPECT_FALSE(f.state().session().running());
  f.screen->redrawNow();
  EXPECT_EQ(consoleOf(f.state()), (std::vector<std::string>{"out:hola mundo", "info:— programa terminado —"}));
  EXPECT_TRUE(f.screen->consolePanel()->isVisible());
  EXPECT_TRUE(f.screen->terminal()->isVisible());
  EXPECT_TRUE(f.screen->consoleLines()->isVisible());
  EXPECT_EQ(f.screen->consoleLines()->wrappedRowCount(), 2u);

  // An empty answer fills the hole with an empty text, which counts as filled.
  typeIntoHole(*f.screen, holesOf(*f.screen).at(0), "");
  EXPECT_TRUE(f.state().placed()->at(0)->isComplete());
  EXPECT_EQ(f.screen->codeView()->toPlainText(), "print()");
}

TEST(ChallengeScreen, ADropdownHoleOffersItsChoicesOnly) {
  ScreenFixture f(freeArgs({dropdownAssignDef()}));
  click(f.screen->blockPalette()->chips()[0]);
  f.screen->redrawNow();
  // The fixed choice starts with its first option and opens no text field.
  ASSERT_EQ(holesOf(*f.screen).size(), 2u);
  EXPECT_EQ(holesOf(*f.screen)[1].text, "1");
  tapHole(*f.screen, holesOf(*f.screen)[1]);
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
  typeIntoHole(*f.screen, holesOf(*f.screen).at(0), "'adiós'");
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  auto* dialog = f.screen->findChild<ResultDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "Aún no");
  click(dialog->button());
  EXPECT_FALSE(f.state().solved());
  ShellRoot::flush();

  typeIntoHole(*f.screen, holesOf(*f.screen).at(0), "'hola'");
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

TEST(ChallengeScreen, ConsoleLinesAndRunStepsRepaintButNeverLayTheProgramOutAgain) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("for {0} in range({1}):", {"i", "40"}, {block("print({0})", {"i"})})});
  const std::uint64_t before = f.layouts();

  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  QCoreApplication::processEvents();
  f.screen->redrawNow();
  ASSERT_EQ(f.state().session().console().size(), 41u);
  EXPECT_EQ(f.screen->consoleLines()->wrappedRowCount(), 41u);
  EXPECT_EQ(f.layouts(), before);

  // An edit lays out once: the loop now runs long enough to be paused.
  typeIntoHole(*f.screen, holesOf(*f.screen).at(1), "1000000");
  QCoreApplication::processEvents();
  EXPECT_EQ(f.layouts(), before + 1);

  // Paused and stepped: the marker follows the session's block, without a layout.
  f.state()._runFree();
  f.driver->runNext();
  f.state()._pauseRun();
  f.settle();
  ASSERT_TRUE(f.state().session().paused());
  for (int i = 0; i < 3; ++i) {
    f.state()._stepOnce();
    f.settle();
    QCoreApplication::processEvents();
    ASSERT_NE(f.state().session().stepBlock(), nullptr);
    EXPECT_EQ(f.screen->programView()->stepBlock(), f.state().session().stepBlock());
  }
  EXPECT_EQ(f.layouts(), before + 1);
}

TEST(ChallengeScreen, ATapWhosePressAndReleaseStraddleConsoleLinesStillOpensTheHoleEditor) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n"})});
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  f.screen->redrawNow();
  QLineEdit* answer = f.screen->inputField();
  ASSERT_NE(answer, nullptr);
  ASSERT_TRUE(answer->isVisible());

  // Press on the print's hole, the run prints while the finger is down, then let go.
  const DrawnHole hole = holesOf(*f.screen).at(2);
  ASSERT_EQ(hole.block, f.state().placed()->at(1));
  ProgramView& view = *f.screen->programView();
  const QPoint at = view.viewport()->mapFrom(&view, hole.rect.center());
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
  answer->setText("Ana");
  Q_EMIT answer->returnPressed();
  f.settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(consoleOf(f.state()), (std::vector<std::string>{"echo:> Ana", "out:Ana", "info:— programa terminado —"}));
  EXPECT_EQ(f.screen->inputField(), nullptr);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);

  QLineEdit* editor = f.screen->holeEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "n");
}

TEST(ChallengeScreen, ADraggedBlockMovesOnASeamAndGoesOnTheTrashThatStandsInForLimpiar) {
  ScreenFixture f(freeArgs({printDef()}));
  const PlacedBlockPtr first = block("print({0})", {"1"});
  const PlacedBlockPtr second = block("print({0})", {"2"});
  f.place({first, second});
  ProgramView& view = *f.screen->programView();
  QWidget* vp = view.viewport();
  const auto grip = [&](const PlacedBlockPtr& b) {
    const QRect r = view.blockRect(b.get());
    return vp->mapFrom(&view, QPoint(r.left() + 6, r.center().y()));
  };
  const auto longPress = [&](QPoint from) {
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::qWait(ProgramView::kLongPressMs + 80);
  };

  // The second block onto the seam above the first.
  const QPoint from = grip(second);
  longPress(from);
  ASSERT_TRUE(view.isDragging());
  EXPECT_EQ(f.state().editor().draggingBlock(), second);
  EXPECT_EQ(f.sfxPlays(Sfx::despegar), 1);
  const QRect top = view.blockRect(first.get());
  const QPoint to = vp->mapFrom(&view, QPoint(top.left() + 30, top.top() - 2));
  QTest::mouseMove(vp, (from + to) / 2);
  QTest::mouseMove(vp, to);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  ASSERT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.state().placed()->at(0), second);
  EXPECT_EQ(f.sfxPlays(Sfx::unir), 1);
  EXPECT_EQ(f.state().editor().draggingBlock(), nullptr);

  // While a block is dragged, "Limpiar" is the trash; the block let go on it is gone.
  const QPoint grab = grip(first);
  longPress(grab);
  QPushButton* trash = f.screen->rowButton(RowControlId::clearOrTrash);
  ASSERT_NE(trash, nullptr);
  EXPECT_NE(trash->text(), "Limpiar");
  const QPoint onTrash = vp->mapFromGlobal(trash->mapToGlobal(trash->rect().center()));
  QTest::mouseMove(vp, (grab + onTrash) / 2);
  QTest::mouseMove(vp, onTrash);
  EXPECT_TRUE(trash->property("hovering").toBool());
  QTest::mouseRelease(vp, Qt::LeftButton, {}, onTrash);
  ASSERT_EQ(f.state().placed()->size(), 1u);
  EXPECT_EQ(f.state().placed()->at(0), second);
  EXPECT_EQ(f.sfxPlays(Sfx::eliminar), 1);
  ASSERT_NE(f.screen->rowButton(RowControlId::clearOrTrash), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::clearOrTrash)->text(), "Limpiar");
  EXPECT_EQ(view.programLayout().blocks().size(), 1u);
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
