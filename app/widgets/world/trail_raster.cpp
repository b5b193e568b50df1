#include "app/widgets/world/trail_raster.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/widgets/world/line_raster.h"
#include "app/widgets/world/turtle_canvas.h"

namespace trevalin {
namespace {

QColor argb(std::uint32_t value) { return QColor::fromRgba(value); }

bool finite(const TurtlePoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }
bool finite(const TurtleSegment& s) { return finite(s.from) && finite(s.to); }

QPointF at(const WorldTransform& to, const TurtlePoint& point) {
  const CanvasPoint c = to.toCanvas(point.x, point.y);
  return {c.x, c.y};
}

QPen trailPen(const QColor& color, double width) {
  QPen pen(color, width * TurtleCanvas::kPenWidthFactor);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

int alphaOf(std::uint32_t argbHex) { return static_cast<int>(argbHex >> 24); }
bool translucent(std::uint32_t argbHex) { return alphaOf(argbHex) != 0 && alphaOf(argbHex) != 255; }
bool sameRun(const TurtleSegment& a, const TurtleSegment& b) { return a.colorHex == b.colorHex && a.width == b.width; }
bool sameSegment(const TurtleSegment& a, const TurtleSegment& b) {
  return a.from == b.from && a.to == b.to && sameRun(a, b);
}

// Device pixels per logical unit of the painter (2 on a doubled screen or capture).
double deviceScale(const QPainter& p) {
  const QTransform& t = p.deviceTransform();
  const double scale = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
  return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

// Where a segment's stroke reaches on the canvas; empty for one that is not drawn.
QRectF reach(const WorldTransform& to, const TurtleSegment& s) {
  if (!finite(s)) return {};
  const double r = s.width * TurtleCanvas::kPenWidthFactor / 2 + 2;
  if (!std::isfinite(r)) return {};
  const QRectF line = QRectF(at(to, s.from), at(to, s.to)).normalized();
  return line.adjusted(-r, -r, r, r);
}

// The end of the run of one colour and width that starts at `begin`, at most `end`.
std::size_t runEnd(const std::deque<TurtleSegment>& trail, std::size_t begin, std::size_t end) {
  std::size_t k = begin + 1;
  while (k < end && sameRun(trail[k], trail[begin])) ++k;
  return k;
}

// A segment through the painter's round-capped pen; one of no length leaves its dot, the
// two caps meeting, as it does in the pixels the rasters write.
void strokeLine(QPainter& p, const QLineF& line) {
  if (line.p1() == line.p2()) {
    p.drawPoint(line.p1());
  } else {
    p.drawLine(line);
  }
}

// A fading trail: each segment alone, its opacity replaced by its age, the newest opaque.
// The segments are composited one over the other into a layer of the trail's reach, pixel by
// pixel, and the layer is laid on once: compositing is associative, so this is the picture
// of stroking them in turn, at the cost of the pixels they cover.
void strokeFadingTrail(QPainter& p, const WorldTransform& to, const std::deque<TurtleSegment>& trail) {
  QRectF bounds;
  for (const TurtleSegment& s : trail) bounds |= reach(to, s);
  bounds &= QRectF(QPointF(0, 0), QSizeF(to.width(), to.height()));
  if (bounds.isEmpty()) return;
  const double scale = deviceScale(p);
  bounds.setTopLeft(QPointF(std::floor(bounds.left() * scale) / scale, std::floor(bounds.top() * scale) / scale));
  QImage layer(static_cast<int>(std::ceil(bounds.width() * scale)) + 1,
               static_cast<int>(std::ceil(bounds.height() * scale)) + 1, QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return;
  layer.fill(Qt::transparent);
  const auto device = [&](const TurtlePoint& point) { return (at(to, point) - bounds.topLeft()) * scale; };
  const double n = static_cast<double>(trail.size());
  for (std::size_t i = 0; i < trail.size(); ++i) {
    const TurtleSegment& s = trail[i];
    if (!finite(s)) continue;
    const int alpha = static_cast<int>(std::lround((static_cast<double>(i) + 1) / n * 255));
    const QRgb color = (s.colorHex & 0x00FFFFFFu) | (static_cast<QRgb>(alpha) << 24);
    line_raster::blendLine(layer, device(s.from), device(s.to), s.width * TurtleCanvas::kPenWidthFactor * scale, color);
  }
  layer.setDevicePixelRatio(scale);
  p.drawImage(bounds.topLeft(), layer);
}

}  // namespace

// A run is stroked into a layer the size of its bounds, which is then laid on through the
// painter's clip. Opaque pens go straight into the layer's pixels, as the kept trail images
// take them (a wide round-capped stroke through QPainter costs tens of microseconds); a
// translucent pen is stroked opaque and the layer laid on at its opacity, so the run does not
// darken where it crosses itself.
void strokeTrailRun(QPainter& p, const WorldTransform& to, const std::deque<TurtleSegment>& trail,
                    std::size_t begin, std::size_t end) {
  if (begin >= end) return;
  QColor color = argb(trail[begin].colorHex);
  if (color.alpha() == 0) return;
  std::vector<QLineF> lines;
  lines.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (finite(trail[i])) lines.emplace_back(at(to, trail[i].from), at(to, trail[i].to));
  if (lines.empty()) return;
  const bool opaque = color.alpha() == 255;
  // One translucent segment cannot cross itself: it needs no layer.
  if (!opaque && lines.size() == 1) {
    p.setPen(trailPen(color, trail[begin].width));
    for (const QLineF& line : lines) strokeLine(p, line);
    return;
  }
  const double opacity = color.alphaF();
  color.setAlpha(255);
  const QPen pen = trailPen(color, trail[begin].width);
  QRectF bounds;
  for (std::size_t i = begin; i < end; ++i) bounds |= reach(to, trail[i]);
  bounds &= QRectF(QPointF(0, 0), QSizeF(to.width(), to.height()));
  if (bounds.isEmpty()) return;
  const double scale = deviceScale(p);
  // On whole device pixels, so the layer is laid on one to one.
  bounds.setTopLeft(QPointF(std::floor(bounds.left() * scale) / scale, std::floor(bounds.top() * scale) / scale));
  QImage layer(static_cast<int>(std::ceil(bounds.width() * scale)) + 1,
               static_cast<int>(std::ceil(bounds.height() * scale)) + 1, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(scale);
  layer.fill(Qt::transparent);
  if (opaque) {
    const double width = trail[begin].width * TurtleCanvas::kPenWidthFactor * scale;
    const auto device = [&](const QPointF& point) { return (point - bounds.topLeft()) * scale; };
    std::vector<QLineF> inLayer;
    inLayer.reserve(lines.size());
    for (const QLineF& line : lines) inLayer.emplace_back(device(line.p1()), device(line.p2()));
    line_raster::blendLines(layer, inLayer, width, color.rgba());
    p.drawImage(bounds.topLeft(), layer);
    return;
  }
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, true);
    lp.translate(-bounds.topLeft());
    lp.setPen(pen);
    // Line by line, as everywhere: the edges of each line are the same whichever frame drew it.
    for (const QLineF& line : lines) strokeLine(lp, line);
  }
  p.save();
  p.setOpacity(p.opacity() * opacity);
  p.drawImage(bounds.topLeft(), layer);
  p.restore();
}

void strokeTrailLive(QPainter& p, const WorldTransform& to, const TurtleState& turtle) {
  const auto& trail = turtle.trail();
  if (turtle.trailLimit()) {
    strokeFadingTrail(p, to, trail);
    return;
  }
  for (std::size_t start = 0; start < trail.size();) {
    const std::size_t end = runEnd(trail, start, trail.size());
    strokeTrailRun(p, to, trail, start, end);
    start = end;
  }
}

// ---- TrailRaster -------------------------------------------------------------------------

void TrailRaster::paint(QPainter& p, const WorldTransform& to, const QPainterPath& frame, double scale,
                        Turtles turtles) {
  const QSizeF size(to.width(), to.height());
  if (size != size_ || scale != scale_ || frame != frame_ || !sameWorld(turtles)) {
    size_ = size;
    scale_ = scale;
    frame_ = frame;
    resetAll();
  }
  for (std::size_t i = entries_.size(); i < turtles.size(); ++i) {
    Entry entry;
    entry.turtle = turtles[i];
    entries_.push_back(std::move(entry));
  }

  if (depth_ == 0) {
    updateFills(to, turtles);
    updateDots(to, turtles);
  }
  const Frontier frontier = findFrontier(turtles);
  if (!updateSegments(to, turtles, frontier)) {
    resetSegments();
    updateSegments(to, turtles, frontier);
  }

  // Fills and dots are clipped to the frame already: copied without the painter's clip path.
  // Segments are not (their pixels are written straight in): they go through it, as live
  // strokes do.
  p.save();
  p.setClipping(false);
  for (const QImage* image : {&fills_, &dots_})
    if (!image->isNull()) p.drawImage(QPointF(0, 0), *image);
  p.restore();
  if (!segments_.isNull()) p.drawImage(QPointF(0, 0), segments_);
  paintMask(p);

  liveSegments_ = 0;
  if (frontier.turtle >= turtles.size()) {
    above_.reset();
    return;
  }
  paintPastFrontier(p, to, turtles, frontier);
}

void TrailRaster::paintPastFrontier(QPainter& p, const WorldTransform& to, Turtles turtles,
                                    const Frontier& frontier) {
  p.save();
  p.setBrush(Qt::NoBrush);
  const TurtleState& first = *turtles[frontier.turtle];
  if (frontier.fading) {
    strokeTrailLive(p, to, first);
    liveSegments_ += first.trail().size();
  } else {
    // The open run when it is too short for the mask.
    const std::size_t from = entries_[frontier.turtle].segments;
    strokeTrailRun(p, to, first.trail(), from, first.trail().size());
    liveSegments_ += first.trail().size() - from;
  }
  const Turtles rest = turtles.subspan(frontier.turtle + 1);
  if (rest.empty()) {
    above_.reset();
  } else if (depth_ < kMaxLayersAbove) {
    // A new frontier means new turtles above it: the raster above sees another world and
    // starts again by itself.
    if (!above_) above_.reset(new TrailRaster(depth_ + 1));
    above_->paint(p, to, frame_, scale_, rest);
    liveSegments_ += above_->liveSegments();
  } else {
    for (const auto& turtle : rest) {
      strokeTrailLive(p, to, *turtle);
      liveSegments_ += turtle->trail().size();
    }
  }
  p.restore();
}

bool TrailRaster::sameWorld(Turtles turtles) const {
  if (entries_.size() > turtles.size()) return false;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].turtle != turtles[i]) return false;
  return true;
}

void TrailRaster::resetAll() {
  entries_.clear();
  fills_ = dots_ = QImage();
  fillFront_ = dotFront_ = -1;
  resetSegments();
}

void TrailRaster::resetSegments() {
  ++rebuilds_;
  segments_ = QImage();
  mask_ = Mask{};
  segmentFront_ = -1;
  for (Entry& e : entries_) {
    e.segments = 0;
    e.segmentBounds = QRectF();
  }
}

void TrailRaster::makeImage(QImage& image) const {
  if (!image.isNull()) return;
  image = QImage(static_cast<int>(std::ceil(size_.width() * scale_)),
                 static_cast<int>(std::ceil(size_.height() * scale_)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale_);
  image.fill(Qt::transparent);
}

void TrailRaster::beginLayer(QPainter& lp, QImage& image, bool clipped) {
  makeImage(image);
  lp.begin(&image);
  lp.setRenderHint(QPainter::Antialiasing, true);
  if (clipped) lp.setClipPath(frame_);
}

void TrailRaster::updateFills(const WorldTransform& to, Turtles turtles) {
  // A new fill of a turtle before the last one with fills belongs below that one's fills.
  for (std::size_t i = 0; i < turtles.size(); ++i) {
    const std::size_t now = turtles[i]->fills().size();
    const std::size_t had = entries_[i].fills;
    if (now < had || (now > had && static_cast<std::ptrdiff_t>(i) < fillFront_)) {
      fills_ = QImage();
      fillFront_ = -1;
      for (Entry& e : entries_) e.fills = 0;
      break;
    }
  }
  QPainter lp;
  for (std::size_t i = 0; i < turtles.size(); ++i) {
    const auto& fills = turtles[i]->fills();
    Entry& entry = entries_[i];
    if (entry.fills == fills.size()) continue;
    if (!lp.isActive()) {
      beginLayer(lp, fills_);
      lp.setPen(Qt::NoPen);
    }
    for (std::size_t k = entry.fills; k < fills.size(); ++k) {
      QPainterPath path;
      path.setFillRule(Qt::WindingFill);
      bool first = true;
      for (const TurtlePoint& point : fills[k].points) {
        if (!finite(point)) continue;
        if (first) path.moveTo(at(to, point));
        else path.lineTo(at(to, point));
        first = false;
      }
      if (first) continue;
      path.closeSubpath();
      lp.fillPath(path, argb(fills[k].colorHex));
    }
    entry.fills = fills.size();
    fillFront_ = static_cast<std::ptrdiff_t>(i);
  }
}

void TrailRaster::updateDots(const WorldTransform& to, Turtles turtles) {
  for (std::size_t i = 0; i < turtles.size(); ++i) {
    const std::size_t now = turtles[i]->dots().size();
    const std::size_t had = entries_[i].dots;
    if (now < had || (now > had && static_cast<std::ptrdiff_t>(i) < dotFront_)) {
      dots_ = QImage();
      dotFront_ = -1;
      for (Entry& e : entries_) e.dots = 0;
      break;
    }
  }
  QPainter lp;
  for (std::size_t i = 0; i < turtles.size(); ++i) {
    const auto& dots = turtles[i]->dots();
    Entry& entry = entries_[i];
    if (entry.dots == dots.size()) continue;
    if (!lp.isActive()) {
      beginLayer(lp, dots_);
      lp.setPen(Qt::NoPen);
    }
    for (std::size_t k = entry.dots; k < dots.size(); ++k) {
      const TurtleDot& dot = dots[k];
      const double radius = dot.size / 2 * to.scale();
      if (!finite(dot.position) || !std::isfinite(radius) || radius <= 0) continue;
      lp.setBrush(argb(dot.colorHex));
      lp.drawEllipse(at(to, dot.position), radius, radius);
    }
    entry.dots = dots.size();
    dotFront_ = static_cast<std::ptrdiff_t>(i);
  }
}

TrailRaster::Frontier TrailRaster::findFrontier(Turtles turtles) {
  for (std::size_t i = 0; i < turtles.size(); ++i) {
    const TurtleState& t = *turtles[i];
    if (t.trail().empty()) continue;
    if (t.trailLimit()) return {i, true};
    if (translucent(t.trail().back().colorHex)) return {i, false};
  }
  return {turtles.size(), false};
}

bool TrailRaster::segmentsStillValid(Turtles turtles) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.segments == 0) continue;
    const TurtleState& t = *turtles[i];
    // A trail that fades now, or that is no longer the one the image holds.
    if (t.trailLimit() || t.trail().size() < e.segments || !sameSegment(t.trail()[e.segments - 1], e.lastSegment))
      return false;
  }
  return true;
}

