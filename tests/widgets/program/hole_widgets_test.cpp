// Holes as the program view draws them (chips, nested pictures, groups, the empty-body hint
// and the empty program), and the widgets that fill holes: the picker sheet, the typing
// dialog, the fixed-choice menu, and the trash lighting up. Driven by real pointer and key
// events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/overlays.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/program/trash_target.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/program/workspace_box.h"
#include "app/workspace/slot_rules.h"

namespace trevalin::testing {
namespace {

// Builds a bare definition: `holes` default slots, a container when the template ends in ':', and
// a reporter only when asked. For example, "while {0}:" gives one slot and a container.
BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category, bool reporter = false) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->category = std::move(category);
  d->slots.resize(holes);
  d->isContainer = templateText.ends_with(':');
  d->isReporter = reporter;
  return d;
}

// Scans every laid-out hole and returns the first one matching owner, index and group part, or
// null. With the default part, only holes outside a group match.
const ProgramLayout::Hole* holeOf(const ProgramLayout& layout, const PlacedBlockPtr& block, std::size_t n,
                                  std::optional<std::size_t> part = std::nullopt) {
  for (const ProgramLayout::Hole& h : layout.holes())
    if (h.block == block && h.hole == n && h.part == part) return &h;
  return nullptr;
}

// The face of `block`'s picture under program point `point`, as its painter textures it.
QColor faceAt(const ProgramLayout& layout, const PlacedBlockPtr& block, QPoint point) {
  // The block must be laid out. Its face is repainted alone on a transparent image of the
  // picture's size, so the colour read has no hole boxes over it; `point` is in program
  // coordinates and is shifted by the picture's corner.
  const QRect picture = layout.find(block.get())->picture;
  const ScratchBlockPainter painter{categoryColor(block->def->category), categoryColorDark(block->def->category)};
  QImage image(picture.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  painter.paint(p, QSizeF(picture.size()));
  // The painter is ended before the image's pixels are read.
  p.end();
  return image.pixelColor(point - picture.topLeft());
}

// xs = [edad, len(nombres)]     the group: a chip and a reporter with a hole of its own
// print(···)
// while ···:                    (empty body)
struct HoleFixture {
  PlacedBlockPtr len = PlacedBlock::create(kind("len({0})", 1, "reportero", true));
  PlacedBlockPtr chip = makeVariableChip("edad");
  PlacedBlockPtr list = PlacedBlock::create(kind("{0} = [{1}]", 2, "variables"));
  PlacedBlockPtr show = PlacedBlock::create(kind("print({0})", 1, "salida"));
  PlacedBlockPtr idle = PlacedBlock::create(kind("while {0}:", 1, "control"));
  BlockListPtr program = std::make_shared<BlockList>(BlockList{list, show, idle});
  // Values are filled in after all members exist, because list's group holds chip and len. Group
  // part 0 is the chip and part 1 is len, whose own hole 0 holds "nombres".
  HoleFixture() {
    len->values[0] = std::string("nombres");
    list->values = {std::string("xs"), SlotGroup{chip, len}};
  }
};

TEST(ProgramViewHoles, NestedValuesAreBlocksOfTheirOwnInsideTheirHoleAndAnswerInnermostFirst) {
  HoleFixture f;
  TextMeasureCache texts;
  ProgramLayout layout;
  // Laid out at a width of 500 with a fresh text cache; only the layout is checked, with no widget
  // shown.
  layout.build(f.program, texts, 500);
  const ProgramLayout::Block* chip = layout.find(f.chip.get());
  const ProgramLayout::Block* len = layout.find(f.len.get());
  ASSERT_TRUE(chip && len);
  EXPECT_EQ(chip->owner, f.list);
  EXPECT_EQ(chip->part, std::optional<std::size_t>(0));
  EXPECT_EQ(len->part, std::optional<std::size_t>(1));
  const ProgramLayout::Hole* group = holeOf(layout, f.list, 1);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->rect.contains(chip->picture) && group->rect.contains(len->picture));
  EXPECT_LT(chip->picture.right(), len->picture.left());  // a comma between them

  // On the chip: the chip; on len's label: len; in len's own hole: that hole, innermost.
  EXPECT_EQ(layout.blockAt(chip->picture.center())->block, f.chip);
  // The chip's centre lies inside both the group hole and its part 0, and holeAt answers with the
  // part.
  EXPECT_EQ(layout.holeAt(chip->picture.center())->part, std::optional<std::size_t>(0));
  EXPECT_EQ(layout.blockAt(len->picture.topLeft() + QPoint(10, 14))->block, f.len);
  const ProgramLayout::Hole* inner = holeOf(layout, f.len, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(layout.holeAt(inner->rect.center())->block, f.len);

  // The empty body is its hint, and the arm sits right below it with no overlap.
  const ProgramLayout::Block* idle = layout.find(f.idle.get());
  // The last seam belongs to the top-level list. A point 20 below idle's header is nearest the
  // empty body's seam, which is drawn as the hint.
  ASSERT_EQ(layout.seams().back().list, f.program);
  const ProgramLayout::Seam* hint = layout.nearestSeam(QPoint(idle->picture.left() + 60, idle->picture.bottom() + 20));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->list, f.idle->children);
  // A QRect's bottom is top + height − 1, so the arm starting at bottom + 1 touches the hint
  // without overlapping it.
  EXPECT_EQ(idle->arm.top(), hint->rect.bottom() + 1);
  EXPECT_GE(hint->rect.height(), 2 * (ProgramLayout::kHintMargin + ProgramLayout::kHintPadding) + 10);
}

