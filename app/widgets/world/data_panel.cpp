/*
 * Shows a run's sliders, monitor chips and charts in a scroll area, plus the buttons that export
 * them, all read from one shared RunWorld. The panel rebuilds its widget tree only when the Shape
 * of the data changes (slider names, presence of monitors, of charts, or nothing at all);
 * otherwise refresh only updates slider states and repaints the chips and charts. ChartArea lays
 * its charts out with planChartArea and draws the geometry from chart_layout, caching x-y charts
 * between paints and stamping dense lines into an image. A slider move goes from
 * SliderRow::onMoved to the panel's SliderChanged callback, and the export buttons build CSV or
 * PNG bytes and hand them to saveOrShareBytes through noticeTarget.
 */
#include "app/widgets/world/data_panel.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"
#include "app/theme.h"
#include "app/widgets/world/chart_layout.h"
#include "app/widgets/world/data_export.h"
#include "app/widgets/world/line_raster.h"
#include "app/widgets/overlays.h"
#include "app/widgets/world/panel_icons.h"
#include "app/widgets/keyboard_focus.h"
#include "app/widgets/world/slider_keys.h"
#include "app/widgets/plain_text_block.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/scroll_bars.h"
#include "app/widgets/visible_text.h"
#include "app/widgets/wrap_layout.h"

