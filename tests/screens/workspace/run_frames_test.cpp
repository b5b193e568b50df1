// Every frame the workspace screen draws while a run starts and ends, and when a boss's time
// runs out, shows the bottom row with its buttons and the palette with its chips: the change
// from stopped to running and back is drawn in one step, never as an empty row or palette.
// Taps and keys are real events; frames are the screen's own paints on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>

#include "app/screens/workspace/challenge_screen.h"
#include "app/services/service_ports.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/widgets/plain_label.h"
#include "tests/screens/shell_fixture.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

// Looks at the screen each time it is about to paint a frame and counts the frames that show
// the bottom row without a button or the palette without a chip.
class FrameWatch : public QObject {
 public:
  FrameWatch(ChallengeScreen& screen, QWidget* bottomRow) : screen_(screen), bottomRow_(bottomRow) {
    screen.installEventFilter(this);
  }
  int frames = 0;
  int emptyRows = 0;
  int emptyPalettes = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &screen_ && event->type() == QEvent::UpdateRequest) {
      ++frames;
      if (shownCount(bottomRow_->findChildren<QPushButton*>()) == 0) ++emptyRows;
      if (shownCount(screen_.blockPalette()->chips()) == 0) ++emptyPalettes;
    }
    return false;
  }

 private:
  template <typename List>
  static int shownCount(const List& widgets) {
    int shown = 0;
    for (QWidget* w : widgets) shown += w->isVisible() ? 1 : 0;
    return shown;
  }
  ChallengeScreen& screen_;
  QWidget* bottomRow_;
};

struct FramesScreen {
  explicit FramesScreen(ChallengeScreenArgs args) {
    ServicePorts ports;
    ports.assets = std::make_shared<SourceAssetBundle>();
    Services::install(ports);
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, scheduler}, [] {});
    screen->resize(1000, 700);
    screen->show();
    pump();
    watch = std::make_unique<FrameWatch>(*screen, screen->findChild<QWidget*>("bottomRow"));
  }
  ~FramesScreen() {
    watch.reset();
    screen.reset();
    ShellRoot::flush();
    Services::install({});
  }
  // The event loop turns until redraws, shows and paints are done. During a run a redraw
  // waits for its frame, a few milliseconds of real time: the loop turns until it came (the
  // deadline only catches one that never comes).
  void pump() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->redrawPending(); }, 10'000)) << "the redraw never came";
    for (int turn = 0; turn < 6; ++turn) QApplication::processEvents();
  }
  // A run goes as far as it can, and the screen draws what came of it.
  void settle() {
    driver->runUntilIdle(50'000'000);
    pump();
  }
  void place(std::vector<PlacedBlockPtr> blocks) {
    for (auto& b : blocks) screen->state().placed()->push_back(std::move(b));
    screen->programView()->programChanged();
    screen->redrawNow();
    pump();
  }
  void tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  QPushButton* run() { return screen->rowButton(RowControlId::run); }

  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::unique_ptr<ChallengeScreen> screen;
  std::unique_ptr<FrameWatch> watch;
};

BlockDefPtr printDef() { return def("print({0})", 1, false, "salida"); }
BlockDefPtr askDef() { return def("{0} = input({1})", 2, false, "entrada"); }