TEST(ProgramViewHoles, ANestedValueDraggedOutFloatsAsItselfAndIsFadedInItsHole) {
  HoleFixture f;
  QWidget window;
  window.resize(520, 400);
  auto* view = new ProgramView(&window);
  view->setGeometry(0, 0, 520, 400);
  view->setProgram(f.program);
  window.show();
  const ProgramLayout::Block* len = view->programLayout().find(f.len.get());
  ASSERT_NE(len, nullptr);
  const QRect lenRect = len->picture;
  // 10 right and 14 down from len's corner is on its label, not its hole. The point is mapped from
  // program to view to viewport coordinates.
  const QPoint from = view->viewport()->mapFrom(view, view->fromProgram(lenRect.topLeft() + QPoint(10, 14)));
  // The colour under the press is sampled before the drag, to measure the fading afterwards.
  const QColor before = view->grab().toImage().pixelColor(view->viewport()->mapTo(view, from));
  QSignalSpy holes(view, &ProgramView::droppedInHole);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  // Holding past kLongPressMs, with 80 ms to spare, starts the drag without any movement.
  QTest::qWait(ProgramView::kLongPressMs + 80);
  ASSERT_TRUE(view->isDragging());
  EXPECT_EQ(view->draggingBlock(), f.len);
  ASSERT_NE(view->floatingPicture(), nullptr);
  EXPECT_EQ(view->floatingPicture()->size(), lenRect.size());  // the reporter, not its hole
  // Faded over its owner's picture: the owner's colour shows through.
  const QColor faded = view->grab().toImage().pixelColor(view->viewport()->mapTo(view, from));
  const int change = std::abs(faded.red() - before.red()) + std::abs(faded.green() - before.green()) +
                     std::abs(faded.blue() - before.blue());
  // The summed channel change must exceed 60: for example 30 + 20 + 15 = 65 passes.
  EXPECT_GT(change, 60);

  // Over print's empty hole: lit up (the box turns blue-grey), and the drop goes there.
  const ProgramLayout::Hole* target = holeOf(view->programLayout(), f.show, 0);
  ASSERT_NE(target, nullptr);
  const QPoint over = view->viewport()->mapFrom(view, view->fromProgram(target->rect.center()));
  // A point 6 in and 1 down from the hole's corner lies on its border and is read from view grabs.
  const QPoint edge = view->viewport()->mapTo(view, view->fromProgram(target->rect.topLeft() + QPoint(6, 1)));
  const QColor resting = view->grab().toImage().pixelColor(edge);
  QTest::mouseMove(view->viewport(), over);
  const QImage hovered = view->grab().toImage();
  const QColor lit = hovered.pixelColor(edge);
  EXPECT_GT(lit.blue(), lit.red() + 40);
  EXPECT_GT(resting.red(), resting.blue() + 40);  // the red edge of an empty hole
  // Inside the border the box is tinted: the accent at 18 % over the block's face, which
  // shows through where the box was white.
  const QPoint inside(target->rect.left() + 4, target->rect.center().y());
  const QColor face = faceAt(view->programLayout(), f.show, inside);
  const QColor tinted = hovered.pixelColor(view->viewport()->mapTo(view, view->fromProgram(inside)));
  const QColor accent(0xFF306998);
  // Each channel is expected at 0.82 × face + 0.18 × accent, within 2. With a face of 200 and an
  // accent of 100 that is 164 + 18 = 182.
  EXPECT_NEAR(tinted.red(), 0.82 * face.red() + 0.18 * accent.red(), 2);
  EXPECT_NEAR(tinted.green(), 0.82 * face.green() + 0.18 * accent.green(), 2);
  EXPECT_NEAR(tinted.blue(), 0.82 * face.blue() + 0.18 * accent.blue(), 2);
  // Releasing over the hole emits droppedInHole with the dragged block first and the hole's owner
  // second.
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, over);
  ASSERT_EQ(holes.count(), 1);
  EXPECT_EQ(holes.at(0).at(0).value<PlacedBlockPtr>(), f.len);
  EXPECT_EQ(holes.at(0).at(1).value<PlacedBlockPtr>(), f.show);
}