namespace trevalin {
namespace {

using mini_python::RunWorld;

// Opacity 0…1 becomes alpha 0…255, rounded: 0.7 gives 179.
QColor white(double opacity) { return QColor(255, 255, 255, static_cast<int>(std::lround(opacity * 255))); }
QFont mono(double size) { return makeFont(kCodeFamily, 500, size); }
QString qs(const std::u16string& text) { return QString::fromStdU16String(text); }

// The chart area has the face of the console panel the data view lies on.
const QColor kConsolePanel = QColor::fromRgba(kConsolePanelColor);
// Fills the left part of a slider's track and its thumb.
const QColor kSliderActive = QColor::fromRgba(0xFF7CB342);

}  // namespace

// Lays the line chart with its legend first, then every x-y chart and every histogram below it,
// each a title above a kChartHeight area, and returns the total height. Legend entries wrap: with
// inner 200 and names 80 wide, each entry is 94, the second starts at 106 and ends at 200 (still
// fits), the third wraps.
ChartAreaPlan planChartArea(double width, const std::vector<double>& legendNameWidths, std::size_t xySeries,
                            std::size_t histograms, double titleHeight) {
  ChartAreaPlan plan;
  // inner never goes negative for a narrow widget.
  const double left = kChartPadding, inner = std::max(0.0, width - 2 * kChartPadding);
  double y = kChartPadding;
  // Only plot series make the line chart and its legend.
  const bool lineChart = !legendNameWidths.empty();
  if (lineChart) {
    // A legend row is at least 10 tall, the size of its square.
    const double rowHeight = std::max(10.0, titleHeight);
    double x = 0;
    for (const double nameWidth : legendNameWidths) {
      const double entry = 10 + 4 + nameWidth;
      // x > 0 keeps an entry that is wider than the row on its own row instead of wrapping before
      // it with nothing placed.
      if (x > 0 && x + entry > inner) {
        x = 0;
        y += rowHeight + 4;
      }
      // The 10 by 10 square is centred vertically in its row.
      plan.legendSquares.emplace_back(left + x, y + (rowHeight - 10) / 2, 10, 10);
      plan.legendNames.emplace_back(left + x + 14, y, nameWidth, titleHeight);
      x += entry + 12;
    }
    y += rowHeight + 6;
    // The line chart has no title; its legend takes that place.
    plan.charts.push_back({ChartAreaPlan::Chart::Kind::line, 0, QRectF(), QRectF(left, y, inner, kChartHeight)});
    y += kChartHeight;
  }
  // Each titled chart takes its title, 4 of gap, its area and 10 after; the 12 above is only added
  // when there are charts of this kind and something lies above them.
  const auto titled = [&](ChartAreaPlan::Chart::Kind kind, std::size_t count, bool spaceBefore) {
    if (count > 0 && spaceBefore) y += 12;
    for (std::size_t i = 0; i < count; ++i) {
      const QRectF title(left, y, inner, titleHeight);
      y += titleHeight + 4;
      plan.charts.push_back({kind, i, title, QRectF(left, y, inner, kChartHeight)});
      y += kChartHeight + 10;
    }
  };
  titled(ChartAreaPlan::Chart::Kind::xy, xySeries, lineChart);
  titled(ChartAreaPlan::Chart::Kind::histogram, histograms, lineChart || xySeries > 0);
  // One histogram and nothing else gives padding + title + 4 + kChartHeight + 10 + padding.
  plan.height = y + kChartPadding;
  return plan;
}

QString xyChartTitle(const std::u16string& name) { return qs(name) + QStringLiteral(" (x, y)"); }
QString histogramTitle(const std::u16string& name, std::size_t values) {
  return qs(name) + QStringLiteral(" (%1 valores)").arg(values);
}

// ---- the chart area ----------------------------------------------------------------------

class ChartArea : public QWidget {
 public:
  explicit ChartArea(std::shared_ptr<const RunWorld> world, QWidget* parent) : QWidget(parent), world_(std::move(world)) {
    // A fixed vertical policy with height-for-width makes the layout ask heightForWidth for the
    // area's height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  // Uses the same plan as paintEvent, so the widget is exactly as tall as the charts it draws.
  int heightForWidth(int width) const override { return static_cast<int>(std::ceil(plan(width).height)); }
  QSize sizeHint() const override { return QSize(320, heightForWidth(320)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kConsolePanel);
    // The plan is recomputed from the current width and world on every paint.
    const ChartAreaPlan layout = plan(width());
    const RunWorld& w = *world_;
    const QFont titleFont = mono(11), labelFont = mono(9);
    std::size_t j = 0;
    for (const auto& [name, values] : w.plotSeries) {
      // Stops if there are more series than planned legend squares.
      if (j >= layout.legendSquares.size()) break;
      p.fillRect(layout.legendSquares[j], charts::seriesColor(j));
      p.setFont(titleFont);
      p.setPen(white(0.7));
      // The name is cut to the widget's width first, so a huge name is not laid out whole.
      p.drawText(layout.legendNames[j], Qt::AlignLeft | Qt::AlignVCenter, visible_text::shown(name, width()));
      ++j;
    }
    for (const ChartAreaPlan::Chart& chart : layout.charts) {
      p.save();
      // Translated so each chart's geometry is in its own area's coordinates; restore undoes it
      // before the title.
      p.translate(chart.area.topLeft());
      const double cw = chart.area.width(), ch = chart.area.height();
      switch (chart.kind) {
        case ChartAreaPlan::Chart::Kind::line: paintLine(p, cw, ch); break;
        case ChartAreaPlan::Chart::Kind::xy:
          paintXY(p, chart.index, w.plotXY.entries()[chart.index].second, cw, ch, labelFont);
          break;
        case ChartAreaPlan::Chart::Kind::histogram:
          paintHistogram(p, w.histograms.entries()[chart.index].second, cw, ch, labelFont);
          break;
      }
      p.restore();
      if (chart.kind != ChartAreaPlan::Chart::Kind::line) {
        // The name is cut to the title's width before the suffix is added; the whole title is then
        // elided to fit, which may drop the " (n valores)" part.
        const std::u16string name(visible_text::start(chart.kind == ChartAreaPlan::Chart::Kind::xy
                                                            ? w.plotXY.entries()[chart.index].first
                                                            : w.histograms.entries()[chart.index].first,
                                                        chart.title.width()));
        const QString title = chart.kind == ChartAreaPlan::Chart::Kind::xy
                                  ? xyChartTitle(name)
                                  : histogramTitle(name, w.histograms.entries()[chart.index].second.size());
        p.setFont(titleFont);
        p.setPen(white(0.7));
        p.drawText(chart.title, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, chart.title.width()));
      }
    }
  }

