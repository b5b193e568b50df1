// The geometry of the data panel's charts, as plain functions of the data and the area's size:
// the line chart of all plot series, an x-y chart, a histogram with its twelve bins, the
// series colours and the slider's shown value. The painters only draw what these return, so
// a test checks every place and label without a window.
//
// Coordinates are logical pixels inside the chart's own W by H area, y downwards. Flat data
// gets a range of 1, so nothing divides by zero; empty data gives an empty geometry. NaN and
// ±∞ are left out of the ranges and of the drawing (a line has a gap there, a histogram does
// not count them), and a span wider than a double holds (1e308 to -1e308) is still mapped
// exactly. A line with more values than its width has pixel columns is cut down to what the
// columns can show (first, lowest, highest and last value of each), so painting costs what is
// visible, not what was recorded.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "app/engine/mini_python/run_world.h"

namespace trevalin::charts {

// The colour cycle of plot series and sliders, by position mod 8.
QColor seriesColor(std::size_t position);
inline const QColor kXYColor = QColor::fromRgba(0xFF17A398);
inline const QColor kHistogramColor = QColor::fromRgba(0xFFE8B900);

// Margins of the x-y charts and histograms: left for the value labels, bottom for the axis.
inline constexpr double kAxisMargin = 18;

// A range below this magnitude counts as flat.
double spanOrOne(double lo, double hi);

// Where v lies between lo and hi, as a fraction (0 at lo, 1 at hi); a flat range counts as 1
// wide. Exact for spans that overflow a double.
class ValueScale {
 public:
  ValueScale(double lo, double hi);
  double fraction(double v) const;

 private:
  double lo_;
  double span_;  // hi − lo, or 1 when flat; halved when hi − lo overflows
  bool halved_;
};

// The smallest and largest finite value; none when there is none.
std::optional<std::pair<double, double>> finiteExtremes(const std::vector<double>& values);

// One plot series as drawn: a dot (one value) or polylines (two or more), broken where a value
// is not a finite number. A polyline of one point is a lone value between two gaps.
struct SeriesShape {
  std::size_t position = 0;  // in the plot series map: picks the colour
  std::optional<QPointF> dot;
  std::vector<std::vector<QPointF>> polylines;
};

// Every plot series that holds values on one shared scale (hi at the top edge, lo at the
// bottom); empty series are skipped but keep their positions.
std::vector<SeriesShape> lineChartShapes(const std::vector<const std::vector<double>*>& series, double width,
                                         double height);

// A label: its text and where its top-left corner goes.
struct ChartLabel {
  QString text;
  QPointF topLeft;
};

struct XYChartShape {
  bool empty = true;
  std::vector<QLineF> axes;
  std::vector<ChartLabel> labels;  // ylo, yhi, xlo, xhi
  std::optional<QPointF> dot;                  // one point: radius 3
  std::vector<std::vector<QPointF>> polylines;  // two or more: the line, broken at points that are not finite
  std::optional<QPointF> lastDot;              // the last drawn point of a line: radius 4
};

XYChartShape xyChartShape(const std::vector<mini_python::XYPoint>& points, double width, double height);

inline constexpr int kHistogramBins = 12;

struct HistogramBins {
  bool empty = true;  // no finite value
  double lo = 0;
  double hi = 0;
  std::array<std::size_t, kHistogramBins> counts{};
  std::size_t peak = 0;
};

// Each finite value goes to bin floor((v − lo) / range · 12), limited to 0 … 11; lo and hi are
// the finite extremes, and NaN and ±∞ go nowhere.
HistogramBins histogramBins(const std::vector<double>& values);

struct HistogramShape {
  bool empty = true;
  QLineF baseLine;
  std::vector<ChartLabel> labels;  // peak, lo, hi
  std::vector<QRectF> bars;        // one per non-empty bin, left to right
};

HistogramShape histogramShape(const std::vector<double>& values, double width, double height);

// The value a slider row shows: the stored value (or min without one) clamped to the range.
double sliderShownValue(const double* stored, const mini_python::SliderRange& range);
// "3" for a whole number, else two decimals ("2.50").
QString sliderValueText(double value);

}  // namespace trevalin::charts
