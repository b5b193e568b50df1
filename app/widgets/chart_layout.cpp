/*
 * Turns chart data into plain geometry for the painters: each chart scans its values for min and
 * max, passes the span through spanOrOne, then maps each value linearly into the area with y
 * measured downwards. The x-y chart and histogram keep kAxisMargin free on the left and bottom for
 * labels and axes, while the line chart uses the whole area. histogramShape builds on
 * histogramBins, and the slider text reuses boundText for non-finite values. Nothing is kept
 * between calls.
 */
#include "app/widgets/chart_layout.h"

#include <algorithm>
#include <cmath>

namespace trevalin::charts {
namespace {

constexpr QRgb kCycle[] = {0xFF306998, 0xFFE0529C, 0xFF17A398, 0xFFE8B900,
                           0xFF8B5FBF, 0xFF5B5FEF, 0xFF8E1B3D, 0xFF7CB342};

// A bound written with `decimals` places; a non-finite one as the interpreter prints it.
QString boundText(double value, int decimals) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  return QString::number(value, 'f', decimals);
}

}  // namespace

QColor seriesColor(std::size_t position) { return QColor::fromRgba(kCycle[position % 8]); }

double spanOrOne(double lo, double hi) {
  const double span = hi - lo;
  // Any span under 1e-9 in magnitude, zero included, becomes 1, so flat data maps to offset 0
  // instead of dividing by zero.
  return std::abs(span) < 1e-9 ? 1.0 : span;
}

std::vector<SeriesShape> lineChartShapes(const std::vector<const std::vector<double>*>& series, double width,
                                         double height) {
  double lo = 0, hi = 0;
  bool any = false;
  for (const auto* values : series) {
    for (const double v : *values) {
      // The first value seeds both bounds; lo and hi stay zero only when no series holds a value.
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  }
  std::vector<SeriesShape> shapes;
  if (!any) return shapes;
  const double range = spanOrOne(lo, hi);
  // lo maps to the bottom edge and hi to the top; with lo 2, hi 6 and height 100, v 4 gives 100 -
  // 0.5*100 = 50.
  const auto yOf = [&](double v) { return height - (v - lo) / range * height; };
  for (std::size_t j = 0; j < series.size(); ++j) {
    const std::vector<double>& values = *series[j];
    // A skipped series keeps its index j, so colours stay tied to the series' position.
    if (values.empty()) continue;
    SeriesShape shape;
    shape.position = j;
    if (values.size() == 1) {
      // A single value has no x spread, so it sits at the horizontal centre.
      shape.dot = QPointF(width / 2, yOf(values[0]));
    } else {
      // Points spread from x 0 to width; three values land at 0, width/2 and width.
      const double last = static_cast<double>(values.size() - 1);
      for (std::size_t k = 0; k < values.size(); ++k)
        shape.polyline.emplace_back(static_cast<double>(k) / last * width, yOf(values[k]));
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

XYChartShape xyChartShape(const std::vector<mini_python::XYPoint>& points, double width, double height) {
  XYChartShape shape;
  if (points.empty()) return shape;
  shape.empty = false;
  double xlo = points[0].x, xhi = xlo, ylo = points[0].y, yhi = ylo;
  for (const auto& p : points) {
    xlo = std::min(xlo, p.x);
    xhi = std::max(xhi, p.x);
    ylo = std::min(ylo, p.y);
    yhi = std::max(yhi, p.y);
  }
  const double xrange = spanOrOne(xlo, xhi), yrange = spanOrOne(ylo, yhi);
  const double h = height - kAxisMargin, w = width - kAxisMargin;
  shape.axes = {QLineF(kAxisMargin, 0, kAxisMargin, h), QLineF(kAxisMargin, h, width, h)};
  shape.labels = {{boundText(ylo, 0), QPointF(0, h - 6)},
                  {boundText(yhi, 0), QPointF(0, 0)},
                  {boundText(xlo, 0), QPointF(kAxisMargin, h + 2)},
                  {boundText(xhi, 0), QPointF(width - 14, h + 2)}};
  const auto place = [&](const mini_python::XYPoint& p) {
    // With x in 0..10 and width 118, x 5 maps to 18 + 0.5*100 = 68.
    return QPointF(kAxisMargin + (p.x - xlo) / xrange * w, h - (p.y - ylo) / yrange * h);
  };
  if (points.size() == 1) {
    shape.dot = place(points[0]);
  } else {
    for (const auto& p : points) shape.polyline.push_back(place(p));
  }
  return shape;
}

HistogramBins histogramBins(const std::vector<double>& values) {
  HistogramBins bins;
  if (values.empty()) return bins;
  bins.lo = *std::min_element(values.begin(), values.end());
  bins.hi = *std::max_element(values.begin(), values.end());
  const double range = spanOrOne(bins.lo, bins.hi);
  for (const double v : values) {
    // With lo 0 and hi 12, v 12 gives 12, clamped to bin 11, so the maximum falls into the last
    // bin.
    const double at = std::floor((v - bins.lo) / range * kHistogramBins);
    // A value that is not a number lands in the first bin rather than nowhere.
    const int bin = std::isnan(at) ? 0 : static_cast<int>(std::clamp(at, 0.0, double{kHistogramBins - 1}));
    bins.peak = std::max(bins.peak, ++bins.counts[static_cast<std::size_t>(bin)]);
  }
  return bins;
}

HistogramShape histogramShape(const std::vector<double>& values, double width, double height) {
  HistogramShape shape;
  if (values.empty()) return shape;
  shape.empty = false;
  const HistogramBins bins = histogramBins(values);
  const double h = height - kAxisMargin, b = (width - kAxisMargin) / kHistogramBins;
  shape.baseLine = QLineF(kAxisMargin, h, width, h);
  shape.labels = {{QString::number(bins.peak), QPointF(0, 0)},
                  {boundText(bins.lo, 1), QPointF(kAxisMargin, height - 16)},
                  {boundText(bins.hi, 1), QPointF(width - 24, height - 16)}};
  for (int i = 0; i < kHistogramBins; ++i) {
    const std::size_t c = bins.counts[static_cast<std::size_t>(i)];
    if (c == 0) continue;
    // A pixel of inset on each side leaves a two-pixel gap between neighbouring bars.
    const double left = kAxisMargin + i * b + 1, right = kAxisMargin + i * b + b - 1;
    // The fullest bin reaches the top edge; the others scale linearly with their count.
    const double top = h - static_cast<double>(c) / static_cast<double>(bins.peak) * h;
    shape.bars.push_back(QRectF(QPointF(left, top), QPointF(right, h)));
  }
  return shape;
}

double sliderShownValue(const double* stored, const mini_python::SliderRange& range) {
  const double value = stored ? *stored : range.min;
  // A NaN stored value shows as range.min.
  if (std::isnan(value)) return range.min;
  // Taking min and max of the bounds lets a reversed range clamp without breaking std::clamp's lo
  // <= hi precondition.
  return std::clamp(value, std::min(range.min, range.max), std::max(range.min, range.max));
}

QString sliderValueText(double value) {
  // A whole finite number prints without decimals: 3.0 gives "3", while 2.5 gives "2.50" and
  // infinities go through boundText.
  if (std::isfinite(value) && value == std::trunc(value)) return QString::number(value, 'f', 0);
  return boundText(value, 2);
}

}  // namespace trevalin::charts