 private:
  ChartAreaPlan plan(double width) const {
    const QFontMetricsF metrics(mono(11));
    std::vector<double> names;
    for (const auto& entry : world_->plotSeries)
      names.push_back(std::ceil(metrics.horizontalAdvance(visible_text::shown(entry.first, width))) + 1);
    return planChartArea(width, names, world_->plotXY.size(), world_->histograms.size(), metrics.height());
  }

  void paintLine(QPainter& p, double w, double h) const {
    std::vector<const std::vector<double>*> series;
    // Pointers in map order, so shape.position matches the legend index.
    for (const auto& entry : world_->plotSeries) series.push_back(&entry.second);
    for (const charts::SeriesShape& shape : charts::lineChartShapes(series, w, h)) {
      const QColor color = charts::seriesColor(shape.position);
      if (shape.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(*shape.dot, 3, 3);
      } else {
        strokePolylines(p, shape.polylines, QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), QSizeF(w, h));
      }
    }
  }

  // Each piece stroked segment by segment with round caps, which looks like a round-joined
  // polyline but costs a short line each (a joined polyline of thousands of zigzags is very
  // slow to fill); a lone point between two gaps is the pen's round dot. A translucent pen is
  // stroked opaque into a layer laid on at its opacity, so the line does not darken where it
  // crosses itself.
  static void strokePolylines(QPainter& p, const std::vector<std::vector<QPointF>>& pieces, const QPen& pen,
                              const QSizeF& area) {
    std::size_t points = 0;
    for (const auto& piece : pieces) points += piece.size();
    // The count covers every piece, so many short pieces also take the dense path.
    if (points > kDensePoints) {
      rasterPolylines(p, pieces, pen, area);
      return;
    }
    const double opacity = pen.color().alphaF();
    // A fully opaque pen strokes straight onto the painter.
    if (opacity >= 1.0) {
      strokeSegments(p, pieces, pen);
      return;
    }
    const QTransform& t = p.deviceTransform();
    // The length of the device transform's x axis, at least 1, so the layer has device-resolution
    // pixels.
    const double scale = std::max(1.0, std::sqrt(t.m11() * t.m11() + t.m12() * t.m12()));
    QImage layer(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // A zero-sized area gives a null image and nothing is drawn.
    if (layer.isNull()) return;
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.setRenderHint(QPainter::Antialiasing);
      QPen opaque = pen;
      QColor color = pen.color();
      // The strokes go in opaque; the pen's opacity is applied once when the layer is laid on.
      color.setAlphaF(1.0f);
      opaque.setColor(color);
      strokeSegments(lp, pieces, opaque);
    }
    p.save();
    // Multiplies any opacity the painter already has.
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
  }

  // Past this many points a line is denser than the pixels that show it: each stroke would
  // cost far more than the pixels it touches.
  static constexpr std::size_t kDensePoints = 1000;

  // A dense line stamped into a layer at device resolution (a round antialiased brush, no
  // darkening where it crosses itself), which is laid on at the pen's opacity: the cost is the
  // line's length in pixels, not a stroke per point.
  static QImage denseLayer(const std::vector<std::vector<QPointF>>& pieces, const QPen& pen, const QSizeF& area,
                           double scale) {
    QImage layer(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return layer;
    layer.fill(Qt::transparent);
    // Stamped at device pixels with the pen width scaled to match; the device pixel ratio set
    // afterwards makes drawing at (0, 0) cover the logical area.
    line_raster::stampPolylines(layer, pieces, scale, pen.widthF() * scale, pen.color().rgba());
    layer.setDevicePixelRatio(scale);
    return layer;
  }

  static double deviceScale(const QPainter& p) {
    const QTransform& t = p.deviceTransform();
    return std::max(1.0, std::sqrt(t.m11() * t.m11() + t.m12() * t.m12()));
  }

  // A null layer draws nothing; otherwise the layer covers the area at the given opacity on top of
  // the painter's own.
  static void layOn(QPainter& p, const QImage& layer, double opacity) {
    if (layer.isNull()) return;
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
  }

  static void rasterPolylines(QPainter& p, const std::vector<std::vector<QPointF>>& pieces, const QPen& pen,
                              const QSizeF& area) {
    layOn(p, denseLayer(pieces, pen, area, deviceScale(p)), pen.color().alphaF());
  }

  static void strokeSegments(QPainter& p, const std::vector<std::vector<QPointF>>& pieces, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const auto& piece : pieces) {
      // A piece of one point is drawn as a point, which the round cap turns into a dot the pen's
      // width.
      if (piece.size() == 1) p.drawPoint(piece[0]);
      for (std::size_t i = 1; i < piece.size(); ++i) p.drawLine(piece[i - 1], piece[i]);
    }
  }

