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
#include <QCursor>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/engine/code_engine.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/program/block_palette.h"
#include "app/services/experience_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "app/widgets/overlays.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/panel_icons.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "app/widgets/console/console_lines_view.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/program/trash_target.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/program/workspace_box.h"
#include "tests/screens/shell_fixture.h"
#include "tests/widgets/code_signs.h"
#include "tests/widgets/shots.h"
#include "tests/widgets/drag_lists.h"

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
  // While a run goes, the screen's redraw and the console's frame each wait a few milliseconds
  // of real time after the last one: the loop turns until both came (the deadline only
  // catches one that never comes).
  void frame() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->redrawPending() && !screen->consoleLines()->framePending(); },
                                10'000))
        << "the screen never drew";
  }
  // Puts `blocks` in as the program, as a loaded program comes in (the view hears of it).
  void place(std::vector<PlacedBlockPtr> blocks) {
    for (auto& b : blocks) state().placed()->push_back(std::move(b));
    screen->programView()->programChanged();
    screen->redrawNow();
  }
  // Places `blocks`, presses "Ejecutar" and runs until input() waits: the console's input row.
  QLineEdit* runUntilInput(std::vector<PlacedBlockPtr> blocks) {
    place(std::move(blocks));
    click(screen->rowButton(RowControlId::run));
    settle();
    screen->redrawNow();
    return screen->inputField();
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

// The overlay of type T that is open over the screen, if there is one.
template <typename T>
T* openOverlay(const ChallengeScreen& screen) {
  for (T* overlay : screen.findChildren<T*>())
    if (overlay->isVisible() && !overlay->answered()) return overlay;
  return nullptr;
}

QPushButton* rowOf(QWidget* overlay, const QString& text) {
  if (!overlay) return nullptr;
  for (QPushButton* b : overlay->findChildren<QPushButton*>())
    if (b->text() == text && b->isVisible()) return b;
  return nullptr;
}

// The texts of the picker sheet's rows, top to bottom.
QStringList sheetRows(BottomSheet* sheet) {
  QStringList out;
  for (QPushButton* b : sheet->content()->findChildren<QPushButton*>()) out << b->text();
  return out;
}

// The typing dialog reached from the hole's picker sheet.
ModalDialog* openTypingDialog(ChallengeScreen& screen, const DrawnHole& hole) {
  tapHole(screen, hole);
  QPushButton* typing = rowOf(openOverlay<BottomSheet>(screen), "Escribirlo yo");
  EXPECT_NE(typing, nullptr);
  if (!typing) return nullptr;
  QTest::mouseClick(typing, Qt::LeftButton);
  ModalDialog* dialog = openOverlay<ModalDialog>(screen);
  EXPECT_NE(dialog, nullptr);
  return dialog;
}

QLineEdit* typedField(ModalDialog* dialog) { return dialog ? dialog->findChild<QLineEdit*>("typedValue") : nullptr; }

// Tap, "Escribirlo yo", the text typed over what the field held, "Listo".
void typeIntoHole(ChallengeScreen& screen, const DrawnHole& hole, const QString& text) {
  ModalDialog* dialog = openTypingDialog(screen, hole);
  QLineEdit* field = typedField(dialog);
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  // QTest types ASCII keys only; other letters arrive as an input method would put them.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) QTest::keyClick(field, c.toLatin1());
    else field->insert(QString(c));
  }
  QTest::mouseClick(dialog->button("Listo"), Qt::LeftButton);
  EXPECT_EQ(openOverlay<ModalDialog>(screen), nullptr);
}