TEST(ProgramViewHoles, TheTrashLightsUpWhileTheDraggedBlockIsOverItAndEasesBack) {
  HoleFixture f;
  QWidget window;
  window.resize(520, 500);
  auto* view = new ProgramView(&window);
  // The view takes only the top 400 of the 500-pixel window, leaving room for the trash at 420.
  view->setGeometry(0, 0, 520, 400);
  auto* trash = new TrashTarget(&window);
  trash->setGeometry(10, 420, 200, 60);
  view->setProgram(f.program);
  view->setTrashTarget(trash);
  window.show();
  QSignalSpy trashed(view, &ProgramView::droppedOnTrash);
  const QPoint from = view->viewport()->mapFrom(view, view->blockRect(f.show.get()).topLeft() + QPoint(6, 14));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isDragging(); }, 5000));
  // The trash is a sibling of the view, so its centre is mapped through global coordinates into
  // the viewport.
  const QPoint onTrash = view->viewport()->mapFromGlobal(trash->mapToGlobal(trash->rect().center()));
  QTest::mouseMove(view->viewport(), onTrash);
  EXPECT_TRUE(trash->hovering());
  // The light eases in over the animation; a loaded machine may serve its frames late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return trash->litAmount() == 1.0; }, 5000));
  const QColor full = trash->grab().toImage().pixelColor(20, 30);
  EXPECT_GT(full.red(), 240);
  EXPECT_LT(full.green(), 100);
  // Hovering clears at once, while the light only falls back to 0 over time.
  QTest::mouseMove(view->viewport(), from);
  EXPECT_FALSE(trash->hovering());
  EXPECT_TRUE(QTest::qWaitFor([&] { return trash->litAmount() == 0.0; }, 5000));
  QTest::mouseMove(view->viewport(), onTrash);
  // Dropping on the trash emits droppedOnTrash with the dragged block, and hovering is cleared
  // after the drop.
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, onTrash);
  ASSERT_EQ(trashed.count(), 1);
  EXPECT_EQ(trashed.at(0).at(0).value<PlacedBlockPtr>(), f.show);
  EXPECT_FALSE(trash->hovering());
}

