// What stands under a still pointer stays there when the workspace screen changes around it:
// the bottom row keeps its height when the trash takes the place of "Limpiar", the console's
// view keeps its place when "ver código" comes into its header, and the palette's blocks keep
// theirs when the variables strip comes or goes above them. Under the game's theme, whose
// buttons set the heights.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include "app/screens/workspace/challenge_screen.h"
#include "app/theme.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/program/trash_target.h"
#include "tests/screens/shell_fixture.h"
#include "tests/widgets/shots.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

struct ThemedScreen {
  // Every field is given its value by its initializer before this body runs, so styleSheet,
  // styleName, font and palette hold the application's look from before applyTheme, and the
  // destructor puts those four back.
  explicit ThemedScreen(ChallengeScreenArgs args, QSize size = {900, 700}) {
    registerFonts(&assets);
    applyTheme(*qApp, buildTheme());
    // The screen gets the fake audio service plus the virtual clock driver and fake scheduler that
    // the fields own; the last argument is an empty callback.
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, scheduler},
                                               [] {});
    screen->resize(size);
    screen->show();
    screen->redrawNow();
    // Geometry is read only after settling, so every test measures the laid-out screen and not the
    // size it had right after show.
    settleLayout();
  }
  ~ThemedScreen() {
    // The screen is destroyed and ShellRoot flushed before the application's style, font and
    // palette are restored, so no test widget is alive when the look changes back.
    screen.reset();
    ShellRoot::flush();
    qApp->setStyleSheet(styleSheet);
    QApplication::setStyle(QStyleFactory::create(styleName));
    QApplication::setFont(font);
    QApplication::setPalette(palette);
  }
  void settleLayout() {
    // One pass can post new events, such as further layout requests, while it handles earlier
    // ones; three passes let those run too before a test reads any geometry.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void redraw() {
    screen->redrawNow();
    settleLayout();
  }
  // All blocks are appended to the state's placed list first; then the program view is told once
  // and the screen redrawn once.
  void place(std::vector<PlacedBlockPtr> blocks) {
    for (auto& b : blocks) screen->state().placed()->push_back(std::move(b));
    screen->programView()->programChanged();
    redraw();
  }
  // Looked up by object name, so this is null if no child is named "bottomRow".
  QWidget* bottomRow() const { return screen->findChild<QWidget*>("bottomRow"); }

  // What the screen was before the test, put back after it.
  QString styleSheet = qApp->styleSheet();
  QString styleName = QApplication::style()->name();
  QFont font = QApplication::font();
  QPalette palette = QApplication::palette();
  SourceAssetBundle assets;
  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::unique_ptr<ChallengeScreen> screen;
};

BlockDefPtr printDef() { return def("print({0})", 1, false, "salida"); }
BlockDefPtr assignDef() { return def("{0} = {1}", 2, false, "variables"); }

// One-block palette and a single solution line, enough to open the screen in challenge mode.
Challenge printChallenge() {
  Challenge c;
  c.id = "saludo";
  c.prompt = "Imprime hola.";
  c.palette = {printDef()};
  c.solution = {SolutionLine{"print({0})", {"'hola'"}, 0}};
  return c;
}

TEST(SteadyLayout, TheBottomRowKeepsItsHeightWhileTheTrashStandsInForLimpiar) {
  ChallengeScreenArgs free;
  free.palette = {printDef()};
  ChallengeScreenArgs challenge;
  challenge.challenge = printChallenge();
  challenge.palette = challenge.challenge->palette;
  ChallengeScreenArgs secret = challenge;
  secret.isSecretLevel = true;
  // Two sizes times three modes (free, challenge, secret level) give six screens, each built and
  // torn down inside one pass.
  for (const QSize size : {QSize(800, 600), QSize(1280, 800)})
  for (const ChallengeScreenArgs* args : {&free, &challenge, &secret}) {
    const std::string mode = args->challenge ? (args->isSecretLevel ? "secret" : "challenge") : "free";
    // For example the secret level at 1280 wide gives "bottom_row_secret_1280"; the name labels
    // the trace and the saved shots.
    const std::string name = "bottom_row_" + mode + "_" + std::to_string(size.width());
    SCOPED_TRACE(name);
    ThemedScreen f(*args, size);
    const PlacedBlockPtr first = block("print({0})", {"1"});
    f.place({first});
    QPushButton* clear = f.screen->rowButton(RowControlId::clearOrTrash);
    ASSERT_NE(clear, nullptr);
    // Height and program geometry are recorded while "Limpiar" still shows, as the reference for
    // both later states.
    const int rowHeight = f.bottomRow()->height();
    const QRect program = f.screen->programView()->geometry();
    // The clear button is never shorter than the trash, so the trash taking its place need not
    // make the row grow.
    EXPECT_GE(clear->height(), TrashTarget::kHeight);
    saveShotIfAsked(f.screen.get(), (name + "_limpiar").c_str());

    // Dragging the block already placed is what swaps the clear button for the trash target.
    f.screen->state()._startDrag(first);
    f.redraw();
    ASSERT_NE(f.screen->trashTarget(), nullptr);
    EXPECT_EQ(f.screen->trashTarget()->height(), TrashTarget::kHeight);
    EXPECT_EQ(f.bottomRow()->height(), rowHeight);
    EXPECT_EQ(f.screen->programView()->geometry(), program) << "the main area moved under the finger";
    saveShotIfAsked(f.screen.get(), (name + "_trash").c_str());

    // Ending the drag brings the clear button back, and the row must still have its first height.
    f.screen->state()._endDrag(first);
    f.redraw();
    EXPECT_EQ(f.bottomRow()->height(), rowHeight);
  }
}