  // Each label gets a 200 by 40 box from its top-left corner, aligned top-left.
  static void paintLabels(QPainter& p, const std::vector<charts::ChartLabel>& labels, const QFont& font) {
    p.setFont(font);
    p.setPen(white(0.38));
    for (const auto& label : labels)
      p.drawText(QRectF(label.topLeft, QSizeF(200, 40)), Qt::AlignLeft | Qt::AlignTop, label.text);
  }

  // An x-y chart, kept between paints while its points are the same (the list only grows
  // during a run and is emptied by the next, so its length and its two ends tell) and the area
  // and the device scale are too: a repaint then lays the kept line on again.
  struct XYKept {
    // count, first, last, area and scale describe the input the kept shape was built for; paintXY
    // compares them before reusing it.
    std::size_t count = 0;
    mini_python::XYPoint first{}, last{};
    QSizeF area;
    double scale = 0;
    charts::XYChartShape shape;  // without the polylines once they are in `line`
    QImage line;                 // the dense line, when the line is dense
  };

  void paintXY(QPainter& p, std::size_t index, const std::vector<mini_python::XYPoint>& points, double w, double h,
               const QFont& font) const {
    // The cache grows when a new chart index first paints and never shrinks.
    if (xyKept_.size() <= index) xyKept_.resize(index + 1);
    XYKept& kept = xyKept_[index];
    const double scale = deviceScale(p);
    // An empty list never counts as the same, so it is rebuilt each paint.
    const bool same = !points.empty() && kept.count == points.size() && kept.area == QSizeF(w, h) &&
                      kept.scale == scale && kept.first.x == points.front().x && kept.first.y == points.front().y &&
                      kept.last.x == points.back().x && kept.last.y == points.back().y;
    if (!same) {
      kept = XYKept{points.size(), points.empty() ? mini_python::XYPoint{} : points.front(),
                    points.empty() ? mini_python::XYPoint{} : points.back(), QSizeF(w, h), scale,
                    charts::xyChartShape(points, w, h), QImage()};
      std::size_t drawn = 0;
      for (const auto& piece : kept.shape.polylines) drawn += piece.size();
      // A dense line is stamped once at the current scale and its polylines dropped, so a repaint
      // only lays the image on.
      if (drawn > kDensePoints) {
        kept.line = denseLayer(kept.shape.polylines, QPen(charts::kXYColor, 1.5), QSizeF(w, h), scale);
        kept.shape.polylines.clear();
        kept.shape.polylines.shrink_to_fit();
      }
    }
    const charts::XYChartShape& shape = kept.shape;
    // No finite point: not even the axes are drawn.
    if (shape.empty) return;
    p.setPen(QPen(white(0.24), 1));
    for (const QLineF& axis : shape.axes) p.drawLine(axis);
    paintLabels(p, shape.labels, font);
    const QColor color = charts::kXYColor;
    if (shape.dot) {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(*shape.dot, 3, 3);
      // A single point has no line and no last-point mark.
      return;
    }
    QColor faded = color;
    faded.setAlphaF(0.7f);
    if (!kept.line.isNull()) {
      // The kept image is laid on at 0.7, the same opacity as the faded pen used for sparse lines.
      layOn(p, kept.line, 0.7);
    } else {
      strokePolylines(p, shape.polylines, QPen(faded, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), QSizeF(w, h));
    }
    // lastDot is set whenever a finite point was placed, and is drawn larger over the line's end.
    if (!shape.lastDot) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(*shape.lastDot, 4, 4);
  }

