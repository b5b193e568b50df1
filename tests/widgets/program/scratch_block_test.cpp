#include "app/widgets/program/scratch_block.h"

#include <gtest/gtest.h>

#include "app/theme.h"
#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

using testing::isCellOf;
using testing::pixelAt;
using testing::renderWidget;

// The on-path points of an outline: move and line ends, and the end of every curve, with the
// control point each quadratic curve was given (recovered from Qt's cubic form).
struct Outline {
  std::vector<QPointF> points;
  std::vector<QPointF> controls;
};

Outline outlineOf(const QPainterPath& path) {
  Outline o;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.type == QPainterPath::CurveToElement) {
      const QPointF start = path.elementAt(i - 1);
      const QPointF c1 = e;
      const QPointF end = path.elementAt(i + 2);
      o.controls.push_back(start + (c1 - start) * 1.5);  // c1 = start + 2/3 (control - start)
      o.points.push_back(end);
      i += 2;
    } else {
      o.points.push_back(e);
    }
  }
  return o;
}

QWidget* box(int w, int h) {
  auto* child = new QWidget;
  child->setFixedSize(w, h);
  return child;
}

TEST(BlockOutline, FollowsTheTabTheCornersAndTheNotchClockwise) {
  const ScratchBlockPainter painter{Qt::red, Qt::black, BlockShapeStyle::trapezoid, 13, 48};
  const Outline o = outlineOf(painter._buildPath(QSizeF(120, 40), 40));
  const std::vector<QPointF> expected = {
      {10, 6},   {13, 6},   {18, 0},  {26, 0},  {31, 6},  // start, tab
      {110, 6},  {120, 16},                               // top edge, top right corner
      {120, 30}, {110, 40},                               // right edge, bottom right corner
      {66, 40},  {61, 34},  {53, 34}, {48, 40},           // notch at 48
      {10, 40},  {0, 30},                                 // bottom edge, bottom left corner
      {0, 16},   {10, 6},                                 // left edge, top left corner
  };
  EXPECT_EQ(o.points, expected);
  const std::vector<QPointF> corners = {{120, 6}, {120, 40}, {0, 40}, {0, 6}};
  ASSERT_EQ(o.controls.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(o.controls[i].x(), corners[i].x(), 1e-9) << i;
    EXPECT_NEAR(o.controls[i].y(), corners[i].y(), 1e-9) << i;
  }
}

TEST(BlockOutline, TabIsInsideAndNotchIsCutOut) {
  const ScratchBlockPainter painter{Qt::red, Qt::black, BlockShapeStyle::trapezoid, 13, 13};
  const QPainterPath path = painter._buildPath(QSizeF(100, 36), 36);
  EXPECT_TRUE(path.contains(QPointF(22, 2)));    // in the tab
  EXPECT_FALSE(path.contains(QPointF(5, 2)));    // above the face, left of the tab
  EXPECT_FALSE(path.contains(QPointF(40, 3)));   // above the face, right of the tab
  EXPECT_FALSE(path.contains(QPointF(22, 34)));  // in the notch
  EXPECT_TRUE(path.contains(QPointF(22, 28)));   // above the notch
  EXPECT_TRUE(path.contains(QPointF(40, 34)));   // beside the notch
}

TEST(ScratchBlockView, PadsItsChild) {
  ScratchBlock block(box(100, 20), Qt::red, Qt::black);
  testing::layOut(block);
  EXPECT_EQ(block.size(), QSize(116, 37));
  EXPECT_EQ(block.child()->geometry(), QRect(8, 9, 100, 20));
}

TEST(ScratchBlockView, FaceIsTexturedAndTheLipShowsAlongTheBottomAndInTheNotch) {
  const QColor face = categoryColor("tortuga"), lip = categoryColorDark("tortuga");
  ScratchBlock block(box(100, 20), face, lip);  // 116 by 37: face to 33.4, lip below
  const QImage image = renderWidget(block);

  std::set<QRgb> cells;
  for (double y = 8; y < 27; y += 4)
    for (double x = 12; x < 104; x += 5) {
      const QColor c = pixelAt(image, x, y);
      ASSERT_TRUE(isCellOf(c, face, 0.08)) << x << "," << y << " " << qPrintable(c.name());
      cells.insert(c.rgba());
    }
  EXPECT_GT(cells.size(), 8u);
  EXPECT_TRUE(isCellOf(pixelAt(image, 22, 2), face, 0.08));  // the tab is face too

  EXPECT_EQ(pixelAt(image, 60, 35).rgba(), lip.rgba());  // lip, 3.6 high
  EXPECT_EQ(pixelAt(image, 60, 34).rgba(), lip.rgba());
  EXPECT_EQ(pixelAt(image, 22, 29).rgba(), lip.rgba());  // lip inside the notch (face notch 27.4..33.4)
  EXPECT_EQ(pixelAt(image, 22, 33).alpha(), 0);          // the notch itself is open (31..37)
  EXPECT_EQ(pixelAt(image, 4, 2).alpha(), 0);            // beside the tab
  EXPECT_EQ(pixelAt(image, 0, 36).alpha(), 0);           // rounded corner
}

TEST(ScratchBlockView, SameLookAndSizePaintsOnceAndDrawsIdentically) {
  const QColor face = categoryColor("sonido"), lip = categoryColorDark("sonido");
  ScratchBlock first(box(150, 20), face, lip);
  ScratchBlock second(box(150, 20), face, lip);
  const auto before = BackgroundCache::paintCount();
  const QImage a = renderWidget(first);
  const QImage b = renderWidget(second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 1u);

  renderWidget(first);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 1u);  // nothing changed: drawn from the cache
  first.setColors(face, lip);
  renderWidget(first);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 1u);

  first.setNotchX(48);
  const QImage moved = renderWidget(first);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 2u);
  EXPECT_NE(moved, a);
  EXPECT_EQ(pixelAt(moved, 22, 35).rgba(), lip.rgba());  // the old notch is filled now
}

TEST(ScratchBlockView, ContainerArmCarriesItsTabAtTheBodyIndent) {
  // Closing arm: an empty 90 by 4 child, padding 12, 10, 12, 6, tab at 48, notch at 13.
  ScratchBlock arm(box(90, 4), categoryColor("control"), categoryColorDark("control"), BlockShapeStyle::trapezoid,
                   QMargins(12, 10, 12, 6), 48, 13);
  const QImage image = renderWidget(arm);
  EXPECT_EQ(arm.size(), QSize(114, 20));
  EXPECT_NE(pixelAt(image, 57, 1).alpha(), 0);  // the tab at 48..66
  EXPECT_EQ(pixelAt(image, 22, 1).alpha(), 0);
}

}  // namespace
}  // namespace trevalin