bool TrailRaster::updateSegments(const WorldTransform& to, Turtles turtles,
                                 const Frontier& frontier) {
  if (!segmentsStillValid(turtles)) return false;
  // The image holds segments of a turtle after the frontier: they belong above its live tail.
  if (static_cast<std::ptrdiff_t>(frontier.turtle) < segmentFront_) return false;
  for (std::size_t i = 0; i <= frontier.turtle && i < turtles.size(); ++i) {
    const bool isFrontier = i == frontier.turtle;
    if (isFrontier && frontier.fading) break;
    const auto& trail = turtles[i]->trail();
    Entry& entry = entries_[i];
    if (entry.segments == trail.size()) continue;
    if (static_cast<std::ptrdiff_t>(i) < segmentFront_) {
      // Growth below what later turtles drew: fine only where it touches none of it.
      QRectF grown;
      for (std::size_t k = entry.segments; k < trail.size(); ++k) grown |= reach(to, trail[k]);
      for (std::size_t j = i + 1; j <= static_cast<std::size_t>(segmentFront_); ++j)
        if (grown.intersects(entries_[j].segmentBounds)) return false;
      if (mask_.turtle >= 0 && grown.intersects(mask_.bounds)) return false;
    }
    absorbSegments(to, i, trail.size(), isFrontier);
    if (entry.segments > 0) segmentFront_ = std::max(segmentFront_, static_cast<std::ptrdiff_t>(i));
  }
  return true;
}