// A chip pulled out of the palette and let go at `at` (in the program view's coordinates).
// Past the drag distance the program view holds the pointer, so the moves and the release go
// to it as the platform routes them; `midway` runs while the chip is carried. A redraw draws
// the palette anew, so the chip is found (by `chipOf`) once the palette has settled.
void dragChip(ChallengeScreen& screen, const std::function<QWidget*()>& chipOf, QPoint at,
              const std::function<void()>& midway = {}, const std::function<void()>& overTarget = {}) {
  for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  QWidget* chip = chipOf();
  ASSERT_NE(chip, nullptr);
  ASSERT_TRUE(chip->isVisible());
  ProgramView& view = *screen.programView();
  const QPoint start = chip->rect().center();
  QTest::mousePress(chip, Qt::LeftButton, {}, start);
  QTest::mouseMove(chip, start + QPoint(30, 0));
  ASSERT_TRUE(view.isDragging());
  ASSERT_EQ(QWidget::mouseGrabber(), view.viewport());
  const QPoint startGlobal = chip->mapToGlobal(start);  // `midway` may rebuild the chip
  if (midway) midway();
  QWidget* grabber = QWidget::mouseGrabber();
  ASSERT_NE(grabber, nullptr);
  const QPoint to = grabber->mapFrom(&view, at);
  QTest::mouseMove(grabber, (grabber->mapFromGlobal(startGlobal) + to) / 2);
  QTest::mouseMove(grabber, to);
  if (overTarget) overTarget();
  QTest::mouseRelease(grabber, Qt::LeftButton, {}, to);
  EXPECT_FALSE(view.isDragging());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The redraw the drop asked for.
  QApplication::processEvents();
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

TEST(ChallengeScreen, APaletteChipDraggedGoesToTheNearestSeamEvenInsideABody) {
  ScreenFixture f(freeArgs({printDef(), def("for {0} in range({1}):", 2, false, "control")}));
  f.state()._appendAtEnd(f.state().args().palette[1]);
  f.state()._appendAtEnd(f.state().args().palette[0]);
  f.screen->redrawNow();
  const int joins = f.sfxPlays(Sfx::unir);
  const ProgramView& view = *f.screen->programView();
  // The loop's empty body has the one seam that starts right of the others.
  const ProgramLayout::Seam* bodySeam = nullptr;
  for (const ProgramLayout::Seam& seam : view.programLayout().seams())
    if (!bodySeam || seam.rect.x() > bodySeam->rect.x()) bodySeam = &seam;
  ASSERT_NE(bodySeam, nullptr);
  const QPoint inBody = view.fromProgram(bodySeam->rect.topLeft() + QPoint(10, bodySeam->rect.height() / 2));
  BlockPalette& palette = *f.screen->blockPalette();
  const auto chip = [&](int i) { return [&palette, i]() -> QWidget* { return palette.chips().value(i); }; };
  dragChip(*f.screen, chip(0), inBody, [&] {
    // The chip stays behind faded; over the body the empty-body hint lights up.
    EXPECT_DOUBLE_EQ(palette.chips()[0]->shownOpacity(), DragChip::kLeftBehindOpacity);
    QTest::mouseMove(QWidget::mouseGrabber(), view.viewport()->mapFrom(&view, inBody));
    EXPECT_EQ(view.dropTarget().kind, ProgramView::DropTarget::Kind::seam);
    EXPECT_EQ(view.dropTarget().list, f.state().placed()->at(0)->children);
    // No trash for a palette block: the first control is still "Limpiar".
    EXPECT_EQ(f.screen->trashTarget(), nullptr);
    if (!qEnvironmentVariableIsEmpty("TREVALIN_SHOT_DIR")) {
      // The platform's own moves come from where it thinks the pointer is.
      QCursor::setPos(view.mapToGlobal(inBody));
      QTest::qWait(ProgramView::kSeamGrowMs + 60);
      saveShotIfAsked(f.screen.get(), "palette_chip_over_body");
    }
  });
  ASSERT_EQ(f.state().placed()->size(), 2u);
  ASSERT_EQ(f.state().placed()->at(0)->children->size(), 1u);
  EXPECT_EQ(f.state().placed()->at(0)->children->at(0)->def, f.state().args().palette[0]);
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 1);
  EXPECT_DOUBLE_EQ(palette.chips()[0]->shownOpacity(), 1.0);

  // Below everything: the end of the top level.
  const ProgramLayout::Seam* bottom = nullptr;
  for (const ProgramLayout::Seam& seam : view.programLayout().seams())
    if (!bottom || seam.rect.y() > bottom->rect.y()) bottom = &seam;
  ASSERT_NE(bottom, nullptr);
  dragChip(*f.screen, chip(1), view.fromProgram(bottom->rect.center() + QPoint(0, 30)));
  ASSERT_EQ(f.state().placed()->size(), 3u);
  EXPECT_EQ(f.state().placed()->at(2)->def, f.state().args().palette[1]);
  // Let go outside the program (over the palette): nothing changes.
  const QPoint overPalette = view.mapFrom(f.screen.get(), f.screen->blockPalette()->geometry().center() +
                                                              f.screen->blockPalette()->parentWidget()->pos());
  dragChip(*f.screen, chip(0), overPalette);
  EXPECT_EQ(f.state().placed()->size(), 3u);
}

// Through the window, as the platform delivers the pointer: the press goes to the chip under
// it, and once the drag starts the program view's hold routes the moves and the release to it,
// even after the chip that took the press was drawn anew.
TEST(ChallengeScreen, AChipDraggedThroughTheWindowLandsWhereThePointerLetsGo) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("print({0})", {"1"})});
  for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  BlockPalette& palette = *f.screen->blockPalette();
  ProgramView& view = *f.screen->programView();
  QWidget* chip = palette.chips().value(0);
  ASSERT_NE(chip, nullptr);
  // The chip may lie below the palette's fold: scroll it into sight first.
  if (auto* scroll = palette.findChild<QScrollArea*>("paletteScroll")) scroll->ensureWidgetVisible(chip);
  QApplication::processEvents();
  QWindow* window = f.screen->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint from = chip->mapTo(f.screen.get(), chip->rect().center());
  QWidget* under = f.screen->childAt(from);
  ASSERT_TRUE(under == chip || chip->isAncestorOf(under));
  const QRect first = view.blockRect(f.state().placed()->at(0).get());
  const QPoint to = view.mapTo(f.screen.get(), QPoint(first.left() + 30, first.bottom() + 10));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, from + QPoint(0, -30));
  ASSERT_TRUE(view.isDragging());
  // A redraw draws the palette anew under the pointer: the chip that took the press is gone.
  f.screen->redrawNow();
  ShellRoot::flush();
  QTest::mouseMove(window, (from + to) / 2);
  QTest::mouseMove(window, to);
  EXPECT_EQ(view.dropTarget().kind, ProgramView::DropTarget::Kind::seam);
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
  EXPECT_FALSE(view.isDragging());
  ASSERT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.state().placed()->at(1)->def, f.state().args().palette[0]);
}

