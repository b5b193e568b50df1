/*
 * Checks painting by rendering widgets to images and sampling pixels. PixelPanel is checked three
 * ways: how it sizes itself around a fixed child, how its face is textured with rounded corners
 * and a darker bottom edge, and that it repaints its background only when a drawn value changes
 * (counted through BackgroundCache::paintCount). The isometric tile is checked on its raw paths,
 * then through IsometricLevelNode renders: side shading, a two-tone top, symbol placement and icon
 * recolouring. The render and colour-matching helpers come from pixel_probes.
 */
#include "app/widgets/pixel_panel.h"

#include <gtest/gtest.h>

#include "app/theme.h"
#include "app/widgets/isometric_level_node.h"
#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

using testing::isCellOf;
using testing::pixelAt;
using testing::renderWidget;
using testing::renderWith;

// A fixed-size child, so the panel's size is the child's plus its padding.
QWidget* box(int w, int h) {
  auto* child = new QWidget;
  child->setFixedSize(w, h);
  return child;
}

TEST(PixelPanelView, TexturedFaceOverADarkBottomEdgeWithRoundCorners) {
  const QColor face(0xFF306998), edge = darkenColor(QColor(0xFF306998));
  PixelPanel panel(box(168, 68), face, edge);  // padding 16: 200 by 100, radius 20, cells of 7
  const QImage image = renderWidget(panel);
  ASSERT_EQ(panel.size(), QSize(200, 100));
  EXPECT_EQ(panel.child()->geometry(), QRect(16, 16, 168, 68));

  std::set<QRgb> cells;
  // Samples the centre of each 7 px cell (j·7 + 3), from cell 1 onward, stopping at x 192 and y 87
  // to stay clear of the corners and the bottom edge. Each cell must be a shade within 0.08 of the
  // face colour.
  for (int i = 1; i < 13; ++i)
    for (int j = 1; j < 28; ++j) {
      const QColor c = pixelAt(image, j * 7 + 3, i * 7 + 3);
      ASSERT_TRUE(isCellOf(c, face, 0.08)) << i << "," << j << " " << qPrintable(c.name());
      cells.insert(c.rgba());
    }
  // More than 20 distinct cell colours shows the face is textured, not flat.
  EXPECT_GT(cells.size(), 20u);
  EXPECT_EQ(pixelAt(image, 100, 97).rgba(), edge.rgba());  // the 4-high edge
  EXPECT_EQ(pixelAt(image, 100, 99).rgba(), edge.rgba());
  EXPECT_EQ(pixelAt(image, 1, 1).alpha(), 0);              // round corner
  EXPECT_EQ(pixelAt(image, 198, 98).alpha(), 0);
}

TEST(PixelPanelView, AHugeRadiusMakesAPillWithRoundEnds) {
  // A chip of 80 by 30 with radius 999: both radii shrink to 15, so the ends are half circles.
  PixelPanel chip(box(60, 14), QColor(0xFF306998), QColor(0xFF1A3952), QMargins(10, 8, 10, 8), 999, 3);
  const QImage image = renderWidget(chip);
  ASSERT_EQ(chip.size(), QSize(80, 30));
  EXPECT_NE(pixelAt(image, 14, 2).alpha(), 0);  // inside the round end (an oval end would miss it)
  EXPECT_EQ(pixelAt(image, 2, 3).alpha(), 0);
  EXPECT_NE(pixelAt(image, 1, 15).alpha(), 0);
  // The bottom-centre pixel is exactly the edge colour.
  EXPECT_EQ(pixelAt(image, 40, 29).rgba(), 0xFF1A3952u);
}

// Setting the radius to 20 and the cells to 7 adds no paint, so those are the values already
// drawn. Cells of 9 force a second paint and a different image.
TEST(PixelPanelView, RepaintsOnlyWhenADrawnValueChanges) {
  PixelPanel panel(box(50, 30), QColor(0xFF8E1B3D), QColor(0xFF4A0E20));
  const auto before = BackgroundCache::paintCount();
  const QImage first = renderWidget(panel);
  panel.setRadius(20);
  panel.setTexelSize(7);
  renderWidget(panel);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 1u);
  panel.setTexelSize(9);
  EXPECT_NE(renderWidget(panel), first);
  EXPECT_EQ(BackgroundCache::paintCount() - before, 2u);
}