TEST(SteadyLayout, TheConsolesViewStaysPutWhenTheLinkComesIntoItsHeader) {
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  ThemedScreen f(args);
  f.place({block("print({0})", {"'hola'"})});
  // The console is opened before the run, so the header is measured first without the link.
  f.screen->state()._toggleConsole();
  f.redraw();
  // The parent of the code view holds the console's views; its y is the place that must not move.
  QWidget* views = f.screen->codeView()->parentWidget();
  QWidget* link = f.screen->findChild<QWidget*>("consoleLink");
  ASSERT_NE(link, nullptr);
  ASSERT_FALSE(link->isVisible());
  const int top = views->y();

  f.screen->rowButton(RowControlId::run)->click();
  // Advances the virtual clock driver until the run goes idle, so the link comes from a finished
  // run.
  f.driver->runUntilIdle(50'000'000);
  f.redraw();
  ASSERT_TRUE(link->isVisible());
  EXPECT_EQ(views->y(), top);
  saveShotIfAsked(f.screen.get(), "console_header_with_link");
}

TEST(SteadyLayout, ThePalettesBlocksStayUnderAStillPointerWhenTheVariablesStripComesAndGoes) {
  ChallengeScreenArgs args;
  args.challenge = printChallenge();
  // The assignment block comes first, so the chip under the pointer is the assignment chip in
  // every state.
  args.challenge->palette = {assignDef(), printDef()};
  args.palette = args.challenge->palette;
  for (const QSize size : {QSize(900, 700), QSize(800, 600)}) {
    SCOPED_TRACE(size.height());
    ThemedScreen f(args, size);
    BlockPalette* palette = f.screen->blockPalette();
    ASSERT_EQ(palette->chips().size(), 2);
    // The pointer on the first block, where the palette's view shows it.
    QWidget* chip = palette->chips().front();
    const QPoint pointer = chip->mapToGlobal(chip->rect().center());
    QWidget* view = palette->findChild<QScrollArea*>("paletteScroll")->viewport();
    // The point must lie inside the scroll area's viewport, or the chip would not really be
    // visible under it.
    ASSERT_TRUE(view->rect().contains(view->mapFromGlobal(pointer)));
    QCursor::setPos(pointer);
    // Stops the test on a platform where setting the cursor position has no effect.
    ASSERT_EQ(QCursor::pos(), pointer);

    // Assigning to x makes the palette list the variable x, which brings the strip in above the
    // blocks.
    f.place({block("{0} = {1}", {"x", "1"})});
    ASSERT_EQ(palette->variableNames(), QStringList{"x"});
    // The chip is fetched again after each change rather than reusing the earlier pointer.
    chip = palette->chips().front();
    EXPECT_EQ(chip->mapToGlobal(chip->rect().center()), pointer);

    // Emptying the program removes the only variable, so the strip goes away again.
    f.screen->state().placed()->clear();
    f.screen->programView()->programChanged();
    f.redraw();
    ASSERT_TRUE(palette->variableNames().isEmpty());
    chip = palette->chips().front();
    EXPECT_EQ(chip->mapToGlobal(chip->rect().center()), pointer);
  }
}

// The narrow layout with the data panel's tall console leaves the palette little room: its
// header row stays whole, the workspace box gives up the height.
TEST(SteadyLayout, ThePalettesHeaderStaysWholeUnderATallConsole) {
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  // 759 wide is the narrow layout this header test is about.
  ThemedScreen f(args, QSize(759, 600));
  BlockPalette* palette = f.screen->blockPalette();
  QToolButton* data = palette->headerButton(HeaderButtonId::data);
  ASSERT_NE(data, nullptr);
  data->click();  // the data panel, in the console it shows
  f.redraw();
  // The button is looked up again after the redraw instead of reusing the pointer from before the
  // click.
  data = palette->headerButton(HeaderButtonId::data);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->isVisible());
  ASSERT_TRUE(f.screen->state().consoleVisible());
  // The button's rectangle in the palette's own coordinates; it fits only if the header row is
  // whole.
  const QRect inPalette(data->mapTo(palette, QPoint()), data->size());
  saveShotIfAsked(f.screen.get(), "palette_header_759x600");
  EXPECT_TRUE(palette->rect().contains(inPalette)) << "palette " << palette->height() << " high, button bottom at "
                                                   << inPalette.bottom();
}

}  // namespace
}  // namespace trevalin::testing
