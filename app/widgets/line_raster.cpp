#include "app/widgets/line_raster.h"

#include <algorithm>
#include <cmath>

namespace trevalin::line_raster {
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

template <class Visit>
void forEachCovered(const QImage& image, Capsule c, Visit visit) {
  const double reach = c.half + 0.5;
  if (!clipToImage(image, c, reach + 1)) return;
  const double dx = c.bx - c.ax, dy = c.by - c.ay;
  const double length2 = dx * dx + dy * dy;
  const int top = pixelIndex(std::floor(std::min(c.ay, c.by) - reach), 0, image.height());
  const int bottom = pixelIndex(std::ceil(std::max(c.ay, c.by) + reach), -1, image.height() - 1);
  for (int y = top; y <= bottom; ++y) {
    const double cy = y + 0.5;
    // The part of the line within `reach` of this row, as a stretch of x.
    double t0 = 0, t1 = 1;
    if (std::abs(dy) > 1e-12) {
      t0 = (cy - reach - c.ay) / dy;
      t1 = (cy + reach - c.ay) / dy;
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (t0 > t1) continue;
    } else if (std::abs(cy - c.ay) > reach) {
      continue;
    }
    const double xa = c.ax + t0 * dx, xb = c.ax + t1 * dx;
    const int left = pixelIndex(std::floor(std::min(xa, xb) - reach), 0, image.width());
    const int right = pixelIndex(std::ceil(std::max(xa, xb) + reach), -1, image.width() - 1);
    for (int x = left; x <= right; ++x) {
      const double px = x + 0.5 - c.ax, py = cy - c.ay;
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx, ey = py - t * dy;
      const double coverage = std::min(c.half + 0.5 - std::sqrt(ex * ex + ey * ey), 1.0);
      if (coverage > 0) visit(x, y, coverage * c.strength);
    }
  }
}

}  // namespace

void blendLine(QImage& image, QPointF from, QPointF to, double width, QRgb color) {
  Capsule c;
  if (image.format() != QImage::Format_ARGB32_Premultiplied || !makeCapsule(from, to, width, c)) return;
  const double alpha = qAlpha(color) / 255.0;
  if (alpha <= 0) return;
  const double r = qRed(color) * alpha, g = qGreen(color) * alpha, b = qBlue(color) * alpha, a = 255 * alpha;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  forEachCovered(image, c, [&](int x, int y, double coverage) {
    QRgb& pixel = reinterpret_cast<QRgb*>(bits + y * stride)[x];
    const double keep = 1 - alpha * coverage;
    const auto mix = [&](double source, int dest) {
      return static_cast<int>(std::min(255.0, source * coverage + dest * keep + 0.5));
    };
    pixel = qRgba(mix(r, qRed(pixel)), mix(g, qGreen(pixel)), mix(b, qBlue(pixel)), mix(a, qAlpha(pixel)));
  });
}

void coverLine(QImage& layer, QPointF from, QPointF to, double width, QRgb color) {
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

}  // namespace trevalin::line_raster
