// Lines written straight into pixels look like the ones QPainter strokes: the same pixels
// covered, the same colour where the line is solid, round caps, and a covering layer that does
// not darken where a path crosses itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "app/widgets/world/line_raster.h"

namespace trevalin {
namespace {

QImage blank() {
  QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// How many pixels differ by more than `tolerance` in some channel, and the largest difference.
std::pair<int, int> compare(const QImage& a, const QImage& b, int tolerance) {
  int count = 0, worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      worst = std::max(worst, d);
      if (d > tolerance) ++count;
    }
  return {count, worst};
}

TEST(LineRaster, BlendedLinesMatchQPainterStrokesWithRoundCaps) {
  const struct {
    const char* what;
    QPointF from, to;
    double width;
    QRgb color;
  } cases[] = {
      {"horizontal, opaque", {10, 20.5}, {70, 20.5}, 5, 0xFF1B5E20},
      {"diagonal, translucent", {5, 5}, {75, 55}, 4, 0x80FF0000},
      {"steep, thin", {40, 2}, {44, 58}, 1.5, 0xFF0000FF},
      {"hairline", {5, 50.5}, {75, 50.5}, 0, 0xFF000000},
  };
  for (const auto& c : cases) {
    QImage ours = blank();
    line_raster::blendLine(ours, c.from, c.to, c.width, c.color);
    QImage theirs = blank();
    {
      QPainter p(&theirs);
      p.setRenderHint(QPainter::Antialiasing);
      QPen pen(QColor::fromRgba(c.color), c.width);
      pen.setCapStyle(Qt::RoundCap);
      p.setPen(pen);
      p.drawLine(c.from, c.to);
    }
    const auto [count, worst] = compare(ours, theirs, 40);
    // Antialiased edges may differ a little; no pixel may be clearly in one and out of the other.
    EXPECT_EQ(count, 0) << c.what << " (largest difference " << worst << ")";
    const QPointF mid = (c.from + c.to) / 2;
    const QPoint middle(static_cast<int>(mid.x()), static_cast<int>(mid.y()));
    if (c.width >= 2) {
      EXPECT_EQ(ours.pixel(middle), theirs.pixel(middle)) << c.what;
    }
    // Something was drawn at all.
    EXPECT_NE(ours.pixel(middle), 0xFFFFFFFFu) << c.what;
  }
}

TEST(LineRaster, SeparateLinesDarkenWhereTheyCrossButACoveringLayerDoesNot) {
  QImage blended = blank();
  line_raster::blendLine(blended, {10, 30}, {70, 30}, 6, 0x80FF0000);
  line_raster::blendLine(blended, {40, 2}, {40, 58}, 6, 0x80FF0000);
  EXPECT_LT(qGreen(blended.pixel(40, 30)), qGreen(blended.pixel(20, 30)) - 30);

  QImage layer(80, 60, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  line_raster::coverLine(layer, {10, 30}, {70, 30}, 5, 0xFFFF0000);
  line_raster::coverLine(layer, {40, 2}, {40, 58}, 5, 0xFFFF0000);
  EXPECT_EQ(layer.pixel(40, 30), 0xFFFF0000u);
  EXPECT_EQ(layer.pixel(20, 30), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(layer.pixel(20, 10)), 0);
  // Edges stay soft: the pixel whose centre is on the edge (y 32.5) is half covered.
  const int edge = qAlpha(layer.pixel(20, 32));
  EXPECT_GT(edge, 60);
  EXPECT_LT(edge, 200);
}

TEST(LineRaster, LinesOutsideTheImageOrNotFiniteTouchNothing) {
  QImage image = blank();
  line_raster::blendLine(image, {-500, -500}, {-400, -300}, 8, 0xFF000000);
  line_raster::blendLine(image, {10, 10}, {std::nan(""), 20}, 8, 0xFF000000);
  line_raster::blendLine(image, {10, 10}, {70, 50}, std::numeric_limits<double>::infinity(), 0xFF000000);
  line_raster::blendLine(image, {-1e300, 30}, {1e300, 30}, 2, 0x00000000);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  // A line from far outside still shows where it crosses.
  line_raster::blendLine(image, {-1e6, 30.5}, {1e6, 30.5}, 2, 0xFF000000);
  EXPECT_EQ(image.pixel(40, 30), 0xFF000000u);
}

}  // namespace
}  // namespace trevalin