TEST(RunFrames, AFreeRunThatAsksShowsItsRowAndPaletteInEveryFrameAsItStartsAndEnds) {
  ChallengeScreenArgs args;
  args.palette = {printDef(), askDef()};
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  f.place({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n"})});
  QPointer<QPushButton> run = f.run();
  f.tap(run);
  f.settle();
  ASSERT_TRUE(f.screen->state().session().waitingForInput());
  // The run button stayed the same button, now "Ejecutando…", with "Pausar" beside it.
  EXPECT_EQ(f.run(), run.data());
  EXPECT_EQ(f.run()->text(), "Ejecutando…");
  ASSERT_NE(f.screen->rowButton(RowControlId::pauseResume), nullptr);
  EXPECT_TRUE(f.screen->rowButton(RowControlId::pauseResume)->isVisible());

  QLineEdit* answer = f.screen->inputField();
  ASSERT_NE(answer, nullptr);
  QTest::keyClicks(answer, "Ana");
  QTest::keyClick(answer, Qt::Key_Return);
  f.settle();
  EXPECT_FALSE(f.screen->state().session().running());
  EXPECT_EQ(f.run()->text(), "Ejecutar");
  EXPECT_EQ(f.screen->rowButton(RowControlId::pauseResume), nullptr);
  EXPECT_GT(f.watch->frames, 2);
  EXPECT_EQ(f.watch->emptyRows, 0);
  EXPECT_EQ(f.watch->emptyPalettes, 0);
}

TEST(RunFrames, AChallengeRunThroughItsVerdictAndABossTimeOutKeepTheRowAndPaletteInEveryFrame) {
  Challenge c;
  c.id = "jefe";
  c.title = "Jefe";
  c.palette = {printDef(), def("{0} = {1}", 2, false, "variables")};
  c.solution = {SolutionLine{"print({0})", {"\"hola\""}, 0}};
  c.boss = BossInfo{"Gólem", "🗿", "Rápido.", 30};
  ChallengeScreenArgs args;
  args.challenge = c;
  args.palette = c.palette;
  args.title = c.title;
  FramesScreen f(std::move(args));
  f.place({block("{0} = {1}", {"x", "1"}), block("print({0})", {"x"})});
  ASSERT_EQ(f.screen->blockPalette()->variableNames(), QStringList{"x"});

  f.tap(f.run());
  f.settle();
  auto* dialog = f.screen->findChild<ResultDialog*>();
  ASSERT_NE(dialog, nullptr);
  // A press within the double click that opened the dialog is swallowed: the tap comes after.
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->withinOpeningGesture(); }, 10'000));
  f.tap(dialog->button());
  f.pump();
  EXPECT_EQ(f.run()->text(), "Ejecutar");

  // Time runs out: the program goes, and with it the palette's variable strip.
  f.scheduler->advance(std::chrono::seconds(30));
  f.pump();
  EXPECT_TRUE(f.screen->state().placed()->empty());
  EXPECT_TRUE(f.screen->blockPalette()->variableNames().isEmpty());
  EXPECT_GT(f.watch->frames, 2);
  EXPECT_EQ(f.watch->emptyRows, 0);
  EXPECT_EQ(f.watch->emptyPalettes, 0);
}

TEST(RunFrames, APaletteRedrawnForANewVariableKeepsTheLearnersScrollPosition) {
  ChallengeScreenArgs args;
  for (int i = 0; i < 30; ++i) args.palette.push_back(def("paso" + std::to_string(i) + "({0})", 1, false, "control"));
  args.palette.push_back(def("{0} = {1}", 2, false, "variables"));
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  auto* scroll = f.screen->blockPalette()->findChild<QScrollArea*>("paletteScroll");
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 200);
  scroll->verticalScrollBar()->setValue(200);
  // A tap on the assignment, far down the palette, appends it: the variables strip comes in
  // once its hole names a variable, and the palette stays where the learner was.
  QList<PaletteChip*> chips = f.screen->blockPalette()->chips();
  PaletteChip* assign = *std::find_if(chips.begin(), chips.end(), [](PaletteChip* c) { return c->def()->templateText == "{0} = {1}"; });
  f.tap(assign);
  f.pump();
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 200);
  f.screen->state()._fillHole(f.screen->state().placed()->front(), 0, "total");
  f.pump();
  EXPECT_EQ(f.screen->blockPalette()->variableNames(), QStringList{"total"});
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 200);
  EXPECT_EQ(f.watch->emptyPalettes, 0);
}

TEST(RunFrames, TheMainAreaIsFilledFromTheFirstFrameAsTheBannersAboveItSettle) {
  Challenge c;
  c.id = "c";
  c.title = "Reto";
  c.prompt = "Py quiere saludar, pero solo habla con bloques. Usa el bloque print para mostrar un texto.";
  c.palette = {printDef()};
  ChallengeScreenArgs args;
  args.challenge = c;
  args.palette = c.palette;
  args.title = c.title;
  FramesScreen f(std::move(args));
  const QWidget* main = f.screen->blockPalette()->parentWidget();
  // The palette reaches down to the bottom row, whatever height the intro card settled at.
  EXPECT_EQ(f.screen->blockPalette()->geometry().bottom(), main->height() - 1);
  EXPECT_EQ(f.screen->workspaceBox()->geometry().top(), 0);
}


// The row's geometry: "Limpiar", 8 px, the icon buttons (text as tooltip), 4 px, and the run
// button over the rest of the row.
QRect rowPlace(FramesScreen& f, RowControlId id) {
  QPushButton* button = f.screen->rowButton(id);
  return button ? button->geometry() : QRect();
}