TEST(ChallengeScreen, AChipDraggedWhileAProgramRunsLandsEvenWhenThePaletteIsRebuiltUnderIt) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("{0} = input({1})", {"n", "'¿nombre? '"})});
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  ASSERT_TRUE(f.state().session().waitingForInput());
  const ProgramView& view = *f.screen->programView();
  const QRect first = view.blockRect(f.state().placed()->at(0).get());
  BlockPalette& palette = *f.screen->blockPalette();
  dragChip(*f.screen, [&]() -> QWidget* { return palette.chips().value(0); }, QPoint(first.left() + 30, first.bottom() + 10), [&] {
    // A console line and a redraw arrive mid-drag: the palette draws its chips anew.
    f.screen->redrawNow();
    ShellRoot::flush();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isDragging());
  });
  ASSERT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.state().placed()->at(1)->def, f.state().args().palette[0]);
  EXPECT_TRUE(f.state().session().running());  // the run goes on meanwhile
}

TEST(ChallengeScreen, StripChipsGoIntoTheHolesThatTakeThem) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("{0} = {1}", {"edad", "12"}), block("print({0})", {""})});
  const PlacedBlockPtr assign = f.state().placed()->at(0);
  const PlacedBlockPtr print = f.state().placed()->at(1);
  print->values[0] = std::monostate{};
  f.screen->programView()->programChanged();
  f.screen->redrawNow();
  BlockPalette& palette = *f.screen->blockPalette();
  ProgramView& view = *f.screen->programView();
  // Each drop redraws the palette: chips are looked up afresh.
  const auto variableChip = [&]() -> QWidget* { return palette.findChild<VariableChip*>(); };
  ASSERT_NE(variableChip(), nullptr);
  ASSERT_EQ(palette.findChild<VariableChip*>()->name(), "edad");
  ASSERT_FALSE(palette.reporterChips().isEmpty());
  const BlockDefPtr reporter = palette.reporterChips()[0]->def();
  const auto reporterChip = [&]() -> QWidget* {
    for (ReporterChip* chip : palette.reporterChips())
      if (chip->def() == reporter) return chip;
    return nullptr;
  };
  const auto holeAt = [&](const PlacedBlockPtr& b, std::size_t n) {
    for (const DrawnHole& h : holesOf(*f.screen))
      if (h.block == b && h.hole == n) return h.rect.center();
    ADD_FAILURE() << "no hole " << n;
    return QPoint();
  };
  const auto hoverKind = [&](QPoint at) {
    QTest::mouseMove(QWidget::mouseGrabber(), view.viewport()->mapFrom(&view, at));
    return view.dropTarget().kind;
  };
  using Kind = ProgramView::DropTarget::Kind;
  const int joins = f.sfxPlays(Sfx::unir);

  // A reporter is refused by the name hole of "edad = 12": the seam nearest the pointer grows
  // instead, as under any payload, and letting go there makes no statement of it.
  dragChip(*f.screen, reporterChip, holeAt(assign, 0), [&] { EXPECT_EQ(hoverKind(holeAt(assign, 0)), Kind::seam); });
  EXPECT_EQ(assign->renderedValue(0), "edad");
  // A variable over a seam: the seam grows, nothing is placed, no sound.
  const QRect below = view.blockRect(print.get());
  const QPoint seam(below.left() + 20, below.bottom() + 12);
  dragChip(*f.screen, variableChip, seam, [&] { EXPECT_EQ(hoverKind(seam), Kind::seam); });
  EXPECT_EQ(f.state().placed()->size(), 2u);
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins);

  // The variable into the print's empty hole becomes a variable chip.
  dragChip(*f.screen, variableChip, holeAt(print, 0), [&] {
    EXPECT_EQ(hoverKind(holeAt(print, 0)), Kind::hole);
    saveShotIfAsked(f.screen.get(), "variable_chip_over_hole");
  });
  const auto* chip = std::get_if<PlacedBlockPtr>(&print->values[0]);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ((*chip)->def->category, "referencia");
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->codeView()->toPlainText(), "edad = 12\nprint(edad)");
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 1);

  // That hole is full now and refuses the reporter; the assignment's value hole takes it.
  const PlacedBlockPtr nested = *chip;
  dragChip(*f.screen, reporterChip, holeAt(print, 0), [&] { EXPECT_EQ(hoverKind(holeAt(print, 0)), Kind::seam); });
  EXPECT_EQ(std::get<PlacedBlockPtr>(print->values[0]), nested);
  dragChip(*f.screen, reporterChip, holeAt(assign, 1));
  const auto* placedReporter = std::get_if<PlacedBlockPtr>(&assign->values[1]);
  ASSERT_NE(placedReporter, nullptr);
  EXPECT_EQ((*placedReporter)->def, reporter);
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 2);
}