  static void paintHistogram(QPainter& p, const std::vector<double>& values, double w, double h, const QFont& font) {
    // Recomputed on each paint; histograms have no cache.
    const charts::HistogramShape shape = charts::histogramShape(values, w, h);
    if (shape.empty) return;
    p.setPen(QPen(white(0.24), 1));
    p.drawLine(shape.baseLine);
    paintLabels(p, shape.labels, font);
    for (const QRectF& bar : shape.bars) p.fillRect(bar, charts::kHistogramColor);
  }

  // Shared with the panel and chips; every paint reads the world as it is then.
  std::shared_ptr<const RunWorld> world_;
  // By x-y chart, in the order of the series.
  mutable std::vector<XYKept> xyKept_;
};

// ---- monitor chips -----------------------------------------------------------------------

class MonitorChips : public QWidget {
 public:
  explicit MonitorChips(std::shared_ptr<const RunWorld> world, QWidget* parent) : QWidget(parent), world_(std::move(world)) {
    setFont(mono(12));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const auto boxes = place(width);
    // The last chip is the lowest, since rows only move down, so its bottom is the height.
    return boxes.empty() ? 0 : static_cast<int>(std::ceil(boxes.back().first.bottom()));
  }
  QSize sizeHint() const override { return QSize(320, heightForWidth(320)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Chips are placed again on each paint for the current width.
    for (const auto& [box, text] : place(width())) {
      p.setPen(Qt::NoPen);
      p.setBrush(white(0.08));
      p.drawRoundedRect(box, 8, 8);
      p.setPen(white(0.7));
      p.drawText(box.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  }

 private:
  // Each chip's box and text, wrapping 8 apart.
  std::vector<std::pair<QRectF, QString>> place(double width) const {
    const QFontMetricsF metrics(font());
    std::vector<std::pair<QRectF, QString>> boxes;
    double x = 0, y = 0;
    const double height = metrics.height() + 8;
    // Only what the panel's width can show of each name and value is measured.
    const std::size_t most = visible_text::unitsFor(width);
    for (const auto& [name, value] : world_->monitors) {
      std::u16string full(visible_text::start(name, width));
      // A cut name ends in an ellipsis and its value is left out; otherwise the value follows,
      // printed only up to one unit more than fits, so it still reads as too long when it
      // overflows.
      if (full.size() < name.size()) {
        full += u'…';
      } else {
        full += u": ";
        full += mini_python::pyStringifyStart(value, most + 1);
      }
      const QString text = visible_text::shown(full, width);
      // Text plus 8 padding on each side, never wider than the panel.
      const double chipWidth = std::min(width, std::ceil(metrics.horizontalAdvance(text)) + 16);
      // Wraps to a new row; x > 0 keeps an over-wide chip on its own row.
      if (x > 0 && x + chipWidth > width) {
        x = 0;
        y += height + 8;
      }
      boxes.emplace_back(QRectF(x, y, chipWidth, height),
                         metrics.elidedText(text, Qt::ElideRight, std::max(0.0, chipWidth - 16)));
      x += chipWidth + 8;
    }
    return boxes;
  }

  std::shared_ptr<const RunWorld> world_;
};

// ---- slider rows -------------------------------------------------------------------------

namespace {
// Row geometry: the colour dot, the name box, the value box, the thumb radius and the row's
// height.
constexpr double kDot = 8, kNameBox = 90, kValueBox = 44, kThumbRadius = 6, kRowHeight = 20;
}

SliderRow::SliderRow(std::u16string name, std::size_t position, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), position_(position) {
  setFont(mono(12));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setProperty(DragScroller::kOwnDragProperty, true);  // the panel scrolls around it, never with it
  // A press or Tab gives it the arrow keys.
  setFocusPolicy(Qt::StrongFocus);
}

// Sets the value without calling onMoved, so a refresh from the world does not echo a change back.
void SliderRow::setState(const mini_python::SliderRange& range, double shown) {
  range_ = range;
  value_ = shown;
  update();
}

QString SliderRow::valueText() const { return charts::sliderValueText(value_); }

QRectF SliderRow::trackRect() const {
  // The track runs between the name box and the value box, inset by the thumb radius so the thumb
  // stays inside at both ends; it is 2 tall and centred.
  const double left = kDot + 6 + kNameBox + kThumbRadius;
  const double right = width() - kValueBox - kThumbRadius;
  return QRectF(left, height() / 2.0 - 1, std::max(0.0, right - left), 2);
}

QSize SliderRow::sizeHint() const { return QSize(260, static_cast<int>(kRowHeight)); }

void SliderRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double mid = height() / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(charts::seriesColor(position_));
  p.drawEllipse(QRectF(0, mid - kDot / 2, kDot, kDot));
  p.setPen(white(0.7));
  const QRectF nameBox(kDot + 6, 0, kNameBox, height());
  p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(font()).elidedText(visible_text::shown(name_, kNameBox), Qt::ElideRight, kNameBox));
  const QRectF track = trackRect();
  const double span = range_.max - range_.min;
  // A span of zero or less puts the thumb at the left end.
  const double fraction = span > 0 ? std::clamp((value_ - range_.min) / span, 0.0, 1.0) : 0.0;
  const double thumbX = track.left() + fraction * track.width();
  p.setPen(Qt::NoPen);
  p.setBrush(white(0.24));
  // The grey part runs right of the thumb, the coloured part left of it.
  p.drawRoundedRect(QRectF(thumbX, track.top(), track.right() - thumbX, track.height()), 1, 1);
  p.setBrush(kSliderActive);
  p.drawRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left(), track.height()), 1, 1);
  p.drawEllipse(QPointF(thumbX, mid), kThumbRadius, kThumbRadius);
  // A square ring the row's height, centred on the thumb.
  if (showsKeyboardFocus(this)) drawFocusRing(p, QRectF(thumbX - mid, 0, 2 * mid, 2 * mid), mid);
  p.setPen(white(0.7));
  p.drawText(QRectF(width() - kValueBox, 0, kValueBox, height()), Qt::AlignRight | Qt::AlignVCenter, valueText());
}

