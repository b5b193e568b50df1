/*
 * Checks the pixel texture painters through images rendered offscreen. The shared noise table is
 * built once, is deterministic, and lies in [0, 1). Each texture cell is one flat colour near the
 * base colour's hue, aligned to the canvas origin and clipped to the path. Output repeats exactly
 * between paints and across pixel ratios, an empty size or path paints nothing, and the two-tone
 * variant uses both of its colours.
 */
#include "app/widgets/pixel_texture.h"

#include <QPainterPath>
#include <gtest/gtest.h>
#include <set>

#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

using testing::isCellOf;
using testing::pixelAt;
using testing::renderWith;

// Wraps a rectangle in the path argument the texture painters take; the tests pass either the
// whole canvas or an inner square.
QPainterPath rectPath(const QRectF& r) {
  QPainterPath p;
  p.addRect(r);
  return p;
}

TEST(PixelNoise, IsTheSameOnEveryBuildAndLiesInTheUnitInterval) {
  const auto& noise = _pixelNoise();
  // Two calls return the same object, so the table is cached. Comparing it with a fresh build then
  // shows that the build gives the same values every time.
  EXPECT_EQ(&noise, &_pixelNoise());
  EXPECT_EQ(noise, _buildPixelNoise());
  ASSERT_EQ(noise.size(), 512u);
  double sum = 0;
  std::set<double> distinct;
  for (double n : noise) {
    ASSERT_GE(n, 0.0);
    ASSERT_LT(n, 1.0);
    sum += n;
    distinct.insert(n);
  }
  // With 512 draws, more than 500 distinct values rules out a table of repeated entries. A mean
  // within 0.05 of 0.5 rules out one bunched at either end.
  EXPECT_GT(distinct.size(), 500u);
  EXPECT_NEAR(sum / 512, 0.5, 0.05);
}

TEST(PixelNoise, MatchesTheSeededTwisterOnEveryMachine) {
  // MT19937 seeded with 1337, computed independently: the top 24 bits of draws 1, 2 and 512.
  EXPECT_DOUBLE_EQ(_pixelNoise()[0], 0.2620246410369873);
  // Exact expected values catch any change to the seed, the generator or the way each draw becomes
  // a double.
  EXPECT_DOUBLE_EQ(_pixelNoise()[1], 0.5605297088623047);
  EXPECT_DOUBLE_EQ(_pixelNoise()[511], 0.48801660537719727);
}

TEST(PixelTexture, CellsAreSquaresOfTheBaseColourWithinTheLightnessSpread) {
  const QColor base(0xFF7CB342);
  const double t = 5;
  const QSize size(42, 23);  // not a multiple of 5: a partial last row and column
  const QImage image = renderWith(size, [&](QPainter& p) { paintPixelTexture(p, rectPath(QRectF(0, 0, 42, 23)), size, base, t); });
  std::set<QRgb> cellColours;
  // Steps one cell at a time. Rows start at 0, 5, 10, 15, 20 (below 23) and columns at 0 to 40
  // (below 42): 5 × 9 = 45 cells, with the last row 3 pixels tall and the last column 2 wide.
  for (int i = 0; i * t < size.height(); ++i) {
    for (int j = 0; j * t < size.width(); ++j) {
      const QColor cell = pixelAt(image, j * t, i * t);
      // isCellOf also demands full alpha and a hue within 3 degrees; 0.08 is the lightness spread
      // allowed.
      ASSERT_TRUE(isCellOf(cell, base, 0.08)) << "cell " << i << "," << j << " " << qPrintable(cell.name());
      cellColours.insert(cell.rgba());
      // One colour over the whole cell, cut at the edge of the size.
      for (int dy = 0; dy < t && i * t + dy < size.height(); ++dy)
        for (int dx = 0; dx < t && j * t + dx < size.width(); ++dx)
          ASSERT_EQ(pixelAt(image, j * t + dx, i * t + dy).rgba(), cell.rgba()) << i << "," << j;
    }
  }
  EXPECT_GT(cellColours.size(), 10u);  // 45 cells: the noise shows
}