TEST(ChallengeScreen, AReporterOrAVariableOverTheProgramLightsTheEmptyProgramAndAnEmptyBodyAndPlacesNothing) {
  for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    ScreenFixture f(freeArgs({printDef()}), size.width());
    f.screen->resize(size);
    f.screen->redrawNow();
    BlockPalette& palette = *f.screen->blockPalette();
    ProgramView& view = *f.screen->programView();
    ASSERT_FALSE(palette.reporterChips().isEmpty());
    const auto reporterChip = [&]() -> QWidget* { return palette.reporterChips().value(0); };
    const QPoint middle = view.rect().center();
    dragChip(*f.screen, reporterChip, middle, {}, [&] {
      EXPECT_EQ(view.dropTarget().kind, ProgramView::DropTarget::Kind::seam);
      EXPECT_EQ(view.dropTarget().list, f.state().placed());
      // "Suelta aquí" in the accent's frame.
      EXPECT_TRUE(QTest::qWaitFor([&] { return view.emptyZoneLight() == 1.0; }, 5000));
      saveShotIfAsked(f.screen.get(), size.width() == 1280 ? "reporter_over_empty_program_1280x800"
                                                            : "reporter_over_empty_program_800x600");
    });
    EXPECT_TRUE(f.state().placed()->empty());
    EXPECT_EQ(f.sfxPlays(Sfx::unir), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.emptyZoneLight() == 0.0; }, 5000));
  }

  // A variable over the empty body of a loop: the body's hint stands for the seam there.
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("{0} = {1}", {"edad", "12"}), block("while {0}:", {"True"})});
  const PlacedBlockPtr loop = f.state().placed()->at(1);
  ProgramView& view = *f.screen->programView();
  const QRect header = view.blockRect(loop.get());
  const auto variableChip = [&]() -> QWidget* { return f.screen->blockPalette()->findChild<VariableChip*>(); };
  dragChip(*f.screen, variableChip, QPoint(header.left() + 60, header.bottom() + 12), {}, [&] {
    EXPECT_EQ(view.dropTarget().kind, ProgramView::DropTarget::Kind::seam);
    EXPECT_EQ(view.dropTarget().list, loop->children);
  });
  EXPECT_TRUE(loop->children->empty());
  EXPECT_EQ(f.state().placed()->size(), 2u);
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

TEST(ChallengeScreen, AFixedChoiceHoleOpensItsMenuAndOnlyAnotherOptionCounts) {
  ScreenFixture f(freeArgs({dropdownAssignDef()}));
  click(f.screen->blockPalette()->chips()[0]);
  f.screen->redrawNow();
  // A new block's fixed choice shows its first option.
  ASSERT_EQ(holesOf(*f.screen).size(), 2u);
  EXPECT_EQ(holesOf(*f.screen)[1].text, "1");
  const int joins = f.sfxPlays(Sfx::unir);

  tapHole(*f.screen, holesOf(*f.screen)[1]);
  EXPECT_EQ(openOverlay<BottomSheet>(*f.screen), nullptr);  // no picker for a fixed choice
  ChoiceMenu* menu = f.screen->findChild<ChoiceMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->options(), (std::vector<QString>{"1", "2"}));
  EXPECT_EQ(menu->checkedRow(), std::optional<std::size_t>(0));
  // Below its hole.
  const QRect hole = holesOf(*f.screen)[1].rect;
  EXPECT_GE(menu->geometry().top(), f.screen->programView()->mapTo(f.screen.get(), hole.bottomLeft()).y());
  saveShotIfAsked(f.screen.get(), "fixed_choice_menu");
  // The current option again: nothing happens.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
  ShellRoot::flush();
  EXPECT_EQ(f.screen->findChild<ChoiceMenu*>(), nullptr);
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins);

  tapHole(*f.screen, holesOf(*f.screen)[1]);
  menu = f.screen->findChild<ChoiceMenu*>();
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center());
  EXPECT_EQ(f.state().placed()->at(0)->renderedValue(1), "2");
  EXPECT_EQ(holesOf(*f.screen)[1].text, "2");
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 1);
  ShellRoot::flush();
  tapHole(*f.screen, holesOf(*f.screen)[1]);
  ASSERT_NE(f.screen->findChild<ChoiceMenu*>(), nullptr);
  EXPECT_EQ(f.screen->findChild<ChoiceMenu*>()->checkedRow(), std::optional<std::size_t>(1));
}

