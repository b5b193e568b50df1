/*
 * Turns a run's numbers into the chart geometry the data panel paints, as plain points, lines,
 * rectangles and labels in the chart's own area. ValueScale maps a value to a 0…1 fraction of a
 * range, and finiteExtremes gives the range with NaN and ±∞ left out. lineChartShapes puts every
 * plot series on one shared scale and builds each series' polylines with linePieces, which keeps
 * only four values per pixel column when a series is dense. xyChartShape drops points that land
 * within half a pixel of the last kept one, and the histogram functions count values into fixed
 * bins before sizing the bars. The slider helpers pick the value a slider row shows and how that
 * value is written.
 */
#include "app/widgets/world/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace trevalin::charts {
namespace {

// Eight entries, indexed by seriesColor with position % 8, so the array size and the modulus must
// change together.
constexpr QRgb kCycle[] = {0xFF306998, 0xFFE0529C, 0xFF17A398, 0xFFE8B900,
                           0xFF8B5FBF, 0xFF5B5FEF, 0xFF8E1B3D, 0xFF7CB342};

// A bound written with `decimals` places; a non-finite one as the interpreter prints it.
QString boundText(double value, int decimals) {
  // NaN is tested first; the non-finite cases get fixed words instead of a fixed-point number.
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  return QString::number(value, 'f', decimals);
}

}  // namespace

// Position 9 gets kCycle[1], the same colour as position 1.
QColor seriesColor(std::size_t position) { return QColor::fromRgba(kCycle[position % 8]); }

double spanOrOne(double lo, double hi) {
  const double span = hi - lo;
  // The sign of the span is kept, and only its size decides flatness: lo 5, hi 5 gives 1, so every
  // value maps to fraction 0.
  return std::abs(span) < 1e-9 ? 1.0 : span;
}

// halved_ is set when hi − lo is not finite: lo −1e308, hi 1e308 overflows to +∞, while 5e307 −
// (−5e307) gives a finite 1e308.
ValueScale::ValueScale(double lo, double hi) : lo_(lo), halved_(!std::isfinite(hi - lo)) {
  // Halving both ends keeps the span of any two finite doubles finite.
  span_ = halved_ ? hi / 2 - lo / 2 : spanOrOne(lo, hi);
}

// On the halved path v and lo are halved too, to match the halved span: v 0, lo −1e308 gives (0 +
// 5e307) / 1e308 = 0.5.
double ValueScale::fraction(double v) const { return halved_ ? (v / 2 - lo_ / 2) / span_ : (v - lo_) / span_; }

std::optional<std::pair<double, double>> finiteExtremes(const std::vector<double>& values) {
  std::optional<std::pair<double, double>> extremes;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    // The first finite value seeds both ends; comparing it with itself afterwards changes nothing.
    // Empty or all non-finite input stays nullopt.
    if (!extremes) extremes.emplace(v, v);
    extremes->first = std::min(extremes->first, v);
    extremes->second = std::max(extremes->second, v);
  }
  return extremes;
}

