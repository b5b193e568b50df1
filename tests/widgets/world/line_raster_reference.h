// The line rasteriser as it was before it walked rows by precomputed steps and skipped solid
// tiles, one line at a time: the faster code must draw exactly what this draws.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <utility>

namespace trevalin::line_raster_reference {
namespace {

// The line as a capsule: its two ends, the half width, and the strength of a fully covered
// pixel (below 1 for lines thinner than a pixel).
struct Capsule {
  double ax, ay, bx, by;
  double half;
  double strength;
};

bool makeCapsule(QPointF from, QPointF to, double width, Capsule& c) {
  if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) || !std::isfinite(to.y()) ||
      !std::isfinite(width))
    return false;
  // No width is a hairline of one pixel, as a pen of width 0 draws.
  const double w = width > 0 ? width : 1.0;
  c = {from.x(), from.y(), to.x(), to.y(), std::max(w, 1.0) / 2, std::min(w, 1.0)};
  return true;
}

// Calls `visit(x, y, coverage)` for every pixel of the image the capsule reaches. Each row
// only walks the stretch of the line whose band (half width and half a pixel of edge) reaches
// the row's centre.
// A pixel index from a coordinate, limited to [lo, hi] before the conversion.
int pixelIndex(double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); }

// Cuts the line down to the part within `margin` of the image (Liang–Barsky), so lines from
// far outside are walked with exact, small numbers; false when none of it is that close.
bool clipToImage(const QImage& image, Capsule& c, double margin) {
  const double dx = c.bx - c.ax, dy = c.by - c.ay;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {c.ax + margin, image.width() + margin - c.ax, c.ay + margin, image.height() + margin - c.ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const double ax = c.ax, ay = c.ay;
  c.ax = ax + t0 * dx;
  c.ay = ay + t0 * dy;
  c.bx = ax + t1 * dx;
  c.by = ay + t1 * dy;
  return true;
}

// A stretch of x, empty when lo > hi.
struct Span {
  double lo = 1, hi = 0;
  bool empty() const { return lo > hi; }
  void add(double a, double b) {
    if (a > b) return;
    if (empty()) {
      lo = a;
      hi = b;
    } else {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
  }
};

// Where the row at height `cy` crosses the capsule of radius r around the line: the band along
// the line (between its two ends) and the discs at the ends. The capsule is convex, so the
// pieces' hull is the crossing.
Span crossing(const Capsule& c, double dx, double dy, double length, double cy, double r) {
  Span span;
  if (r < 0) return span;
  const double oy = cy - c.ay;
  for (const auto& [ex, ey] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}}) {
    const double h = cy - ey;
    if (std::abs(h) <= r) {
      const double w = std::sqrt(r * r - h * h);
      span.add(ex - w, ex + w);
    }
  }
  if (length <= 0) return span;
  if (std::abs(dy) < 1e-12) {
    if (std::abs(oy) <= r) span.add(std::min(c.ax, c.bx), std::max(c.ax, c.bx));
    return span;
  }
  // The band: points whose distance to the line is at most r …
  const double xLine = c.ax + oy * dx / dy;
  const double half = r * length / std::abs(dy);
  double lo = xLine - half, hi = xLine + half;
  // … whose foot on the line lies between the ends.
  if (std::abs(dx) < 1e-12) {
    const double t = oy / dy;
    if (t < 0 || t > 1) return span;
  } else {
    const double x0 = c.ax - oy * dy / dx;       // foot at the start
    const double x1 = x0 + length * length / dx;  // foot at the end
    lo = std::max(lo, std::min(x0, x1));
    hi = std::min(hi, std::max(x0, x1));
  }
  span.add(lo, hi);
  return span;
}