TEST(ChallengeScreen, TappingAHoleOffersItsOptionsAndTheProgramsVariablesAndAVariableBecomesAChip) {
  ScreenFixture f(freeArgs({printDef()}));
  auto withOptions = std::make_shared<BlockDef>(*def("print({0})", 1, false, "salida"));
  withOptions->slots[0].options = {"'hola'", "edad"};
  const PlacedBlockPtr print = PlacedBlock::create(withOptions);
  f.place({block("{0} = {1}", {"edad", "12"}), block("{0} = {1}", {"nombre", "'Ana'"}), print});
  const int joins = f.sfxPlays(Sfx::unir);
  const DrawnHole hole = holesOf(*f.screen).at(4);
  ASSERT_EQ(hole.block, print);

  tapHole(*f.screen, hole);
  BottomSheet* sheet = openOverlay<BottomSheet>(*f.screen);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->content()->findChild<QLabel*>("pickerTitle"), nullptr);
  EXPECT_EQ(sheet->content()->findChild<QLabel*>("pickerTitle")->text(), "Elige una opción");
  // The options, then the variables that are not options already, then typing.
  EXPECT_EQ(sheetRows(sheet), (QStringList{"'hola'", "edad", "nombre", "Escribirlo yo"}));
  EXPECT_NE(sheet->content()->findChild<QLabel*>("pickerVariables"), nullptr);
  saveShotIfAsked(f.screen.get(), "picker_sheet");
  QTest::mouseClick(rowOf(sheet, "nombre"), Qt::LeftButton);
  const auto* chip = std::get_if<PlacedBlockPtr>(&print->values[0]);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ((*chip)->def->category, "referencia");
  EXPECT_EQ((*chip)->def->templateText, "nombre");
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 1);
  f.screen->redrawNow();
  EXPECT_TRUE(f.screen->codeView()->toPlainText().endsWith("print(nombre)"));
  saveShotIfAsked(f.screen.get(), "picker_variable_chip");

  // An option replaces the chip with its text, without a sound.
  tapHole(*f.screen, holesOf(*f.screen).at(4));
  QTest::mouseClick(rowOf(openOverlay<BottomSheet>(*f.screen), "'hola'"), Qt::LeftButton);
  EXPECT_EQ(print->renderedValue(0), "'hola'");
  EXPECT_TRUE(std::holds_alternative<std::string>(print->values[0]));
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins + 1);

  // Dismissed: the hole stays as it was.
  tapHole(*f.screen, holesOf(*f.screen).at(4));
  sheet = openOverlay<BottomSheet>(*f.screen);
  ASSERT_NE(sheet, nullptr);
  QTest::keyClick(sheet, Qt::Key_Escape);
  EXPECT_EQ(openOverlay<BottomSheet>(*f.screen), nullptr);
  EXPECT_EQ(print->renderedValue(0), "'hola'");
}

TEST(ChallengeScreen, TheTypingDialogFillsTheHoleWithWhatIsTypedEvenNothingAndInsertsFunctions) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("print({0})", {"'viejo'"})});
  const PlacedBlockPtr print = f.state().placed()->at(0);
  const int joins = f.sfxPlays(Sfx::unir);

  ModalDialog* dialog = openTypingDialog(*f.screen, holesOf(*f.screen).at(0));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "Escribe el valor");
  QLineEdit* field = typedField(dialog);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "'viejo'");  // the hole's text
  EXPECT_EQ(field->placeholderText(), "ej: \"Hola mundo\"  o  edad");
  saveShotIfAsked(f.screen.get(), "typing_dialog");

  // "Ver funciones disponibles": the chosen entry replaces the selection; the dialog stays.
  field->setSelection(0, 7);
  QPushButton* functions = dialog->findChild<QPushButton*>("showFunctions");
  ASSERT_NE(functions, nullptr);
  QTest::mouseClick(functions, Qt::LeftButton);
  FunctionReferenceSheet* reference = openOverlay<FunctionReferenceSheet>(*f.screen);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(listsWithoutDragScrolling(reference), QStringList());  // entries and category chips
  // The program drags blocks; every other list, the palette too, drags to scroll.
  EXPECT_EQ(listsWithoutDragScrolling(f.screen.get(), {f.screen->programView()}), QStringList());
  saveShotIfAsked(f.screen.get(), "typing_dialog_reference");
  ASSERT_FALSE(reference->entryRows().isEmpty());
  const std::string entry = reference->categories()[0]->entries[0].name;
  click(reference->entryRows()[0]);
  ShellRoot::flush();
  EXPECT_EQ(openOverlay<FunctionReferenceSheet>(*f.screen), nullptr);
  ASSERT_EQ(openOverlay<ModalDialog>(*f.screen), dialog);
  EXPECT_EQ(field->text(), QString::fromStdString(entry));
  EXPECT_EQ(field->cursorPosition(), field->text().size());

  QTest::keyClicks(field, " + 1");
  QTest::mouseClick(dialog->button("Listo"), Qt::LeftButton);
  EXPECT_EQ(print->renderedValue(0), entry + " + 1");
  EXPECT_EQ(f.sfxPlays(Sfx::unir), joins);  // typing plays no sound

  // Cancelar leaves it; an empty "Listo" fills the hole with an empty text.
  dialog = openTypingDialog(*f.screen, holesOf(*f.screen).at(0));
  ASSERT_NE(dialog, nullptr);
  typedField(dialog)->clear();
  QTest::mouseClick(dialog->button("Cancelar"), Qt::LeftButton);
  EXPECT_EQ(print->renderedValue(0), entry + " + 1");
  typeIntoHole(*f.screen, holesOf(*f.screen).at(0), "");
  EXPECT_TRUE(print->isComplete());
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->codeView()->toPlainText(), "print()");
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

TEST(ChallengeScreen, TheTurtlesResetButtonDrawsTheReplayIconAndTheStopIconWhileARunGoesOn) {
  ScreenFixture f(freeArgs({printDef()}));
  f.state()._showTurtleView(true);
  f.screen->redrawNow();
  QPushButton* button = f.screen->turtleResetButton();
  const auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(18, 18), 2.0).toImage(); };
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_EQ(picture(button->icon()), picture(panel_icons::replay(Qt::white)));
  // A run that waits for input() goes on.
  f.place({block("{0} = input({1})", {"n", "'? '"})});
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  f.screen->redrawNow();
  ASSERT_TRUE(f.state().session().running());
  EXPECT_EQ(button->toolTip(), "Detener tortuga");
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_EQ(picture(button->icon()), picture(panel_icons::stop(Qt::white)));
}