void TrailRaster::absorbSegments(const WorldTransform& to, std::size_t i, std::size_t end, bool keepOpen) {
  Entry& entry = entries_[i];
  const auto& trail = entry.turtle->trail();
  std::size_t k = entry.segments;
  QPainter lp;
  const auto layer = [&]() -> QPainter& {
    if (!lp.isActive()) beginLayer(lp, segments_, false);
    return lp;
  };
  if (mask_.turtle == static_cast<std::ptrdiff_t>(i)) {
    const std::size_t from = k;
    while (k < end && trail[k].colorHex == mask_.colorHex && trail[k].width == mask_.width) ++k;
    addToMask(to, trail, from, k);
    // The run ended (or the turtle is no longer the frontier): it settles as one stroke.
    if (k < end || !keepOpen) flushMask(layer());
  }
  while (k < end) {
    const std::size_t b = runEnd(trail, k, end);
    if (b == end && keepOpen && translucent(trail[k].colorHex)) {
      // The open run: stroked live while short, else kept in the mask.
      if (b - k < kMaskedRunLength) break;
      mask_.turtle = static_cast<std::ptrdiff_t>(i);
      mask_.colorHex = trail[k].colorHex;
      mask_.width = trail[k].width;
      addToMask(to, trail, k, b);
      k = b;
      break;
    }
    if (alphaOf(trail[k].colorHex) == 255) {
      // Straight into the pixels, so the painter must let go of them first.
      if (lp.isActive()) lp.end();
      strokeOpaqueRun(to, trail, k, b);
    } else {
      strokeTrailRun(layer(), to, trail, k, b);
    }
    k = b;
  }
  for (std::size_t j = entry.segments; j < k; ++j) entry.segmentBounds |= reach(to, trail[j]);
  entry.segments = k;
  if (k > 0) entry.lastSegment = trail[k - 1];
}