void SliderRow::moveTo(double x) {
  const QRectF track = trackRect();
  // Ignored when the track has no width or the range is flat, reversed or NaN.
  if (track.width() <= 0 || !(range_.max > range_.min)) return;
  // Track left 110, width 100, range 0…10: x 160 gives fraction 0.5 and value 5.
  const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
  setValue(range_.min + fraction * (range_.max - range_.min));
}

void SliderRow::setValue(double value) {
  // The row shows the new value at once and reports it; the world's copy comes back through the
  // next setState.
  value_ = value;
  update();
  if (onMoved) onMoved(value);
}

void SliderRow::keyPressEvent(QKeyEvent* event) {
  const int direction = slider_keys::direction(event->key());
  // Keys without a direction, or a range that cannot move, go to QWidget's default handling.
  if (direction == 0 || !(range_.max > range_.min)) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  const double span = range_.max - range_.min;
  const double value = std::clamp(value_ + direction * slider_keys::kStepFraction * span, range_.min, range_.max);
  // A step is kStepFraction of the span, clamped to the range; at an end the key changes nothing
  // and nothing is reported.
  if (value != value_) setValue(value);
}

void SliderRow::mousePressEvent(QMouseEvent* event) {
  // Presses outside the track plus one thumb radius each side do not start a drag.
  if (event->position().x() < trackRect().left() - kThumbRadius ||
      event->position().x() > trackRect().right() + kThumbRadius) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  moveTo(event->position().x());
}

