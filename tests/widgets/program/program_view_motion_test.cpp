// The program view's changes of look while something is dragged over it: a seam the block
// leaves eases back to rest instead of snapping, and the empty program lights up (and goes
// dark again) over 120 ms.
#include "app/widgets/program/program_view.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

namespace trevalin::testing {
namespace {

PlacedBlockPtr printBlock(const std::string& text) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = "print(" + text + ")";
  def->category = "salida";
  return PlacedBlock::create(std::move(def));
}

// The drawn height of the seam at `index` of the top level.
int seamHeight(const ProgramView& view, std::size_t index) {
  for (const ProgramLayout::Seam& seam : view.programLayout().seams())
    if (seam.list == view.program() && seam.index == index) return seam.rect.height();
  ADD_FAILURE() << "no seam " << index;
  return -1;
}

// Runs the event loop until `done` holds or a second has passed.
template <typename Done>
bool waitFor(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000) QTest::qWait(10);
  return done();
}

TEST(ProgramViewMotion, ASeamTheBlockLeavesEasesBackToRestWhileTheNextOneGrows) {
  QWidget window;
  window.resize(420, 400);
  auto* view = new ProgramView(&window);
  view->setGeometry(window.rect());
  auto program = std::make_shared<BlockList>(BlockList{printBlock("1"), printBlock("2"), printBlock("3"), printBlock("4")});
  view->setProgram(program);
  window.show();
  QWidget* vp = view->viewport();
  const auto onBlock = [&](std::size_t i, int dy) {
    const QRect r = view->blockRect((*program)[i].get());
    return vp->mapFrom(view, QPoint(r.left() + 60, r.top() + dy));
  };
  const int rest = ProgramLayout::kSeamHeight;
  const int hover = ProgramView::kSeamHoverHeight;

  QTest::mousePress(vp, Qt::LeftButton, {}, onBlock(3, 16));
  QTest::qWait(ProgramView::kLongPressMs + 80);
  ASSERT_TRUE(view->isDragging());
  // Over the seam above block 1 (index 1): it grows to the hover height.
  QTest::mouseMove(vp, onBlock(1, -2));
  ASSERT_EQ(view->dropTarget().kind, ProgramView::DropTarget::Kind::seam);
  ASSERT_EQ(view->dropTarget().index, 1u);
  ASSERT_TRUE(waitFor([&] { return seamHeight(*view, 1) == hover; }));

  // On to the seam above block 2: the first seam is still tall at that moment, and shrinks
  // to rest over the next frames while the new one grows.
  QTest::mouseMove(vp, onBlock(2, -2));
  ASSERT_EQ(view->dropTarget().index, 2u);
  EXPECT_EQ(seamHeight(*view, 1), hover);
  EXPECT_LT(seamHeight(*view, 2), hover);
  EXPECT_TRUE(waitFor([&] { return seamHeight(*view, 1) == rest && seamHeight(*view, 2) == hover; }))
      << seamHeight(*view, 1) << " " << seamHeight(*view, 2);

  // Back to the first seam while nothing else moves: it grows again and the second one rests.
  QTest::mouseMove(vp, onBlock(1, -2));
  EXPECT_TRUE(waitFor([&] { return seamHeight(*view, 1) == hover && seamHeight(*view, 2) == rest; }));

  // Let go there: the block lands and every seam is at rest at once.
  QTest::mouseRelease(vp, Qt::LeftButton, {}, onBlock(1, -2));
  for (const ProgramLayout::Seam& seam : view->programLayout().seams()) EXPECT_EQ(seam.rect.height(), rest);
}

TEST(ProgramViewMotion, TheEmptyProgramLightsUpOverAHundredAndTwentyMillisecondsAndGoesBack) {
  QWidget window;
  window.resize(420, 500);
  auto* view = new ProgramView(&window);
  view->setGeometry(0, 0, 420, 300);
  view->setProgram(std::make_shared<BlockList>());
  window.show();
  auto def = std::make_shared<BlockDef>();
  def->templateText = "print({0})";
  def->category = "salida";
  def->slots.resize(1);
  QPixmap picture(40, 20);
  picture.fill(Qt::red);
  const QPoint outside = window.mapToGlobal(QPoint(200, 450));  // below the view
  const QPoint inside = view->mapToGlobal(QPoint(200, 60));
  // A pixel on the zone's border, at the middle of its top edge.
  const QPoint border(200, ProgramView::kPadding + 1);
  const QColor rest = view->grab().toImage().pixelColor(border);

  view->beginChipDrag(ChipDrag{def, picture, QPoint(5, 5), {}}, outside);
  view->moveChipDrag(inside);
  ASSERT_EQ(view->dropTarget().kind, ProgramView::DropTarget::Kind::seam);
  // Not lit at once: it starts from rest.
  EXPECT_LT(view->emptyZoneLight(), 1.0);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(waitFor([&] { return view->emptyZoneLight() == 1.0; }));
  EXPECT_GE(clock.elapsed(), ProgramView::kEmptyZoneMs - 20);
  EXPECT_EQ(view->grab().toImage().pixelColor(border), QColor(0xFF306998));

  // Away from it again: it fades back, not at once.
  view->moveChipDrag(outside);
  EXPECT_GT(view->emptyZoneLight(), 0.0);
  ASSERT_TRUE(waitFor([&] { return view->emptyZoneLight() == 0.0; }));
  EXPECT_EQ(view->grab().toImage().pixelColor(border), rest);
  view->endChipDrag(outside);
}

}  // namespace
}  // namespace trevalin::testing