TEST(RunFrames, TheRowShowsIconsWithTheirTextAsTooltipsAndTheRunButtonTakesTheRest) {
  ChallengeScreenArgs args;
  args.palette = {printDef(), askDef()};
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  f.place({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n"})});
  const struct {
    RowControlId id;
    const char* tip;
  } icons[] = {{RowControlId::share, "Compartir con la comunidad"},
               {RowControlId::copyCode, "Copiar código"},
               {RowControlId::experiment, "Experimento"}};
  for (const auto& icon : icons) {
    QPushButton* button = f.screen->rowButton(icon.id);
    ASSERT_NE(button, nullptr) << icon.tip;
    EXPECT_TRUE(button->text().isEmpty()) << icon.tip;
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(icon.tip));
    EXPECT_FALSE(button->icon().isNull()) << icon.tip;
  }
  EXPECT_EQ(rowPlace(f, RowControlId::share).left() - rowPlace(f, RowControlId::clearOrTrash).right() - 1, 8);
  EXPECT_EQ(rowPlace(f, RowControlId::run).left() - rowPlace(f, RowControlId::experiment).right() - 1, 4);
  QWidget* row = f.screen->findChild<QWidget*>("bottomRow");
  EXPECT_EQ(row->width() - 12 - 1, rowPlace(f, RowControlId::run).right());
  EXPECT_FALSE(f.run()->icon().isNull());

  // Running: the pause icon comes in with its tooltip, and pressing it pauses the run.
  f.tap(f.run());
  f.settle();
  QPushButton* pause = f.screen->rowButton(RowControlId::pauseResume);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->toolTip(), "Pausar");
  EXPECT_EQ(f.run()->text(), "Ejecutando…");
  f.tap(pause);
  f.pump();
  EXPECT_TRUE(f.screen->state().session().paused());
  ASSERT_NE(f.screen->rowButton(RowControlId::pauseResume), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::pauseResume)->toolTip(), "Reanudar");
  ASSERT_NE(f.screen->rowButton(RowControlId::stepOnce), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::stepOnce)->toolTip(), "Avanzar una línea");
  EXPECT_EQ(rowPlace(f, RowControlId::run).left() - rowPlace(f, RowControlId::stepToNextChange).right() - 1, 4);

  // Squeezed to 90 px, the run button cuts its label with an ellipsis instead of clipping it.
  f.screen->resize(f.screen->width() - (f.run()->width() - 90), 700);
  f.pump();
  ASSERT_EQ(f.run()->width(), 90);
  const QString cut = f.run()->text();
  EXPECT_TRUE(cut.endsWith(QStringLiteral("…")) && cut.size() > 1 && cut != "Ejecutando…") << cut.toStdString();
  EXPECT_LE(f.run()->fontMetrics().horizontalAdvance(cut), 90 - 36 - f.run()->iconSize().width() - 8);
}

// "Pausar" held down while a slow turtle draws: every move redraws the screen between the
// press and the release, and the release still pauses the run, which then stands still.
TEST(RunFrames, PausarPressedWhileTheTurtleRedrawsTheScreenPausesOnRelease) {
  using std::chrono::milliseconds;
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  f.screen->state()._setStepDelayMs(300);
  f.screen->state()._showTurtleView(true);
  f.place({block("{0} = Turtle()", {"t"}),
           block("for {0} in range({1}):", {"i", "4"},
                 {block("{0}.{1}({2})", {"t", "forward", "100"}), block("{0}.{1}({2})", {"t", "right", "90"})})});
  f.tap(f.run());
  f.driver->advance(milliseconds(500));
  f.pump();
  QPointer<QPushButton> pause = f.screen->rowButton(RowControlId::pauseResume);
  ASSERT_TRUE(pause && pause->isVisible());
  QWindow* window = f.screen->windowHandle();
  const QPoint at = window->mapFromGlobal(pause->mapToGlobal(pause->rect().center()));
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  const int framesBefore = f.watch->frames;
  // While a run draws, the canvas paints on its own frame clock (at most 200 ms apart): each
  // move waits for the screen to draw it.
  for (int i = 0; i < 3; ++i) {
    const int drawn = f.watch->frames;
    f.driver->advance(milliseconds(300));
    f.screen->redrawNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.watch->frames > drawn; }, 10'000)) << "no frame after move " << i;
  }
  ASSERT_GT(f.watch->frames, framesBefore) << "the screen drew while the button was held";
  ASSERT_TRUE(f.screen->state().session().running());
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  f.pump();
  EXPECT_TRUE(f.screen->state().session().paused());
  const std::int64_t drawn = f.screen->state().world()->drawingRecords;
  f.driver->advance(std::chrono::seconds(10));
  f.pump();
  EXPECT_TRUE(f.screen->state().session().running());
  EXPECT_EQ(f.screen->state().world()->drawingRecords, drawn);
  ASSERT_NE(f.screen->rowButton(RowControlId::pauseResume), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::pauseResume)->toolTip(), "Reanudar");
}