TEST(IsometricTile, FacesFollowTheTileGeometry) {
  // The top path starts at the left corner (0, yc) and notches around the top corner at 36 ± 8.64
  // and 36 ± 5.184. It then runs to the right corner and the front corner (36, yc + 16.38) and
  // closes back at its start.
  const IsometricTilePaths paths = isometricTilePaths(QSizeF(72, 72));
  // a = 6.48, b = 32.76, k = 32.76, yc = 22.86, s = 8.64, u = 5.184, yn = 64.7928.
  const std::vector<QPointF> top = {{0, 22.86}, {27.36, 6.48}, {30.816, 0}, {41.184, 0},
                                    {44.64, 6.48}, {72, 22.86}, {36, 39.24}, {0, 22.86}};
  ASSERT_EQ(paths.top.elementCount(), static_cast<int>(top.size()));
  for (int i = 0; i < paths.top.elementCount(); ++i) {
    EXPECT_NEAR(paths.top.elementAt(i).x, top[static_cast<std::size_t>(i)].x(), 1e-9) << i;
    EXPECT_NEAR(paths.top.elementAt(i).y, top[static_cast<std::size_t>(i)].y(), 1e-9) << i;
  }
  EXPECT_TRUE(paths.silhouette.contains(QPointF(36, 62)));
  EXPECT_FALSE(paths.silhouette.contains(QPointF(36, 68)));  // the notch at the bottom corner
  // Each side face contains a point 45 px down, on its own side of the centre line.
  EXPECT_TRUE(paths.left.contains(QPointF(15, 45)));
  EXPECT_TRUE(paths.right.contains(QPointF(57, 45)));
}

TEST(IsometricTile, SidesAreDarkerShadesOfTheTopColour) {
  const QColor top(Qt::white), outline(0xFF17A398);
  // The node's default size is 72 by 72, which the paths above assume.
  IsometricLevelNode node(top, outline, QIcon(), Qt::black);
  const QImage image = renderWidget(node);
  ASSERT_EQ(node.size(), QSize(72, 72));
  // A pixel matches a lightness when it is within 0.08 of it, plus one step of rounding.
  const auto near = [](const QColor& c, double lightness) { return std::abs(testing::lightnessOf(c) - lightness) <= 0.08 + 1.0 / 255; };
  EXPECT_TRUE(near(pixelAt(image, 36, 22), 1.0));
  EXPECT_TRUE(near(pixelAt(image, 15, 45), 0.82));  // darkened by 0.18
  EXPECT_TRUE(near(pixelAt(image, 57, 45), 0.93));  // darkened by 0.07
  EXPECT_EQ(pixelAt(image, 36, 70).alpha(), 0);
  EXPECT_EQ(pixelAt(image, 2, 4).alpha(), 0);
}

TEST(IsometricTile, SecondColourMixesTwoTonesOnTheTop) {
  IsometricLevelNode node(QColor(0xFF6FA96F), QColor(0xFF4F864F), QIcon(), Qt::white, QColor(0xFFFFD43B));
  const QImage image = renderWidget(node);
  int green = 0, yellow = 0;
  // Six samples along y = 22 (x = 20, 26, … 50). Each must be one of the two top tones, and both
  // tones must appear.
  for (double x = 20; x <= 52; x += 6) {
    const QColor c = pixelAt(image, x, 22);
    green += isCellOf(c, QColor(0xFF6FA96F), 0.06);
    yellow += isCellOf(c, QColor(0xFFFFD43B), 0.06);
  }
  EXPECT_EQ(green + yellow, 6);
  EXPECT_GT(green, 0);
  EXPECT_GT(yellow, 0);
}

TEST(IsometricTile, SymbolSitsCentredThirtyPercentDownTheFreeHeight) {
  IsometricLevelNode node(Qt::white, Qt::black, QIcon(), Qt::black);
  const QRectF r = node.symbolRect();
  // The symbol is 0.32 of the 72 px tile, 23.04 px, leaving 48.96 px free: it is 24.48 px from the
  // left and 14.688 px from the top.
  EXPECT_DOUBLE_EQ(r.width(), 23.04);
  EXPECT_DOUBLE_EQ(r.left(), (72 - 23.04) / 2);
  EXPECT_DOUBLE_EQ(r.top(), 0.3 * (72 - 23.04));
}

TEST(IsometricTile, IconIsDrawnInTheIconColour) {
  // A plain black icon: the pixel at the symbol's centre must come out in the icon colour, not
  // black.
  QPixmap square(32, 32);
  square.fill(Qt::black);
  IsometricLevelNode node(Qt::white, Qt::black, QIcon(square), QColor(0xFFE85D3D));
  const QImage image = renderWidget(node);
  const QPointF c = node.symbolRect().center();
  EXPECT_EQ(pixelAt(image, c.x(), c.y()).rgba(), 0xFFE85D3Du);
}

}  // namespace
}  // namespace trevalin
