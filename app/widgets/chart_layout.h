// The geometry of the data panel's charts, as plain functions of the data and the area's size:
// the line chart of all plot series, an x-y chart, a histogram with its twelve bins, the
// series colours and the slider's shown value. The painters only draw what these return, so
// a test checks every place and label without a window.
//
// Coordinates are logical pixels inside the chart's own W by H area, y downwards. Flat data
// gets a range of 1, so nothing divides by zero; empty data gives an empty geometry.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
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

// One plot series as drawn: a dot (one value) or a polyline (two or more).
struct SeriesShape {
  std::size_t position = 0;  // in the plot series map: picks the colour
  std::optional<QPointF> dot;
  std::vector<QPointF> polyline;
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
  std::optional<QPointF> dot;      // one point: radius 3
  std::vector<QPointF> polyline;   // two or more: the line, then the last point gets a dot of radius 4
};

XYChartShape xyChartShape(const std::vector<mini_python::XYPoint>& points, double width, double height);

inline constexpr int kHistogramBins = 12;

struct HistogramBins {
  double lo = 0;
  double hi = 0;
  std::array<std::size_t, kHistogramBins> counts{};
  std::size_t peak = 0;
};

// Each value goes to bin floor((v − lo) / range · 12), limited to 0 … 11.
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