TEST(WorkspaceBoxLook, ThePausedLegendShowsOnlyWhilePausedAtTheTopRightAndLetsThePointerThrough) {
  auto* view = new ProgramView;
  WorkspaceBox box(view);
  box.resize(600, 400);
  box.show();
  // The view fills the box's rectangle less 2 pixels on every side.
  EXPECT_EQ(view->geometry(), box.boxRect().adjusted(2, 2, -2, -2));
  EXPECT_EQ(box.boxRect().left(), WorkspaceBox::kSideMargin);
  EXPECT_FALSE(box.legend()->isVisible());
  box.setPaused(true);
  EXPECT_TRUE(box.legend()->isVisible());
  EXPECT_EQ(box.legend()->geometry().right(), box.boxRect().right() - WorkspaceBox::kLegendInset);
  EXPECT_EQ(box.legend()->geometry().top(), WorkspaceBox::kLegendInset);
  EXPECT_TRUE(box.legend()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The secret look: a dark face.
  box.setSecretLevel(true);
  const QImage secret = box.grab().toImage();
  // At the box's centre, lightness under 60 means the secret level paints a dark face.
  EXPECT_LT(secret.pixelColor(box.boxRect().center()).lightness(), 60);
  box.setPaused(false);
  EXPECT_FALSE(box.legend()->isVisible());
}

// --- the picker sheet and the typing dialog -------------------------------------------------

struct Host {
  QWidget window;
  Host() {
    window.resize(600, 700);
    window.show();
  }
  // Returns the sole child of type T, or null when there are none or several, so a second sheet or
  // dialog fails the check.
  template <typename T>
  T* only() const {
    const QList<T*> found = window.findChildren<T*>();
    return found.size() == 1 ? found.front() : nullptr;
  }
  // Only a visible button with exactly this text counts; hidden rows are passed over.
  QPushButton* row(const QString& text) const {
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  }
};

TEST(ValuePicker, OffersOptionsThenVariablesNotAmongThemThenTyping) {
  struct Case {
    const char* what;
    QString tap;
    std::optional<ValuePick> expected;
  };
  const Case cases[] = {
      {"an option", "'a'", ValuePick{ValuePick::Kind::text, "'a'"}},
      {"a variable", "edad", ValuePick{ValuePick::Kind::variable, "edad"}},
      {"dismissed", "", std::nullopt},
  };
  for (const Case& c : cases) {
    Host h;
    // The outer optional stays empty until the callback runs; the inner one is empty when the
    // sheet is dismissed.
    std::optional<std::optional<ValuePick>> got;
    // Options are 'a' and n, and the variables are n and edad, so n should appear as a button only
    // once.
    pickValue(&h.window, {"'a'", "n"}, {"n", "edad"}, std::nullopt, [&](std::optional<ValuePick> pick) { got = pick; });
    ASSERT_NE(h.only<BottomSheet>(), nullptr) << c.what;
    EXPECT_NE(h.row("Escribirlo yo"), nullptr);
    EXPECT_NE(h.window.findChild<QLabel*>("pickerVariables"), nullptr);
    // "n" is an option already: offered once.
    int ns = 0;
    for (QPushButton* b : h.window.findChildren<QPushButton*>()) ns += b->text() == "n";
    EXPECT_EQ(ns, 1) << c.what;
    // A press on the backdrop right after opening is the second half of a double click and
    // is ignored; a later one dismisses.
    if (c.tap.isEmpty()) {
      // Waiting past the double-click interval makes the backdrop press at (5, 5) count as a
      // dismissal.
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      QTest::mouseClick(h.only<BottomSheet>(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    else QTest::mouseClick(h.row(c.tap), Qt::LeftButton);
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_EQ(*got, c.expected) << c.what;
  }

  // Without variables to offer there is no "Tus variables".
  Host h;
  pickValue(&h.window, {"1"}, {"1"}, std::nullopt, [](std::optional<ValuePick>) {});
  EXPECT_EQ(h.window.findChild<QLabel*>("pickerVariables"), nullptr);
}

TEST(ValuePicker, EscribirloYoTypesTheValueListoAndEnterAnswerTheTextEvenEmptyCancelarNone) {
  struct Case {
    const char* what;
    QString typed;
    const char* finish;  // a button, or "enter"
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Listo", "edad + 1", "Listo", std::string("edad + 1")},
      {"Enter", "'hola'", "enter", std::string("'hola'")},
      {"empty Listo", "", "Listo", std::string("")},
      {"Cancelar", "x", "Cancelar", std::nullopt},
  };
  for (const Case& c : cases) {
    Host h;
    std::optional<std::optional<ValuePick>> got;
    // "viejo" is the hole's current text and prefills the field; the typed rows pass no variables.
    pickValue(&h.window, {"'a'"}, {}, std::string("viejo"), [&](std::optional<ValuePick> pick) { got = pick; });
    QTest::mouseClick(h.row("Escribirlo yo"), Qt::LeftButton);
    QApplication::processEvents();
    ModalDialog* dialog = h.only<ModalDialog>();
    ASSERT_NE(dialog, nullptr) << c.what;
    EXPECT_EQ(dialog->title(), "Escribe el valor");
    auto* field = dialog->findChild<QLineEdit*>("typedValue");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "viejo");  // prefilled with the hole's text
    EXPECT_EQ(field->placeholderText(), "ej: \"Hola mundo\"  o  edad");
    EXPECT_TRUE(field->hasFocus());
    // Select all and Delete clear the prefill, so the typed text is the whole answer, even when
    // empty.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, c.typed);
    EXPECT_FALSE(got.has_value());
    if (std::string(c.finish) == "enter") QTest::keyClick(field, Qt::Key_Return);
    else QTest::mouseClick(dialog->button(c.finish), Qt::LeftButton);
    ASSERT_TRUE(got.has_value()) << c.what;
    // Turns the pick into its text, or nullopt when cancelled, to compare it with the case.
    const std::optional<std::string> text = *got ? std::optional<std::string>((*got)->value) : std::nullopt;
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

TEST(ValuePicker, AFunctionFromTheReferenceReplacesTheSelectionAndTheDialogStaysOpen) {
  Host h;
  std::function<void(std::optional<QString>)> pendingReference;
  std::optional<std::optional<std::string>> got;
  typeValue(
      &h.window, std::string("x = edad"), [&](std::optional<std::string> text) { got = text; },
      [&](QWidget*, std::function<void(std::optional<QString>)> done) { pendingReference = std::move(done); });
  ModalDialog* dialog = h.only<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  auto* field = dialog->findChild<QLineEdit*>("typedValue");
  // Characters 4 to 7 of "x = edad" are "edad". Replacing them with "len()" gives "x = len()",
  // with the cursor after it at 4 + 5 = 9.
  field->setSelection(4, 4);  // "edad"
  QTest::mouseClick(dialog->findChild<QPushButton*>("showFunctions"), Qt::LeftButton);
  ASSERT_TRUE(pendingReference);
  pendingReference(QStringLiteral("len()"));
  EXPECT_EQ(field->text(), "x = len()");
  EXPECT_EQ(field->cursorPosition(), 9);
  EXPECT_FALSE(got.has_value());  // still open
  // No selection: at the cursor.
  field->setCursorPosition(1);
  // With no selection the text goes in at the cursor: at 1, "yz" gives "xyz = len()" and moves the
  // cursor to 1 + 2 = 3.
  insertAtCursor(field, "yz");
  EXPECT_EQ(field->text(), "xyz = len()");
  EXPECT_EQ(field->cursorPosition(), 3);
  QTest::mouseClick(dialog->button("Listo"), Qt::LeftButton);
  EXPECT_EQ(got, std::optional<std::optional<std::string>>(std::string("xyz = len()")));

  // Without a reference to open, the dialog offers none.
  ModalDialog* plain = typeValue(&h.window, std::nullopt, [](std::optional<std::string>) {});
  EXPECT_EQ(plain->findChild<QPushButton*>("showFunctions"), nullptr);
}

TEST(ChoiceMenu, ChecksTheCurrentOptionAndAnswersTheRowTappedOrNoneOutside) {
  Host h;
  std::optional<std::optional<std::size_t>> got;
  ChoiceMenu* menu = ChoiceMenu::open(&h.window, QRect(40, 40, 60, 20), {"+", "-", "*"}, "-",
                                      [&](std::optional<std::size_t> row) { got = row; });
  // Row 1 is checked because the current value "-" is the second option.
  EXPECT_EQ(menu->checkedRow(), std::optional<std::size_t>(1));
  // The anchor ends at 40 + 20 = 60, so the menu opens below it.
  EXPECT_GE(menu->geometry().top(), 60);  // below its hole
  EXPECT_EQ(menu->rowRect(2).height(), ChoiceMenu::kRowHeight);
  // The check mark is drawn on the current row only.
  const QImage image = menu->grab().toImage();
  // Counts the pixels in columns 12 to 31 of a row whose blue beats red by more than 60, where the
  // check mark would be drawn.
  auto blueIn = [&image](const QRect& row) {
    int n = 0;
    for (int x = 12; x < 32; ++x)
      for (int y = row.top(); y <= row.bottom(); ++y) {
        const QColor c = image.pixelColor(x, y);
        n += c.blue() > c.red() + 60;
      }
    return n;
  };
  EXPECT_GT(blueIn(menu->rowRect(1)), 5);
  EXPECT_EQ(blueIn(menu->rowRect(0)), 0);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center());
  EXPECT_EQ(got, std::optional<std::optional<std::size_t>>(std::size_t{2}));

  got.reset();
  ChoiceMenu::open(&h.window, QRect(40, 40, 60, 20), {"+", "-"}, "+", [&](std::optional<std::size_t> row) { got = row; });
  // A press on the window far outside the menu answers with an empty row.
  QTest::mousePress(&h.window, Qt::LeftButton, {}, QPoint(500, 600));
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
}

}  // namespace
}  // namespace trevalin::testing