TEST(ChallengeScreen, ConsoleLinesAndRunStepsRepaintButNeverLayTheProgramOutAgain) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("for {0} in range({1}):", {"i", "40"}, {block("print({0})", {"i"})})});
  const std::uint64_t before = f.layouts();

  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  f.frame();
  f.screen->redrawNow();
  f.frame();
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
    f.frame();
    ASSERT_NE(f.state().session().stepBlock(), nullptr);
    EXPECT_EQ(f.screen->programView()->stepBlock(), f.state().session().stepBlock());
  }
  EXPECT_EQ(f.layouts(), before + 1);
  // The workspace box says so over its top right corner, only while paused.
  auto* box = qobject_cast<WorkspaceBox*>(f.screen->workspaceBox());
  ASSERT_NE(box, nullptr);
  f.screen->redrawNow();
  EXPECT_TRUE(box->legend()->isVisible());
  f.state()._resumeRun();
  f.screen->redrawNow();
  EXPECT_FALSE(box->legend()->isVisible());
}

// At 800 by 600 a `for` row reaches under the paused legend: while paused the program starts
// below the legend, so no block is covered; at 1280 by 800 nothing reaches it and nothing moves.
TEST(ChallengeScreen, ThePausedLegendCoversNoBlock) {
  for (const QSize window : {QSize(800, 600), QSize(1280, 800)}) {
    ScreenFixture f(freeArgs({printDef()}), window.width());
    f.screen->resize(window);
    f.place({block("for {0} in range({1}):", {"vuelta_del_bucle", "1000000"},
                   {block("print({0})", {"vuelta_del_bucle * 2"})})});
    QCoreApplication::processEvents();
    auto* box = qobject_cast<WorkspaceBox*>(f.screen->workspaceBox());
    ASSERT_NE(box, nullptr);
    const QPoint viewAtRest = f.screen->programView()->pos();
    f.state()._runFree();
    f.driver->runNext();
    f.state()._pauseRun();
    f.screen->redrawNow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->legend()->isVisible());
    const QRect legend = box->legend()->geometry();
    bool reaches = false;
    for (const PlacedBlockPtr& b : CodeEngine::flattenAll(*f.state().placed())) {
      const QRect drawn = f.screen->programView()->blockRect(b.get());
      ASSERT_FALSE(drawn.isEmpty());
      const QRect inBox(f.screen->programView()->mapTo(box, drawn.topLeft()), drawn.size());
      EXPECT_FALSE(inBox.intersects(legend)) << b->def->templateText << " at " << window.width();
      reaches = reaches || inBox.right() >= legend.left();
    }
    EXPECT_EQ(reaches, window.width() == 800) << "the fixture's row must reach the legend at 800 only";
    saveShotIfAsked(f.screen.get(), ("paused_legend_" + std::to_string(window.width())).c_str());
    if (!reaches) {
      EXPECT_EQ(f.screen->programView()->pos(), viewAtRest);
    }
    f.state()._resumeRun();
    f.screen->redrawNow();
    EXPECT_EQ(f.screen->programView()->pos(), viewAtRest) << window.width();
  }
}

TEST(ChallengeScreen, EnterInTheInputRowAnswersTheRequestAndEachRequestGetsAnEmptyField) {
  ScreenFixture f(freeArgs({printDef()}));
  f.place({block("{0} = input({1})", {"a", "'a? '"}), block("{0} = input({1})", {"b", "'b? '"}),
           block("print({0})", {"a + b"})});
  click(f.screen->rowButton(RowControlId::run));
  f.settle();
  f.screen->redrawNow();
  QLineEdit* first = f.screen->inputField();
  ASSERT_NE(first, nullptr);
  QTest::keyClicks(first, "ho");
  QTest::keyClick(first, Qt::Key_Return);
  f.settle();
  f.screen->redrawNow();
  QLineEdit* second = f.screen->inputField();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->text().isEmpty());
  QTest::keyClicks(second, "la");
  QTest::keyClick(second, Qt::Key_Return);
  f.settle();
  f.screen->redrawNow();
  EXPECT_EQ(f.screen->inputField(), nullptr);
  EXPECT_EQ(consoleOf(f.state()), (std::vector<std::string>{"echo:> ho", "echo:> la", "out:hola",
                                                            "info:— programa terminado —"}));
}