void SliderRow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) moveTo(event->position().x());
}

// Any release ends the drag.
void SliderRow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// ---- the panel ---------------------------------------------------------------------------

struct DataPanel::Shape {
  // What decides the widget tree; the defaulted == compares all four fields, slider names in order
  // included.
  bool empty = true;
  std::vector<std::u16string> sliders;
  bool monitors = false;
  bool charts = false;
  bool operator==(const Shape&) const = default;
};

DataPanel::DataPanel(std::shared_ptr<const RunWorld> world, SliderChanged onSliderChanged, NoticeTarget notices,
                     QWidget* parent)
    : QWidget(parent), world_(std::move(world)), onSliderChanged_(std::move(onSliderChanged)),
      notices_(std::move(notices)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  styleScrollBars(scroll_, kConsolePanel);
  scrollByDragging(scroll_);
  layout->addWidget(scroll_);
  refresh();
}

DataPanel::~DataPanel() = default;

DataPanel::Shape DataPanel::currentShape() const {
  const RunWorld& w = *world_;
  Shape shape;
  // Empty only when all five maps are empty.
  shape.empty = w.plotSeries.empty() && w.plotXY.empty() && w.histograms.empty() && w.monitors.empty() &&
                w.sliderRanges.empty();
  for (const auto& entry : w.sliderRanges) shape.sliders.push_back(entry.first);
  shape.monitors = !w.monitors.empty();
  shape.charts = !w.plotSeries.empty() || !w.plotXY.empty() || !w.histograms.empty();
  return shape;
}

void DataPanel::refresh() {
  Shape shape = currentShape();
  // Rebuilds only when the shape changes, so runs with the same sliders keep the same rows and
  // their focus.
  if (!shape_ || !(*shape_ == shape)) {
    shape_ = std::make_unique<Shape>(std::move(shape));
    rebuild();
  }
  const RunWorld& w = *world_;
  // Rows were built from the same slider names in the same order, so row i matches entry i.
  for (std::size_t i = 0; i < sliderRows_.size() && i < w.sliderRanges.size(); ++i) {
    const auto& [name, range] = w.sliderRanges.entries()[i];
    // find gives a pointer or null; without a stored value the row shows min.
    sliderRows_[i]->setState(range, charts::sliderShownValue(w.sliderValues.find(name), range));
  }
  if (chips_) {
    // Chips can change height as their values change, so the layout is told before repainting.
    chips_->updateGeometry();
    chips_->update();
  }
  // Every refresh repaints the charts: the lists are refilled in place by each run, so equal
  // counts do not mean equal data.
  if (chart_) {
    chart_->updateGeometry();
    chart_->update();
  }
}

