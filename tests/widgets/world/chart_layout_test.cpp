// Chart geometry without a window: the shared scale of the line chart, the x-y chart's axes,
// labels and points, the histogram's twelve bins, bars and labels, the colour cycle, the
// slider's shown value, and the column layout of the chart area.
#include "app/widgets/world/chart_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/widgets/world/data_panel.h"

namespace trevalin::charts {
namespace {

using Pieces = std::vector<std::vector<QPointF>>;
// Positive infinity, used as a value that must turn into a gap in a line or be left out of a
// range.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A quiet NaN, which every chart shape treats like infinity: a gap, never a coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns false at the first point with a non-finite x or y. An empty list, or one made only of
// empty pieces, counts as finite.
bool allFinite(const Pieces& pieces) {
  for (const auto& piece : pieces)
    for (const QPointF& p : piece)
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return true;
}

// Both series are scaled to one range, 0..10, over a height of 160. Value 0 maps to y 160 and 10
// to y 0. The rising series runs from x 0 to the full width of 200.
TEST(LineChart, SeriesShareOneScaleAndASingleValueIsADotAtMidWidth) {
  const std::vector<double> rising{0, 10}, single{5}, empty{};
  // The arguments are the series in colour order, then the width and height in pixels.
  const auto shapes = lineChartShapes({&rising, &empty, &single}, 200, 160);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].position, 0u);
  EXPECT_EQ(shapes[0].polylines, (Pieces{{{0, 160}, {200, 0}}}));
  EXPECT_EQ(shapes[1].position, 2u);  // the empty series still counts for the colours
  ASSERT_TRUE(shapes[1].dot);
  // The value 5 is half-way up the shared range 0..10, so y = 160 - 0.5 * 160 = 80. As the only
  // value, it sits at x 200 / 2.
  EXPECT_EQ(*shapes[1].dot, QPointF(100, 80));

  const std::vector<double> alone{42};
  const auto flat = lineChartShapes({&alone}, 200, 160);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(*flat[0].dot, QPointF(100, 160));  // range 1: the bottom edge
  // A chart made only of empty series gives no shapes at all.
  EXPECT_TRUE(lineChartShapes({&empty}, 200, 160).empty());

  const std::vector<double> three{1, 2, 1};
  // Three values over a width of 100 step 100 / (3 - 1) = 50 apart. The range 1..2 puts the value
  // 1 on the bottom edge, y 50, and 2 on the top edge, y 0.
  EXPECT_EQ(lineChartShapes({&three}, 100, 50)[0].polylines, (Pieces{{{0, 50}, {50, 0}, {100, 50}}}));
}

// The range comes from the finite values 0..2 only. The x step still counts the infinite slot, 300
// / 3 = 100, so index 3 lands at x 300 in a piece of its own.
TEST(LineChart, NonFiniteValuesAreGapsAndHugeSpansStillMap) {
  const std::vector<double> withInfinity{0, 1, kInf, 2};
  EXPECT_EQ(lineChartShapes({&withInfinity}, 300, 100)[0].polylines, (Pieces{{{0, 100}, {100, 50}}, {{300, 0}}}));

  // The span from -1e308 to 1e308 is 2e308, which overflows a double, yet every value must still
  // map inside the height.
  const std::vector<double> huge{0, 1, 1e308, -1e308, 2};
  const auto shapes = lineChartShapes({&huge}, 400, 100);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].polylines.size(), 1u);
  const auto& line = shapes[0].polylines[0];
  ASSERT_EQ(line.size(), 5u);
  EXPECT_DOUBLE_EQ(line[0].y(), 50);  // 0 is half-way between -1e308 and 1e308
  EXPECT_DOUBLE_EQ(line[2].y(), 0);
  EXPECT_DOUBLE_EQ(line[3].y(), 100);

  // All values of `nothing` are non-finite, and `lone` has one NaN, so neither draws. In `some`,
  // the single 4 is the only finite value, so it takes the bottom edge, like a flat series.
  const std::vector<double> nothing{kNaN, -kInf}, lone{kNaN}, some{kNaN, 4, kNaN};
  EXPECT_TRUE(lineChartShapes({&nothing, &lone}, 100, 100).empty());
  const auto alone = lineChartShapes({&nothing, &some}, 100, 100);
  ASSERT_EQ(alone.size(), 1u);
  // The dropped series still holds position 0, so this one keeps its colour slot 1.
  EXPECT_EQ(alone[0].position, 1u);
  EXPECT_EQ(alone[0].polylines, (Pieces{{{50, 100}}}));  // a lone value between two gaps
}