TEST(RunFrames, TheRowHasNoPaddingAboveItAndTwelveAtItsSidesAndBelow) {
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  QWidget* row = f.screen->findChild<QWidget*>("bottomRow");
  const QRect run = rowPlace(f, RowControlId::run);
  EXPECT_EQ(run.top(), 0);
  EXPECT_EQ(row->height() - run.bottom() - 1, 12);
  EXPECT_EQ(rowPlace(f, RowControlId::clearOrTrash).left(), 12);
  // The palette above reaches down to the row.
  EXPECT_EQ(f.screen->blockPalette()->mapTo(f.screen.get(), QPoint(0, f.screen->blockPalette()->height())).y(),
            row->geometry().top());
}

// A narrow window cuts "Limpiar" and the palette's title with an ellipsis, never in the middle
// of a letter, and a wider one gives them back whole.
TEST(RunFrames, LimpiarAndThePaletteTitleEndInAnEllipsisWhenCut) {
  ChallengeScreenArgs args;
  args.palette = {printDef(), askDef()};
  args.title = "Modo libre";
  FramesScreen f(std::move(args));
  f.place({block("{0} = input({1})", {"n", "'¿nombre? '"})});
  // Paused while it waits, the row holds "Limpiar", six icons and the run button.
  f.tap(f.run());
  f.settle();
  f.tap(f.screen->rowButton(RowControlId::pauseResume));
  f.pump();
  ASSERT_NE(f.screen->rowButton(RowControlId::stepToNextChange), nullptr);
  auto* title = dynamic_cast<ElidedLabel*>(f.screen->blockPalette()->findChild<QLabel*>("paletteTitle"));
  ASSERT_NE(title, nullptr);

  // Narrower and narrower: the first cut of "Limpiar" keeps its first letters and an ellipsis.
  QPushButton* clear = f.screen->rowButton(RowControlId::clearOrTrash);
  ASSERT_NE(clear, nullptr);
  for (int width = 1000; width > 300 && clear->text() == "Limpiar"; width -= 5) {
    f.screen->resize(width, 700);
    f.pump();
  }
  const QString cut = clear->text();
  EXPECT_TRUE(cut.endsWith(QStringLiteral("…")) && cut.size() > 1) << cut.toStdString();
  EXPECT_TRUE(QStringLiteral("Limpiar").startsWith(cut.chopped(1))) << cut.toStdString();
  EXPECT_LE(clear->fontMetrics().horizontalAdvance(cut), clear->width() - 36 - clear->iconSize().width() - 8);
  // Wide enough for the palette's buttons but not its whole title.
  f.screen->resize(300, 700);
  f.pump();
  EXPECT_EQ(title->text(), "Paleta de bloques");
  EXPECT_TRUE(title->shownText().endsWith(QStringLiteral("…"))) << title->shownText().toStdString();
  EXPECT_LE(title->fontMetrics().horizontalAdvance(title->shownText()), title->width());

  f.screen->resize(1000, 700);
  f.pump();
  EXPECT_EQ(f.screen->rowButton(RowControlId::clearOrTrash)->text(), "Limpiar");
  EXPECT_EQ(title->shownText(), "Paleta de bloques");
}

TEST(RunFrames, AChallengesRowIsLimpiarThenTheRunButtonEightPixelsOn) {
  Challenge c;
  c.id = "hola";
  c.title = "Hola";
  c.palette = {printDef()};
  c.solution = {SolutionLine{"print({0})", {"\"hola\""}, 0}};
  ChallengeScreenArgs args;
  args.challenge = c;
  args.palette = c.palette;
  args.title = c.title;
  FramesScreen f(std::move(args));
  EXPECT_EQ(rowPlace(f, RowControlId::run).left() - rowPlace(f, RowControlId::clearOrTrash).right() - 1, 8);
  EXPECT_EQ(f.run()->text(), "Ejecutar");
  EXPECT_FALSE(f.run()->icon().isNull());
}

}  // namespace
}  // namespace trevalin::testing