TEST(PixelTexture, GridStartsAtTheCanvasOriginAndStaysInsideThePath) {
  const QColor base(0xFF306998);
  const QSize size(40, 40);
  // A path that starts off the grid: cells are still aligned to multiples of 5 from (0, 0).
  const QImage image = renderWith(size, [&](QPainter& p) { paintPixelTexture(p, rectPath(QRectF(12, 12, 16, 16)), size, base); });
  // The square covers 12..28 on both axes, so x = 11, x = 30 and y = 5 lie outside it and must
  // stay transparent.
  EXPECT_EQ(pixelAt(image, 11, 20).alpha(), 0);
  EXPECT_EQ(pixelAt(image, 30, 20).alpha(), 0);
  EXPECT_EQ(pixelAt(image, 20, 5).alpha(), 0);
  EXPECT_EQ(pixelAt(image, 12, 12).rgba(), pixelAt(image, 14, 14).rgba());  // cell (2, 2) spans 10..15
  EXPECT_TRUE(isCellOf(pixelAt(image, 20, 20), base, 0.08));
}

TEST(PixelTexture, IdenticalOnEveryPaintAndAtTwoPixelsPerUnit) {
  const QColor base(0xFFE0529C);
  const QSize size(60, 30);
  const auto paint = [&](QPainter& p) { paintPixelTexture(p, rectPath(QRectF(0, 0, 60, 30)), size, base, 7); };
  const QImage once = renderWith(size, paint);
  // Two paints with the same inputs give equal images, so the noise does not change from one paint
  // to the next.
  EXPECT_EQ(once, renderWith(size, paint));
  // At ratio 2 each logical pixel is a 2 × 2 block. Probing x + 0.25 gives device x 2x + 0.5,
  // which truncates to 2x, the block's top-left, and it must equal the ratio-1 pixel.
  const QImage twice = renderWith(size, paint, 2.0);
  for (int y = 0; y < 30; y += 3)
    for (int x = 0; x < 60; x += 3) ASSERT_EQ(pixelAt(twice, x + 0.25, y + 0.25).rgba(), pixelAt(once, x, y).rgba()) << x << "," << y;
}

TEST(PixelTexture, EmptySizeOrPathDrawsNothing) {
  // The reference is the same canvas painted by nothing, which is fully transparent.
  const QImage blank = renderWith(QSize(20, 20), [](QPainter&) {});
  EXPECT_EQ(renderWith(QSize(20, 20), [](QPainter& p) { paintPixelTexture(p, rectPath(QRectF(0, 0, 20, 20)), QSizeF(0, 0), Qt::red); }), blank);
  EXPECT_EQ(renderWith(QSize(20, 20), [](QPainter& p) { paintPixelTexture(p, QPainterPath(), QSizeF(20, 20), Qt::red); }), blank);
}

TEST(TwoTonePixelTexture, MixesBothColoursEachWithinItsOwnSpread) {
  const QColor a(0xFF6FA96F), b(0xFFFFD43B);
  const QSize size(72, 72);
  const QImage image = renderWith(size, [&](QPainter& p) { paintTwoTonePixelTexture(p, rectPath(QRectF(0, 0, 72, 72)), size, a, b, 6); });
  int fromA = 0, fromB = 0;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      // Samples each 6-pixel cell at its centre (offset 3), across the 12 × 12 = 144 cells of the
      // 72-pixel square.
      const QColor cell = pixelAt(image, j * 6 + 3, i * 6 + 3);
      if (isCellOf(cell, a, 0.06)) ++fromA;
      else if (isCellOf(cell, b, 0.06)) ++fromB;
      else ADD_FAILURE() << "cell " << i << "," << j << " is neither: " << qPrintable(cell.name());
    }
  // More than 40 of 144 cells for each colour shows that both colours are really used.
  EXPECT_GT(fromA, 40);
  EXPECT_GT(fromB, 40);
}

}  // namespace
}  // namespace trevalin