TEST(ChallengeScreen, ThePromptStandsRightAfterTheLastLineAndStaysInSightWhenTheLinesFillTheTerminal) {
  for (const QSize size : {QSize(1280, 800), QSize(800, 600), QSize(700, 700)}) {
    SCOPED_TRACE(size.width());
    ScreenFixture f(freeArgs({printDef()}), size.width());
    f.screen->resize(size);
    f.screen->redrawNow();
    QLineEdit* field = f.runUntilInput({block("print({0})", {"'uno'"}), block("print({0})", {"'dos'"}),
                                        block("print({0})", {"'tres'"}),
                                        block("{0} = input({1})", {"n", "'¿Cómo te llamas? '"})});
    ASSERT_NE(field, nullptr);
    const QWidget* terminal = f.screen->terminal();
    const QWidget* row = field->parentWidget();
    const int textBottom = ConsoleLinesView::kPadding + 3 * f.screen->consoleLines()->lineHeight();
    const int rowTop = row->mapTo(terminal, QPoint(0, 0)).y();
    EXPECT_GE(rowTop, textBottom);
    EXPECT_LE(rowTop, textBottom + ConsoleLinesView::kPadding);
    if (size.width() != 700)
      saveShotIfAsked(f.screen.get(), size.width() == 1280 ? "prompt_after_output_1280x800" : "prompt_after_output_800x600");
  }

  // Lines past the page's height scroll above the row, which stays whole at the bottom.
  ScreenFixture f(freeArgs({printDef()}), 1280);
  QLineEdit* field = f.runUntilInput(
      {block("for {0} in range({1}):", {"i", "80"}, {block("print({0})", {"i"})}), block("{0} = input({1})", {"n", "'? '"})});
  ASSERT_NE(field, nullptr);
  const QWidget* terminal = f.screen->terminal();
  const QWidget* row = field->parentWidget();
  EXPECT_EQ(row->mapTo(terminal, QPoint(0, row->height())).y(), terminal->height());
  EXPECT_EQ(f.screen->consoleLines()->geometry().bottom() + 1, row->mapTo(terminal, QPoint(0, 0)).y());
  EXPECT_TRUE(f.screen->consoleLines()->followsBottom());
}

// Two hundred lines of 65,536 characters: the terminal ends on the last line's cut mark and the
// end of the run, and scrolled back its first line says that earlier output was dropped.
TEST(ChallengeScreen, ALongPrintLoopEndsOnTheCutMarkAndScrollsBackToTheDroppedOutputLine) {
  for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    ScreenFixture f(freeArgs({printDef()}), size.width());
    f.screen->resize(size);
    f.screen->redrawNow();
    f.place({block("{0} = {1}", {"s", "'a'"}),
             block("for {0} in range({1}):", {"i", "16"}, {block("{0} = {1}", {"s", "s + s"})}),
             block("for {0} in range({1}):", {"i", "200"}, {block("print({0})", {"s"})})});
    click(f.screen->rowButton(RowControlId::run));
    f.settle();
    f.screen->redrawNow();
    f.frame();
    const auto& console = f.state().session().console();
    ASSERT_GE(console.size(), 3u);
    EXPECT_TRUE(console[console.size() - 2].text.ends_with(RunSession::kCutMark));
    EXPECT_EQ(u8(console.back().text), "— programa terminado —");
    ConsoleLinesView& lines = *f.screen->consoleLines();
    EXPECT_TRUE(lines.followsBottom());
    EXPECT_EQ(lines.firstVisibleLine(), static_cast<int>(console.size()) - 2);
    saveShotIfAsked(f.screen.get(), size.width() == 1280 ? "console_cut_mark_1280x800" : "console_cut_mark_800x600");
    lines.verticalScrollBar()->setValue(0);
    EXPECT_EQ(lines.firstVisibleLine(), 0);
    EXPECT_TRUE(u8(console.front().text).starts_with("— la consola guarda sus últimos 8 MiB de texto: se descartaron "));
    saveShotIfAsked(f.screen.get(), size.width() == 1280 ? "console_dropped_line_1280x800" : "console_dropped_line_800x600");
  }
}

TEST(ChallengeScreen, TheInputFieldsCaretIsYellow) {
  ScreenFixture f(freeArgs({printDef()}));
  f.screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen.get()));
  QLineEdit* field = f.runUntilInput({block("{0} = input({1})", {"n", "'¿nombre? '"})});
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->hasFocus());
  // An edit shows the caret at once (it blinks from there); the empty field draws nothing else.
  QTest::keyClick(field, Qt::Key_A);
  QTest::keyClick(field, Qt::Key_Backspace);
  const QImage picture = field->grab().toImage();
  int yellow = 0, other = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.lightness() < 100) continue;  // the console's dark background
      ++(c.red() > 200 && c.green() > 170 && c.blue() < 120 ? yellow : other);
    }
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(other, 0);
}