// Calls `visit(x, y, coverage)` for every pixel of the image the capsule reaches. Each row
// walks only where it crosses the capsule; pixels deep inside (centre at least half a pixel
// within the edge) are full without measuring their distance.
template <class Visit>
void forEachCovered(const QImage& image, Capsule c, Visit visit) {
  const double reach = c.half + 0.5;
  if (!clipToImage(image, c, reach + 1)) return;
  const double dx = c.bx - c.ax, dy = c.by - c.ay;
  const double length2 = dx * dx + dy * dy;
  const double length = std::sqrt(length2);
  const double inverseLength = length > 0 ? 1 / length : 0;
  const int top = pixelIndex(std::floor(std::min(c.ay, c.by) - reach), 0, image.height());
  const int bottom = pixelIndex(std::ceil(std::max(c.ay, c.by) + reach), -1, image.height() - 1);
  const int lastColumn = image.width() - 1;
  for (int y = top; y <= bottom; ++y) {
    const double cy = y + 0.5;
    const Span outer = crossing(c, dx, dy, length, cy, reach);
    if (outer.empty()) continue;
    const Span inner = crossing(c, dx, dy, length, cy, c.half - 0.5);
    // Pixels whose centres (x + 0.5) lie in a span.
    const int left = pixelIndex(std::ceil(outer.lo - 0.5), 0, lastColumn + 1);
    const int right = pixelIndex(std::floor(outer.hi - 0.5), -1, lastColumn);
    int innerLeft = right + 1, innerRight = right;
    if (!inner.empty()) {
      innerLeft = pixelIndex(std::ceil(inner.lo - 0.5), left, right + 1);
      innerRight = pixelIndex(std::floor(inner.hi - 0.5), innerLeft - 1, right);
    }
    const double py = cy - c.ay;
    const auto edge = [&](int x) {
      const double px = x + 0.5 - c.ax;
      const double along = px * dx + py * dy;
      double distance;
      if (length2 > 0 && along > 0 && along < length2) {
        // Beside the line: the distance to it, without a square root.
        distance = std::abs(px * dy - py * dx) * inverseLength;
      } else {
        const double t = length2 > 0 && along > 0 ? 1.0 : 0.0;
        const double ex = px - t * dx, ey = py - t * dy;
        distance = std::sqrt(ex * ex + ey * ey);
      }
      const double coverage = std::min(c.half + 0.5 - distance, 1.0);
      if (coverage > 0) visit(x, y, coverage * c.strength);
    };
    for (int x = left; x < innerLeft; ++x) edge(x);
    for (int x = innerLeft; x <= innerRight; ++x) visit(x, y, c.strength);
    for (int x = std::max(innerRight + 1, innerLeft); x <= right; ++x) edge(x);
  }
}

// x (premultiplied ARGB) times a / 255, all four channels at once, rounded.
QRgb byteMul(QRgb x, unsigned a) {
  unsigned t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

inline void blendLine(QImage& image, QPointF from, QPointF to, double width, QRgb color) {
  Capsule c;
  if (image.format() != QImage::Format_ARGB32_Premultiplied || !makeCapsule(from, to, width, c)) return;
  if (qAlpha(color) == 0) return;
  const QRgb source = qPremultiply(color);
  const unsigned keepFull = 255 - qAlpha(source);
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  forEachCovered(image, c, [&](int x, int y, double coverage) {
    QRgb& pixel = reinterpret_cast<QRgb*>(bits + y * stride)[x];
    if (coverage >= 1) {
      // An opaque colour covers what was there (byteMul by 0 is 0).
      pixel = keepFull == 0 ? source : source + byteMul(pixel, keepFull);
      return;
    }
    const QRgb part = byteMul(source, static_cast<unsigned>(coverage * 255 + 0.5));
    pixel = part + byteMul(pixel, 255 - qAlpha(part));
  });
}

inline void coverLine(QImage& layer, QPointF from, QPointF to, double width, QRgb color) {
  Capsule c;
  if (layer.format() != QImage::Format_ARGB32_Premultiplied || !makeCapsule(from, to, width, c)) return;
  uchar* bits = layer.bits();
  const qsizetype stride = layer.bytesPerLine();
  const double r = qRed(color), g = qGreen(color), b = qBlue(color);
  forEachCovered(layer, c, [&](int x, int y, double coverage) {
    QRgb& pixel = reinterpret_cast<QRgb*>(bits + y * stride)[x];
    const int a = static_cast<int>(coverage * 255 + 0.5);
    if (a <= qAlpha(pixel)) return;
    const double k = a / 255.0;
    pixel = qRgba(static_cast<int>(r * k + 0.5), static_cast<int>(g * k + 0.5), static_cast<int>(b * k + 0.5), a);
  });
}

}  // namespace
}  // namespace trevalin::line_raster_reference
