// Lines written straight into pixels look like the ones QPainter strokes: the same pixels
// covered, the same colour where the line is solid, round caps, and a covering layer that does
// not darken where a path crosses itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "app/widgets/world/line_raster.h"
#include "widgets/world/line_raster_reference.h"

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

bool samePixels(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 4) != 0) return false;
  return true;
}

// The rows are walked with the divisions done once per line, and pixels that already hold an
// opaque colour are left alone: neither may change a single pixel. Dense scribbles of one
// colour make most edge pixels land on the colour already there; 0xFF2E98C4 has a channel
// (152) whose rounding does not give itself back at every coverage, so it must not be skipped.
TEST(LineRaster, DrawsExactlyWhatTheLineByLineRasteriserDrew) {
  const struct {
    const char* what;
    int lines;
    double spread;  // how far the lines reach beyond the image, in pixels
    double longest;
    std::vector<double> widths;
    QRgb color;
    QRgb background;
  } cases[] = {
      {"dense opaque scribble", 600, 0, 25, {5, 2.5, 9.3}, 0xFF1B5E20, 0xFFFFFFFF},
      {"dense scribble, a channel that does not keep itself", 600, 0, 25, {5, 3}, 0xFF2E98C4, 0x00000000},
      {"translucent over a transparent layer", 200, 0, 60, {4, 1.5}, 0x80FF0000, 0x00000000},
      {"thin and hairline", 300, 0, 40, {0, 0.5, 1}, 0xFF000000, 0xFFFFFFFF},
      {"reaching far outside", 200, 200, 400, {6, 1}, 0xFFE0529C, 0xFF336699},
  };
  for (const auto& c : cases) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-c.spread, 70 + c.spread);
    std::uniform_real_distribution<double> offset(-c.longest, c.longest);
    QImage ours(80, 60, QImage::Format_ARGB32_Premultiplied);
    ours.fill(c.background);
    const QImage before = ours.copy();
    QImage reference = ours.copy();
    QImage oursCovered(80, 60, QImage::Format_ARGB32_Premultiplied);
    oursCovered.fill(Qt::transparent);
    QImage referenceCovered = oursCovered.copy();
    for (int i = 0; i < c.lines; ++i) {
      const QPointF from(coordinate(rng), coordinate(rng));
      QPointF to = from + QPointF(offset(rng), offset(rng));
      // Now and then a line exactly along a row or a column, or of no length.
      if (i % 17 == 0) to.setY(from.y());
      if (i % 19 == 0) to.setX(from.x());
      if (i % 23 == 0) to = from;
      const double width = c.widths[static_cast<std::size_t>(i) % c.widths.size()];
      line_raster::blendLine(ours, from, to, width, c.color);
      line_raster_reference::blendLine(reference, from, to, width, c.color);
      line_raster::coverLine(oursCovered, from, to, width, c.color);
      line_raster_reference::coverLine(referenceCovered, from, to, width, c.color);
    }
    EXPECT_TRUE(samePixels(ours, reference)) << c.what;
    EXPECT_TRUE(samePixels(oursCovered, referenceCovered)) << c.what;
    // The scribble drew something: the comparison is not one of two blank images.
    EXPECT_GT(compare(ours, before, 0).first, 0) << c.what;
  }
}

// A long batch is blended by bands of rows on several threads: each pixel must still see the
// lines in their order, as blending them one by one does, whatever their colour and width.
TEST(LineRaster, ALongBatchOfLinesDrawsWhatBlendingThemInTurnDrew) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(-10, 130), y(-10, 410), step(-30, 30);
  std::vector<QLineF> lines;
  QPointF at(60, 200);
  for (int i = 0; i < 3000; ++i) {
    // A walk that keeps crossing itself, with now and then a jump across many bands.
    const QPointF next = i % 97 == 0 ? QPointF(x(rng), y(rng)) : at + QPointF(step(rng), step(rng));
    lines.emplace_back(at, next);
    at = next;
  }
  for (const QRgb color : {0xFF1B5E20u, 0xFF2E98C4u, 0x80FF0000u}) {
    for (const double width : {5.0, 0.5}) {
      QImage ours(120, 400, QImage::Format_ARGB32_Premultiplied);
      ours.fill(0xFF336699);
      QImage reference = ours.copy();
      line_raster::blendLines(ours, lines, width, color);
      for (const QLineF& line : lines) line_raster_reference::blendLine(reference, line.p1(), line.p2(), width, color);
      EXPECT_TRUE(samePixels(ours, reference)) << std::hex << color << " " << width;
    }
  }
}

}  // namespace
}  // namespace trevalin