TEST(ChallengeScreen, TheInputRowTakesTheFocusOnceWhenTheRequestStartsNotOnEveryRedraw) {
  ScreenFixture f(freeArgs({printDef()}));
  f.screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen.get()));
  QLineEdit* answer = f.runUntilInput({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n"})});
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->hasFocus());  // at once, without a click

  // The learner types into a hole while the program waits: redraws leave the caret there.
  QLineEdit* typed = typedField(openTypingDialog(*f.screen, holesOf(*f.screen).at(2)));
  ASSERT_NE(typed, nullptr);
  typed->setFocus(Qt::MouseFocusReason);
  for (int i = 0; i < 3; ++i) {
    f.screen->redrawNow();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(typed->hasFocus());
  EXPECT_FALSE(answer->hasFocus());
  typed->end(false);
  QTest::keyClicks(typed, "x");
  EXPECT_EQ(typed->text(), "nx");
  EXPECT_TRUE(answer->text().isEmpty());
}

TEST(ChallengeScreen, CodeIsDrawnSignBySignInTheCodeViewTerminalInputRowAndTypingDialog) {
  ScreenFixture f(freeArgs({printDef()}));
  ASSERT_NE(f.runUntilInput({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n == 'Ana'"})}),
            nullptr);
  QLineEdit* typed = typedField(openTypingDialog(*f.screen, holesOf(*f.screen).at(2)));
  ASSERT_NE(typed, nullptr);
  const struct {
    const char* name;
    QFont font;
  } places[] = {
      {"code view", f.screen->codeView()->font()},
      {"terminal", f.screen->consoleLines()->textFont()},
      {"input row", f.screen->inputField()->font()},
      {"typing dialog", typed->font()},
  };
  for (const auto& place : places) {
    EXPECT_EQ(QFontInfo(place.font).family(), "JetBrains Mono") << place.name;
    for (const QString& signs : testing::kJoinableSigns)
      EXPECT_TRUE(testing::drawsSignBySign(place.font, signs)) << place.name << ": " << signs.toStdString();
  }
}

TEST(ChallengeScreen, ATapWhosePressAndReleaseStraddleConsoleLinesStillOpensThePicker) {
  ScreenFixture f(freeArgs({printDef()}));
  QLineEdit* answer = f.runUntilInput({block("{0} = input({1})", {"n", "'¿nombre? '"}), block("print({0})", {"n"})});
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
  // A finger held longer than a long press picks the block up instead: let go where it was,
  // it stays. Only a machine too slow to answer within the long press gets here.
  const bool heldTooLong = view.isDragging();
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
  if (heldTooLong) {
    EXPECT_EQ(f.state().placed()->size(), 2u);
    EXPECT_EQ(f.state().placed()->at(1), hole.block);
    GTEST_SKIP() << "the run took longer than a long press on this machine";
  }

  // The tap opened the hole's picker; typing starts from the hole's text.
  QPushButton* typing = rowOf(openOverlay<BottomSheet>(*f.screen), "Escribirlo yo");
  ASSERT_NE(typing, nullptr);
  QTest::mouseClick(typing, Qt::LeftButton);
  QLineEdit* field = typedField(openOverlay<ModalDialog>(*f.screen));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "n");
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
    // Held past the long press (a loaded machine may serve the timer late).
    QTest::qWait(ProgramView::kLongPressMs);
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isDragging(); }, 3000));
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
  TrashTarget* trash = f.screen->trashTarget();
  ASSERT_NE(trash, nullptr);
  // Shown and laid out in the row on the next turns of the loop.
  EXPECT_TRUE(QTest::qWaitFor([trash] { return trash->isVisible() && trash->width() > 0; }, 3000));
  QApplication::processEvents();
  EXPECT_EQ(f.screen->rowButton(RowControlId::clearOrTrash), nullptr);
  const QPoint onTrash = vp->mapFromGlobal(trash->mapToGlobal(trash->rect().center()));
  QTest::mouseMove(vp, (grab + onTrash) / 2);
  QTest::mouseMove(vp, onTrash);
  EXPECT_TRUE(trash->hovering());
  // Lit over its animation (a loaded machine may take longer than its 120 ms).
  EXPECT_TRUE(QTest::qWaitFor([trash] { return trash->litAmount() == 1.0; }, 2000));
  saveShotIfAsked(f.screen.get(), "trash_hovered");
  QTest::mouseRelease(vp, Qt::LeftButton, {}, onTrash);
  ASSERT_EQ(f.state().placed()->size(), 1u);
  EXPECT_EQ(f.state().placed()->at(0), second);
  EXPECT_EQ(f.sfxPlays(Sfx::eliminar), 1);
  ASSERT_NE(f.screen->rowButton(RowControlId::clearOrTrash), nullptr);
  EXPECT_EQ(f.screen->rowButton(RowControlId::clearOrTrash)->text(), "Limpiar");
  EXPECT_EQ(f.screen->trashTarget(), nullptr);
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
      // Right of the program and palette column with no inset of its own, 12 from the top,
      // the right and the bottom, full height.
      EXPECT_EQ(console.left(), palette.right() + 1);
      EXPECT_EQ(console.left(), program.right() + 1);
      EXPECT_EQ(console.top(), 12);
      EXPECT_EQ(console.right(), width - 12 - 1);
      EXPECT_EQ(console.bottom(), f.screen->consolePanel()->parentWidget()->height() - 12 - 1);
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

TEST(ChallengeScreen, TheScreenWearsTheThemesBackgroundSoNoSeamShowsUnderTheAppBar) {
  ScreenFixture f(freeArgs({printDef()}));
  const QImage shot = f.screen->grab().toImage();
  const QRect bar = f.screen->appBar()->geometry();
  // Just inside the bar's bottom edge and just below it, at the left edge: one colour.
  const QColor inBar = shot.pixelColor(2, bar.bottom() - 1);
  const QColor below = shot.pixelColor(2, bar.bottom() + 2);
  EXPECT_EQ(inBar, QColor(0xFFF5F7FA));
  EXPECT_EQ(below, QColor(0xFFF5F7FA));
}

TEST(ChallengeScreen, TheCodeViewWritesTheProgramInWhite) {
  ScreenFixture f(freeArgs({printDef()}));
  click(f.screen->blockPalette()->terminalButton());
  f.screen->redrawNow();
  QPlainTextEdit* code = f.screen->codeView();
  ASSERT_TRUE(code->isVisible());
  const QImage text = code->viewport()->grab().toImage();
  // The cores of the glyphs are full white, not a light grey.
  int brightest = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) {
      const QColor c = text.pixelColor(x, y);
      brightest = std::max(brightest, std::min({c.red(), c.green(), c.blue()}));
    }
  EXPECT_GE(brightest, 250);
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