void DataPanel::rebuild() {
  // deleteLater frees the old content once control returns to the event loop, so a widget of it
  // still handling an event is not destroyed under it.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  content_ = new QWidget;
  // These pointed into the old content and are set again below only for what the new shape has.
  chips_ = nullptr;
  chart_ = nullptr;
  imageButton_ = csvButton_ = nullptr;
  sliderRows_.clear();
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  const Shape& shape = *shape_;
  if (shape.empty) {
    column->setContentsMargins(16, 20, 16, 20);
    // The two no-data lines, centred between two stretches.
    auto* text = new PlainTextBlock(QString::fromUtf8(kNoDataLine1) + QLatin1Char('\n') + QString::fromUtf8(kNoDataLine2),
                                    mono(12), white(0.54), 1.4, Qt::AlignHCenter, content_);
    column->addStretch();
    column->addWidget(text);
    column->addStretch();
  } else {
    for (std::size_t i = 0; i < shape.sliders.size(); ++i) {
      auto* row = new SliderRow(shape.sliders[i], i, content_);
      // The name is captured by value, so the callback does not depend on shape_, which a later
      // rebuild replaces.
      row->onMoved = [this, name = shape.sliders[i]](double value) {
        if (onSliderChanged_) onSliderChanged_(name, value);
      };
      sliderRows_.push_back(row);
      column->addWidget(row);
      column->addSpacing(4);
    }
    if (shape.monitors) {
      if (!shape.sliders.empty()) column->addSpacing(8);
      chips_ = new MonitorChips(world_, content_);
      column->addWidget(chips_);
    }
    if (shape.charts) {
      if (!shape.sliders.empty() || shape.monitors) column->addSpacing(12);
      // The two buttons flow onto a second row in a narrow panel: in one row that does not wrap
      // they would widen the content past the panel (which does not scroll sideways), cutting
      // the second button and pushing every slider's value box out of sight.
      auto* buttons = new WrapLayout(4, 4);
      const auto button = [this](const QString& label, const QIcon& icon) {
        auto* b = new QPushButton(icon, label, content_);
        b->setFlat(true);
        b->setFont(mono(12));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton:flat { color: rgba(255,255,255,138); padding: 4px 6px; }"
                                        "QPushButton:flat:hover { background: rgba(255,255,255,20); }"));
        return b;
      };
      imageButton_ = button(QStringLiteral("Guardar imagen"), panel_icons::image(white(0.54)));
      csvButton_ = button(QStringLiteral("Guardar datos (CSV)"), panel_icons::table(white(0.54)));
      // With this as the context object, the connections end when the panel is destroyed.
      connect(imageButton_, &QPushButton::clicked, this, [this] { _exportChartAsImage(); });
      connect(csvButton_, &QPushButton::clicked, this, [this] { _exportDataAsCsv(); });
      buttons->addWidget(imageButton_);
      buttons->addWidget(csvButton_);
      column->addLayout(buttons);
      column->addSpacing(6);
    }
    // The chart area is added even without charts; its plan then has height 2 · kChartPadding.
    chart_ = new ChartArea(world_, content_);
    column->addWidget(chart_);
    column->addStretch();
  }
  scroll_->setWidget(content_);
  // The panel shows on the console's dark background: setWidget turned on filling.
  content_->setAutoFillBackground(false);
}

QWidget* DataPanel::chartArea() const { return chart_; }
// True only after a rebuild for a run with no data at all.
bool DataPanel::showsEmptyText() const { return shape_ && shape_->empty; }

std::optional<std::string> DataPanel::chartPng() const {
  if (!chart_ || chart_->width() <= 0 || chart_->height() <= 0) return std::nullopt;
  // Rendered at twice the widget's size with a device pixel ratio of 2, so the PNG has double
  // resolution.
  QImage image(chart_->size() * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    chart_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed or empty encoding gives nullopt, as does a missing or zero-sized chart area above.
  if (!image.save(&buffer, "PNG") || bytes.isEmpty()) return std::nullopt;
  return bytes.toStdString();
}

NoticeTarget DataPanel::noticeTarget() {
  NoticeTarget target = notices_;
  QPointer<DataPanel> self(this);
  // Missing callbacks get defaults that go through a QPointer: once the panel is gone, isShown is
  // false and showNotice does nothing.
  if (!target.isShown) target.isShown = [self] { return self && self->isVisible(); };
  if (!target.showNotice)
    target.showNotice = [self](const std::string& text) {
      if (self) Notice::post(self->window(), QString::fromStdString(text));
    };
  return target;
}

void DataPanel::_exportDataAsCsv() {
  const RunWorld& w = *world_;
  // The CSV holds the three data maps; monitors and sliders are not part of it.
  saveOrShareBytes(noticeTarget(), buildDataCsv(w.plotSeries, w.plotXY, w.histograms),
                   dataCsvFileName(exportTimestamp()));
}

void DataPanel::_exportChartAsImage() {
  std::optional<std::string> png = chartPng();
  if (!png) return;
  NoticeTarget target = noticeTarget();
  // The image is handed on only while the target reports the panel shown.
  if (!target.isShown()) return;
  saveOrShareBytes(std::move(target), std::move(*png), chartImageFileName(exportTimestamp()));
}

}  // namespace trevalin