namespace {

// The polylines of n ≥ 2 values spread over the width, broken at values that are not
// finite. With many more values than pixel columns, each column keeps its first, lowest,
// highest and last value, in their order: the same pixels, a bounded number of points.
std::vector<std::vector<QPointF>> linePieces(const std::vector<double>& values, double width,
                                             const std::function<double(double)>& yOf) {
  const std::size_t n = values.size();
  // Needs n ≥ 2, so last is at least 1 and xOf never divides by zero; lineChartShapes only calls
  // it with two or more values.
  const double last = static_cast<double>(n - 1);
  const auto xOf = [&](std::size_t k) { return static_cast<double>(k) / last * width; };
  // At least one column, even for a zero or negative width.
  const auto columns = static_cast<std::size_t>(std::max(1.0, std::ceil(width)));
  // Decimates only past four values per column: width 100 gives 100 columns, so 401 values
  // decimate and 400 do not.
  const bool decimate = n > 4 * columns;

  std::vector<std::vector<QPointF>> pieces;
  std::vector<QPointF> piece;
  const auto endPiece = [&] {
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
  };
  // The column being gathered: indexes of its first, lowest, highest and last value.
  std::size_t column = 0, first = 0, low = 0, high = 0, latest = 0;
  bool gathering = false;
  // first ≤ min(low, high) ≤ max(low, high) ≤ latest, since every index of a column lies between
  // its first and last, so equal indexes are always neighbours and the adjacent check drops every
  // repeat; a column of one value emits one point.
  const auto endColumn = [&] {
    if (!gathering) return;
    std::size_t keep[] = {first, std::min(low, high), std::max(low, high), latest};
    for (std::size_t i = 0; i < 4; ++i)
      if (i == 0 || keep[i] != keep[i - 1]) piece.emplace_back(xOf(keep[i]), yOf(values[keep[i]]));
    gathering = false;
  };
  for (std::size_t k = 0; k < n; ++k) {
    const double v = values[k];
    // A non-finite value flushes the column and closes the polyline, leaving a gap; the next
    // finite value starts a fresh column even in the same pixel.
    if (!std::isfinite(v)) {
      endColumn();
      endPiece();
      continue;
    }
    if (!decimate) {
      piece.emplace_back(xOf(k), yOf(v));
      continue;
    }
    // The last value has x equal to width, one past the final column: width 100 gives x 100,
    // clamped to column 99.
    const auto c = std::min(columns - 1, static_cast<std::size_t>(xOf(k)));
    if (!gathering || c != column) {
      endColumn();
      column = c;
      first = low = high = latest = k;
      gathering = true;
      continue;
    }
    // Strict comparisons keep the earliest index among equal lows or highs.
    if (v < values[low]) low = k;
    if (v > values[high]) high = k;
    latest = k;
  }
  // Flushes the last column and polyline, which no later value closes.
  endColumn();
  endPiece();
  return pieces;
}

bool finitePoint(const mini_python::XYPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

std::vector<SeriesShape> lineChartShapes(const std::vector<const std::vector<double>*>& series, double width,
                                         double height) {
  std::optional<std::pair<double, double>> extremes;
  // Merges each series' finite extremes, so all series share one vertical scale.
  for (const auto* values : series) {
    const auto e = finiteExtremes(*values);
    if (!e) continue;
    if (!extremes) extremes = e;
    extremes->first = std::min(extremes->first, e->first);
    extremes->second = std::max(extremes->second, e->second);
  }
  std::vector<SeriesShape> shapes;
  // No finite value in any series: no shapes at all.
  if (!extremes) return shapes;
  const ValueScale scale(extremes->first, extremes->second);
  // Flips y: hi lands on 0 (the top edge), lo on height.
  const auto yOf = [&](double v) { return height - scale.fraction(v) * height; };
  for (std::size_t j = 0; j < series.size(); ++j) {
    const std::vector<double>& values = *series[j];
    SeriesShape shape;
    // The index in the input list, kept even when earlier series are skipped, so the colour
    // matches the legend square of the same index.
    shape.position = j;
    // A single finite value is centred horizontally; a single non-finite value, or a list whose
    // values are all non-finite, gives neither dot nor polylines and is skipped.
    if (values.size() == 1 && std::isfinite(values[0])) shape.dot = QPointF(width / 2, yOf(values[0]));
    else if (values.size() >= 2) shape.polylines = linePieces(values, width, yOf);
    if (shape.dot || !shape.polylines.empty()) shapes.push_back(std::move(shape));
  }
  return shapes;
}

XYChartShape xyChartShape(const std::vector<mini_python::XYPoint>& points, double width, double height) {
  XYChartShape shape;
  // The extremes of the finite points, in one pass and without a copy of them.
  bool any = false;
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  for (const auto& p : points) {
    if (!finitePoint(p)) continue;
    if (!any) {
      xlo = xhi = p.x;
      ylo = yhi = p.y;
      any = true;
      continue;
    }
    xlo = std::min(xlo, p.x);
    xhi = std::max(xhi, p.x);
    ylo = std::min(ylo, p.y);
    yhi = std::max(yhi, p.y);
  }
  // No finite point leaves shape.empty true and nothing else set.
  if (!any) return shape;
  shape.empty = false;
  const ValueScale xscale(xlo, xhi), yscale(ylo, yhi);
  // The plotting area lies right of the left margin and above the bottom margin.
  const double h = height - kAxisMargin, w = width - kAxisMargin;
  shape.axes = {QLineF(kAxisMargin, 0, kAxisMargin, h), QLineF(kAxisMargin, h, width, h)};
  shape.labels = {{boundText(ylo, 0), QPointF(0, h - 6)},
                  {boundText(yhi, 0), QPointF(0, 0)},
                  {boundText(xlo, 0), QPointF(kAxisMargin, h + 2)},
                  {boundText(xhi, 0), QPointF(width - 14, h + 2)}};
  const auto place = [&](const mini_python::XYPoint& p) {
    return QPointF(kAxisMargin + xscale.fraction(p.x) * w, h - yscale.fraction(p.y) * h);
  };
  // Here any is true, so this one point is finite.
  if (points.size() == 1) {
    shape.dot = place(points[0]);
    return shape;
  }
  // Points that land on the pixel of the point before add nothing to the line.
  std::vector<QPointF> piece;
  // Tells whether the newest point was dropped; endPiece then appends lastDot so the line still
  // reaches it. E.g. (10, 10) kept, (10.2, 10.1) skipped, then the piece ends with (10.2, 10.1).
  bool skipped = false;
  const auto endPiece = [&] {
    if (skipped) piece.push_back(*shape.lastDot);
    if (!piece.empty()) shape.polylines.push_back(std::move(piece));
    piece.clear();
    skipped = false;
  };
  for (const auto& p : points) {
    if (!finitePoint(p)) {
      endPiece();
      continue;
    }
    const QPointF at = place(p);
    shape.lastDot = at;
    // Compared with the last kept point, not the last seen one, so slow drift builds up until it
    // passes half a pixel and a point is kept.
    skipped = !piece.empty() && std::abs(at.x() - piece.back().x()) < 0.5 && std::abs(at.y() - piece.back().y()) < 0.5;
    if (!skipped) piece.push_back(at);
  }
  // After the loop lastDot holds the last finite point, which the painter marks larger.
  endPiece();
  return shape;
}

HistogramBins histogramBins(const std::vector<double>& values) {
  HistogramBins bins;
  const auto extremes = finiteExtremes(values);
  if (!extremes) return bins;
  bins.empty = false;
  bins.lo = extremes->first;
  bins.hi = extremes->second;
  const ValueScale scale(bins.lo, bins.hi);
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    // lo 0, hi 12, v 5: fraction 5/12, times 12 gives bin 5; v = hi gives 12, clamped to 11. A
    // flat range puts every value in bin 0.
    const double at = std::floor(scale.fraction(v) * kHistogramBins);
    const int bin = static_cast<int>(std::clamp(at, 0.0, double{kHistogramBins - 1}));
    // peak follows the largest count as counts grow.
    bins.peak = std::max(bins.peak, ++bins.counts[static_cast<std::size_t>(bin)]);
  }
  return bins;
}

HistogramShape histogramShape(const std::vector<double>& values, double width, double height) {
  HistogramShape shape;
  const HistogramBins bins = histogramBins(values);
  if (bins.empty) return shape;
  shape.empty = false;
  // b is the width of one bin across the area right of the margin.
  const double h = height - kAxisMargin, b = (width - kAxisMargin) / kHistogramBins;
  shape.baseLine = QLineF(kAxisMargin, h, width, h);
  shape.labels = {{QString::number(bins.peak), QPointF(0, 0)},
                  {boundText(bins.lo, 1), QPointF(kAxisMargin, height - 16)},
                  {boundText(bins.hi, 1), QPointF(width - 24, height - 16)}};
  for (int i = 0; i < kHistogramBins; ++i) {
    const std::size_t c = bins.counts[static_cast<std::size_t>(i)];
    if (c == 0) continue;
    // One pixel inset on each side leaves a gap between neighbouring bars.
    const double left = kAxisMargin + i * b + 1, right = kAxisMargin + i * b + b - 1;
    // Heights are relative to peak, so the fullest bin reaches y 0; peak is at least 1 here
    // because c > 0.
    const double top = h - static_cast<double>(c) / static_cast<double>(bins.peak) * h;
    shape.bars.push_back(QRectF(QPointF(left, top), QPointF(right, h)));
  }
  return shape;
}

double sliderShownValue(const double* stored, const mini_python::SliderRange& range) {
  const double value = stored ? *stored : range.min;
  // std::clamp would let NaN through unchanged, so NaN is mapped to min first.
  if (std::isnan(value)) return range.min;
  // Ordering the ends keeps clamp's precondition for a reversed range: min 10, max 0, value 20
  // shows 10.
  return std::clamp(value, std::min(range.min, range.max), std::max(range.min, range.max));
}

QString sliderValueText(double value) {
  // 3.0 gives "3", 2.5 gives "2.50", +∞ gives "Infinity".
  if (std::isfinite(value) && value == std::trunc(value)) return QString::number(value, 'f', 0);
  return boundText(value, 2);
}

}  // namespace trevalin::charts