// 100 000 values over 200 columns are cut down per column. The test checks that x never goes back,
// that a single spike still reaches the top, and that the line still spans 0 to 200.
TEST(LineChart, ManyMoreValuesThanColumnsKeepEachColumnsExtremesInOrder) {
  std::vector<double> values(100'000);
  // The values are sines scaled by k % 7, so their size stays at most 6. That leaves the spike of
  // 50 as the clear maximum.
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = std::sin(static_cast<double>(k) * 0.37) * (k % 7);
  values[54'321] = 50;  // one spike: it must still show
  values[77'777] = kNaN;
  const auto shapes = lineChartShapes({&values}, 200, 100);
  ASSERT_EQ(shapes.size(), 1u);
  const Pieces& pieces = shapes[0].polylines;
  ASSERT_EQ(pieces.size(), 2u);  // the gap splits it
  std::size_t points = 0;
  double top = 100;
  for (const auto& piece : pieces) {
    points += piece.size();
    for (std::size_t i = 1; i < piece.size(); ++i) EXPECT_LE(piece[i - 1].x(), piece[i].x());
    for (const QPointF& p : piece) top = std::min(top, p.y());
  }
  // This allows at most four points per column plus 8 spare, far fewer than the 100 000 values.
  EXPECT_LE(points, 4u * 200 + 8);
  EXPECT_DOUBLE_EQ(top, 0);  // the spike is the highest value: the top edge
  EXPECT_DOUBLE_EQ(pieces.front().front().x(), 0);
  EXPECT_DOUBLE_EQ(pieces.back().back().x(), 200);
}

TEST(XYChart, NonFinitePointsAreGapsOutsideTheRanges) {
  // With margin 18, the plot is x 18..218 and y 0..160. The finite points (0,0), (2,2) and (4,4)
  // set both ranges to 0..4. The points with infinity or NaN split the line after (0,0).
  const XYChartShape gap = xyChartShape({{0, 0}, {kInf, 1}, {2, kNaN}, {2, 2}, {4, 4}}, 218, 178);
  ASSERT_FALSE(gap.empty);
  // labels[1] is the top of the y range and labels[3] the top of the x range. Both read 4, from
  // finite points only.
  EXPECT_EQ(gap.labels[1].text, "4");
  EXPECT_EQ(gap.labels[3].text, "4");
  EXPECT_EQ(gap.polylines, (Pieces{{{18, 160}}, {{118, 80}, {218, 0}}}));
  // lastDot is the last finite point, not the last input point.
  EXPECT_EQ(gap.lastDot, QPointF(218, 0));

  // Both ranges span -1e308..1e308, and (0, 0) lands in the middle at (118, 80). The overflowing
  // span must still give finite coordinates.
  const XYChartShape huge = xyChartShape({{1e308, -1e308}, {-1e308, 1e308}, {0, 0}}, 218, 178);
  EXPECT_TRUE(allFinite(huge.polylines));
  EXPECT_EQ(huge.polylines, (Pieces{{{218, 160}, {18, 0}, {118, 80}}}));
  // No point has both coordinates finite, so the shape is empty.
  EXPECT_TRUE(xyChartShape({{kNaN, 1}, {1, kInf}}, 218, 178).empty);
}

TEST(XYChart, AxesLabelsAndPointsInsideTheMargins) {
  // The x range 0..10 over 200 pixels gives 20 per unit, and y -5..5 over 160 gives 16 per unit.
  // So (4, -5) maps to (18 + 80, 160).
  const XYChartShape shape = xyChartShape({{0, 0}, {10, 5}, {4, -5}}, 218, 178);
  ASSERT_FALSE(shape.empty);
  // The y axis runs down the left margin at x 18. The x axis runs along y 160, the bottom of the
  // plot.
  EXPECT_EQ(shape.axes, (std::vector<QLineF>{QLineF(18, 0, 18, 160), QLineF(18, 160, 218, 160)}));
  ASSERT_EQ(shape.labels.size(), 4u);
  // The labels come in the order y minimum, y maximum, x minimum, x maximum. The x labels sit 2
  // pixels below the x axis, at y 162.
  EXPECT_EQ(shape.labels[0].text, "-5");
  EXPECT_EQ(shape.labels[0].topLeft, QPointF(0, 154));
  EXPECT_EQ(shape.labels[1].text, "5");
  EXPECT_EQ(shape.labels[1].topLeft, QPointF(0, 0));
  EXPECT_EQ(shape.labels[2].text, "0");
  EXPECT_EQ(shape.labels[2].topLeft, QPointF(18, 162));
  EXPECT_EQ(shape.labels[3].text, "10");
  EXPECT_EQ(shape.labels[3].topLeft, QPointF(204, 162));
  EXPECT_EQ(shape.polylines, (Pieces{{{18, 80}, {218, 0}, {98, 160}}}));
  EXPECT_EQ(shape.lastDot, QPointF(98, 160));
  // With more than one point, there is a line and no lone dot.
  EXPECT_FALSE(shape.dot);

  const XYChartShape one = xyChartShape({{3, 7}}, 218, 178);
  ASSERT_TRUE(one.dot);
  // With a single point, both ranges collapse, so the dot sits where the axes meet whatever its
  // value. No polyline is drawn.
  EXPECT_EQ(*one.dot, QPointF(18, 160));  // where the axes meet
  EXPECT_TRUE(one.polylines.empty());
  EXPECT_TRUE(xyChartShape({}, 218, 178).empty);
}

// The twelve bins divide the finite range from minimum to maximum. For {0, 12}, each bin is 1
// wide, and 12 would fall into bin 12, so the maximum goes into bin 11. In the same way, -1 in
// -6..6 falls into bin 5. The peak is the largest count.
TEST(HistogramBins, TwelveBinsFromLowToHighWithTheHighestInTheLast) {
  const struct {
    const char* what;
    std::vector<double> values;
    std::vector<std::pair<int, std::size_t>> counts;  // non-empty bins
    std::size_t peak;
  } cases[] = {
      {"flat data in the first bin", {1, 1, 1}, {{0, 3}}, 3},
      {"0 and 12", {0, 12}, {{0, 1}, {11, 1}}, 1},
      {"each whole value its own bin, 11 and 12 together", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 2}}, 2},
      {"just below an edge", {0, 0.999, 1, 12}, {{0, 2}, {1, 1}, {11, 1}}, 2},
      {"negative values", {-6, -1, 6}, {{0, 1}, {5, 1}, {11, 1}}, 1},
      {"NaN and infinities left out", {1, kNaN, kInf, -kInf, 3}, {{0, 1}, {11, 1}}, 1},
      {"a span wider than a double holds", {1e308, -1e308, 0}, {{0, 1}, {6, 1}, {11, 1}}, 1},
  };
  for (const auto& c : cases) {
    const HistogramBins bins = histogramBins(c.values);
    std::vector<std::pair<int, std::size_t>> counts;
    // Only bins that are not empty are gathered, with their index, to compare against the expected
    // list.
    for (int i = 0; i < kHistogramBins; ++i)
      if (bins.counts[static_cast<std::size_t>(i)] > 0) counts.emplace_back(i, bins.counts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(counts, c.counts) << c.what;
    EXPECT_EQ(bins.peak, c.peak) << c.what;
  }
}

TEST(Histogram, BarsBaseLineAndLabels) {
  // The plot spans x 18..138 and y 0..160. The count label is the peak, 3. The low and high ends
  // of the range are shown with one decimal. All three values are equal, so both ends read 1.0.
  const HistogramShape shape = histogramShape({1, 1, 1}, 138, 178);
  ASSERT_FALSE(shape.empty);
  EXPECT_EQ(shape.baseLine, QLineF(18, 160, 138, 160));
  ASSERT_EQ(shape.labels.size(), 3u);
  EXPECT_EQ(shape.labels[0].text, "3");
  EXPECT_EQ(shape.labels[0].topLeft, QPointF(0, 0));
  EXPECT_EQ(shape.labels[1].text, "1.0");
  EXPECT_EQ(shape.labels[1].topLeft, QPointF(18, 162));
  EXPECT_EQ(shape.labels[2].text, "1.0");
  EXPECT_EQ(shape.labels[2].topLeft, QPointF(114, 162));
  // b = 120 / 12 = 10: the first bin spans x 19 … 27, full height.
  EXPECT_EQ(shape.bars, (std::vector<QRectF>{QRectF(QPointF(19, 0), QPointF(27, 160))}));

  const HistogramShape two = histogramShape({0, 0, 12}, 138, 178);
  // Bin 0 holds two values, which is the peak, so its bar is full height. Bin 11 holds one, so its
  // bar reaches half height, y 80. It spans 18 + 110 .. 138, drawn as 129..137.
  EXPECT_EQ(two.bars, (std::vector<QRectF>{QRectF(QPointF(19, 0), QPointF(27, 160)),
                                            QRectF(QPointF(129, 80), QPointF(137, 160))}));
  EXPECT_EQ(two.labels[1].text, "0.0");
  EXPECT_EQ(two.labels[2].text, "12.0");
  EXPECT_TRUE(histogramShape({}, 138, 178).empty);
  // A histogram with no finite value is empty, just like one with no values.
  EXPECT_TRUE(histogramShape({kNaN, kInf}, 138, 178).empty);
}

TEST(SeriesColors, EightColourCycleByPosition) {
  // Colours go by position modulo 8: position 8 repeats 0, and 19 repeats 3.
  EXPECT_EQ(seriesColor(0).rgba(), 0xFF306998u);
  EXPECT_EQ(seriesColor(7).rgba(), 0xFF7CB342u);
  EXPECT_EQ(seriesColor(8), seriesColor(0));
  EXPECT_EQ(seriesColor(19), seriesColor(3));
  EXPECT_EQ(seriesColor(3).rgba(), 0xFFE8B900u);
}

TEST(SliderValue, ClampedToTheRangeAndWholeNumbersWithoutDecimals) {
  const mini_python::SliderRange range{0, 10};
  const double inside = 2.5, above = 30, whole = 3.0;
  // A missing value, nullptr, shows the range minimum, and a value above the range shows the
  // maximum. The text drops decimals for whole numbers and otherwise uses two decimals. The exact
  // half -0.125 is expected to read -0.13.
  EXPECT_EQ(sliderShownValue(&inside, range), 2.5);
  EXPECT_EQ(sliderShownValue(&above, range), 10);
  EXPECT_EQ(sliderShownValue(nullptr, mini_python::SliderRange{4, 9}), 4);
  EXPECT_EQ(sliderShownValue(&whole, range), 3);
  EXPECT_EQ(sliderValueText(2.5), "2.50");
  EXPECT_EQ(sliderValueText(3.0), "3");
  EXPECT_EQ(sliderValueText(-0.125), "-0.13");
  EXPECT_EQ(sliderValueText(1.0 / 3), "0.33");
}

TEST(ChartAreaPlan, ColumnOfLegendLineChartXYChartsAndHistograms) {
  // Only sliders or monitors: an empty dark box of its padding.
  EXPECT_EQ(planChartArea(300, {}, 0, 0, 15).height, 16);

  // Two legend entries of 10 + 4 + 50 fit in 284 on one row; a third wraps to a new run.
  const ChartAreaPlan legend = planChartArea(300, {50, 50, 200}, 0, 0, 15);
  ASSERT_EQ(legend.legendSquares.size(), 3u);
  // The square is centred in the 15-high text row that starts at the padding: 8 + (15 - 10) / 2 =
  // 10.5.
  EXPECT_EQ(legend.legendSquares[0], QRectF(8, 10.5, 10, 10));
  EXPECT_EQ(legend.legendSquares[1], QRectF(8 + 64 + 12, 10.5, 10, 10));
  // The second run starts at 8 + 15 + 4 = 27, so its square sits at 27 + 2.5.
  EXPECT_EQ(legend.legendSquares[2], QRectF(8, 8 + 15 + 4 + 2.5, 10, 10));
  EXPECT_EQ(legend.legendNames[2], QRectF(22, 27, 200, 15));
  ASSERT_EQ(legend.charts.size(), 1u);
  // The line chart starts 6 below the last legend run and is 160 high.
  EXPECT_EQ(legend.charts[0].area, QRectF(8, 27 + 15 + 6, 284, 160));
  EXPECT_EQ(legend.height, 48 + 160 + 8);

  // A line chart, one x-y chart and one histogram, with their spaces and titles.
  const ChartAreaPlan all = planChartArea(300, {50}, 1, 1, 15);
  ASSERT_EQ(all.charts.size(), 3u);
  EXPECT_EQ(all.charts[0].area.top(), 8 + 15 + 6);
  EXPECT_EQ(all.charts[1].title, QRectF(8, 189 + 12, 284, 15));
  EXPECT_EQ(all.charts[1].area.top(), 201 + 15 + 4);
  EXPECT_EQ(all.charts[2].title.top(), 220 + 160 + 10 + 12);
  // The sum comes to 599: the histogram's title, gap, area and trailing 10, then the bottom
  // padding 8.
  EXPECT_EQ(all.height, 402 + 15 + 4 + 160 + 10 + 8);

  // Histograms alone start at the padding, with no space before them.
  const ChartAreaPlan histogramsOnly = planChartArea(300, {}, 0, 2, 15);
  EXPECT_EQ(histogramsOnly.charts[0].title.top(), 8);
  // The second histogram title follows the first chart's 10-pixel tail at 197. There is no extra
  // 12 before it.
  EXPECT_EQ(histogramsOnly.charts[1].title.top(), 8 + 15 + 4 + 160 + 10);
}

TEST(ChartTitles, NameWithItsKind) {
  EXPECT_EQ(xyChartTitle(u"fase"), "fase (x, y)");
  EXPECT_EQ(histogramTitle(u"alturas", 12), "alturas (12 valores)");
}

}  // namespace
}  // namespace trevalin::charts