void TrailRaster::strokeOpaqueRun(const WorldTransform& to, const std::deque<TurtleSegment>& trail,
                                  std::size_t begin, std::size_t end) {
  makeImage(segments_);
  const QRgb color = trail[begin].colorHex;
  const double width = trail[begin].width * TurtleCanvas::kPenWidthFactor * scale_;
  std::vector<QLineF> lines;
  lines.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    const TurtleSegment& s = trail[i];
    if (!finite(s)) continue;
    lines.emplace_back(at(to, s.from) * scale_, at(to, s.to) * scale_);
  }
  line_raster::blendLines(segments_, lines, width, color);
}

void TrailRaster::addToMask(const WorldTransform& to, const std::deque<TurtleSegment>& trail, std::size_t begin,
                            std::size_t end) {
  if (begin >= end) return;
  QPainter mp;
  beginLayer(mp, mask_.image, false);
  QColor color = argb(mask_.colorHex);
  color.setAlpha(255);
  mp.setPen(trailPen(color, mask_.width));
  for (std::size_t k = begin; k < end; ++k) {
    if (!finite(trail[k])) continue;
    strokeLine(mp, QLineF(at(to, trail[k].from), at(to, trail[k].to)));
    mask_.bounds |= reach(to, trail[k]);
  }
}

void TrailRaster::flushMask(QPainter& layer) {
  if (!mask_.image.isNull() && !mask_.bounds.isEmpty()) {
    layer.save();
    layer.setOpacity(alphaOf(mask_.colorHex) / 255.0);
    paintMaskPart(layer);
    layer.restore();
  }
  mask_ = Mask{};
}

void TrailRaster::paintMask(QPainter& p) const {
  if (mask_.turtle < 0 || mask_.image.isNull()) return;
  p.save();
  p.setOpacity(p.opacity() * (alphaOf(mask_.colorHex) / 255.0));
  paintMaskPart(p);
  p.restore();
}

void TrailRaster::paintMaskPart(QPainter& p) const {
  // Whole device pixels, so the copy is one to one.
  const QRect source =
      QRectF(mask_.bounds.topLeft() * scale_, mask_.bounds.size() * scale_).toAlignedRect() & mask_.image.rect();
  if (source.isEmpty()) return;
  p.drawImage(QRectF(QPointF(source.topLeft()) / scale_, QSizeF(source.size()) / scale_), mask_.image, source);
}

}  // namespace trevalin
