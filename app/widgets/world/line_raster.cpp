#include "app/widgets/world/line_raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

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

// A pixel index from a coordinate, limited to [lo, hi] before the conversion.
int pixelIndex(double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); }

// pixelIndex(std::ceil(v), lo, hi) and pixelIndex(std::floor(v), lo, hi) for a finite v, by
// truncation: a row needs four, and without SSE 4.1 std::ceil and std::floor take a dozen
// instructions each.
int ceilIndex(double v, int lo, int hi) {
  const int t = pixelIndex(v, lo - 1, hi + 1);
  return std::clamp(t + (t < v ? 1 : 0), lo, hi);
}
int floorIndex(double v, int lo, int hi) {
  const int t = pixelIndex(v, lo - 1, hi + 1);
  return std::clamp(t - (t > v ? 1 : 0), lo, hi);
}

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

// The clipped capsule as the rows see it. What does not change from row to row (the
// divisions) is worked out once: a row costs a few multiplications, and a square root only
// near the ends. Lines thinner than a pixel divide on every row, as they always did: their
// full pixels (centres right on the line) take the line's strength, not 1, so a bound moved
// by a last digit could change one by a shade.
class CapsuleRows {
 public:
  explicit CapsuleRows(const Capsule& c)
      : c_(c), reach_(c.half + 0.5), innerRadius_(c.half - 0.5), dx_(c.bx - c.ax), dy_(c.by - c.ay),
        length2_(dx_ * dx_ + dy_ * dy_), length_(std::sqrt(length2_)), dividing_(c.strength < 1) {
    inverseLength_ = length_ > 0 ? 1 / length_ : 0;
    flat_ = std::abs(dy_) < 1e-12;
    upright_ = std::abs(dx_) < 1e-12;
    if (!flat_) {
      xPerY_ = dx_ / dy_;
      const double bandPerRadius = length_ / std::abs(dy_);
      outerBand_ = reach_ * bandPerRadius;
      innerBand_ = innerRadius_ * bandPerRadius;
      inverseDy_ = 1 / dy_;
    }
    if (!upright_) {
      yPerX_ = dy_ / dx_;
      footSpan_ = length2_ / dx_;
    }
  }

  const Capsule& capsule() const { return c_; }

  // Where the row at height `cy` crosses the capsule (`outer`: radius half + 0.5, the
  // pixels it reaches) and the capsule half a pixel thinner (`inner`: the pixels it fills).
  // Each is the hull of the band along the line (between its two ends) and the discs at the
  // ends, as the capsule is convex. (Multiplying by a quotient worked out once may move a
  // bound by a last digit: the pixels that could come or go are those of coverage 0 or 1,
  // which draw the same either way for lines a pixel wide or more.)
  void crossings(double cy, Span& outer, Span& inner) const {
    outer = inner = Span{};
    for (const auto& [ex, ey] : {std::pair{c_.ax, c_.ay}, std::pair{c_.bx, c_.by}}) {
      const double h = cy - ey;
      if (std::abs(h) > reach_) continue;
      const double h2 = h * h;
      const double w = std::sqrt(reach_ * reach_ - h2);
      outer.add(ex - w, ex + w);
      if (innerRadius_ >= 0 && std::abs(h) <= innerRadius_) {
        const double wi = std::sqrt(innerRadius_ * innerRadius_ - h2);
        inner.add(ex - wi, ex + wi);
      }
    }
    if (length_ <= 0) return;
    const double oy = cy - c_.ay;
    if (flat_) {
      const double lo = std::min(c_.ax, c_.bx), hi = std::max(c_.ax, c_.bx);
      if (std::abs(oy) <= reach_) outer.add(lo, hi);
      if (innerRadius_ >= 0 && std::abs(oy) <= innerRadius_) inner.add(lo, hi);
      return;
    }
    // The band: points whose distance to the line is at most the radius …
    const double xLine = dividing_ ? c_.ax + oy * dx_ / dy_ : c_.ax + oy * xPerY_;
    double footLo = -std::numeric_limits<double>::infinity(), footHi = std::numeric_limits<double>::infinity();
    // … whose foot on the line lies between the ends.
    if (upright_) {
      const double t = dividing_ ? oy / dy_ : oy * inverseDy_;
      if (t < 0 || t > 1) return;
    } else {
      const double x0 = dividing_ ? c_.ax - oy * dy_ / dx_ : c_.ax - oy * yPerX_;  // foot at the start
      const double x1 = x0 + (dividing_ ? length_ * length_ / dx_ : footSpan_);      // foot at the end
      footLo = std::min(x0, x1);
      footHi = std::max(x0, x1);
    }
    const double outerBand = dividing_ ? reach_ * length_ / std::abs(dy_) : outerBand_;
    const double innerBand = dividing_ ? innerRadius_ * length_ / std::abs(dy_) : innerBand_;
    outer.add(std::max(xLine - outerBand, footLo), std::min(xLine + outerBand, footHi));
    if (innerRadius_ >= 0) inner.add(std::max(xLine - innerBand, footLo), std::min(xLine + innerBand, footHi));
  }

  // How much of pixel x of the row `py` below the start the line covers, before its
  // strength: 1 half a pixel inside the edge, 0 half a pixel outside.
  double coverage(int x, double py) const {
    const double px = x + 0.5 - c_.ax;
    const double along = px * dx_ + py * dy_;
    double distance;
    if (length2_ > 0 && along > 0 && along < length2_) {
      // Beside the line: the distance to it, without a square root.
      distance = std::abs(px * dy_ - py * dx_) * inverseLength_;
    } else {
      const double t = length2_ > 0 && along > 0 ? 1.0 : 0.0;
      const double ex = px - t * dx_, ey = py - t * dy_;
      distance = std::sqrt(ex * ex + ey * ey);
    }
    return std::min(c_.half + 0.5 - distance, 1.0);
  }

 private:
  Capsule c_;
  double reach_, innerRadius_;
  double dx_, dy_, length2_, length_, inverseLength_ = 0;
  bool dividing_;
  bool flat_ = false, upright_ = false;
  double xPerY_ = 0, outerBand_ = 0, innerBand_ = 0, inverseDy_ = 0, yPerX_ = 0, footSpan_ = 0;
};

// One row of the pixels a capsule reaches: [left, right], of which [innerLeft, innerRight]
// lie deep inside (centre at least half a pixel within the edge) and are full without
// measuring their distance.
struct Row {
  int y;
  double py;  // the row's centre below the line's start
  int left, innerLeft, innerRight, right;
};

// Calls `visit(rows, row)` for every row of the image the capsule reaches, of those from
// `firstRow` to `lastRow`.
template <class Visit>
void forEachRow(const QImage& image, Capsule c, Visit visit, int firstRow = 0,
                int lastRow = std::numeric_limits<int>::max()) {
  const double reach = c.half + 0.5;
  if (!clipToImage(image, c, reach + 1)) return;
  const CapsuleRows rows(c);
  const int top = pixelIndex(std::floor(std::min(c.ay, c.by) - reach), std::max(firstRow, 0), image.height());
  const int bottom =
      pixelIndex(std::ceil(std::max(c.ay, c.by) + reach), -1, std::min(lastRow, image.height() - 1));
  const int lastColumn = image.width() - 1;
  for (int y = top; y <= bottom; ++y) {
    const double cy = y + 0.5;
    Span outer, inner;
    rows.crossings(cy, outer, inner);
    if (outer.empty()) continue;
    // Pixels whose centres (x + 0.5) lie in a span.
    const int left = ceilIndex(outer.lo - 0.5, 0, lastColumn + 1);
    const int right = floorIndex(outer.hi - 0.5, -1, lastColumn);
    int innerLeft = right + 1, innerRight = right;
    if (!inner.empty()) {
      innerLeft = ceilIndex(inner.lo - 0.5, left, right + 1);
      innerRight = floorIndex(inner.hi - 0.5, innerLeft - 1, right);
    }
    visit(rows, Row{y, cy - c.ay, left, innerLeft, innerRight, right});
  }
}

// The pixels of `row` within [lo, hi]: `edge(x)` for each one at the edge, `full(a, b)` once
// for the run [a, b] of full ones.
template <class Edge, class Full>
void walkRow(const Row& row, int lo, int hi, Edge edge, Full full) {
  for (int x = std::max(lo, row.left), end = std::min(hi, row.innerLeft - 1); x <= end; ++x) edge(x);
  const int a = std::max(lo, row.innerLeft), b = std::min(hi, row.innerRight);
  if (a <= b) full(a, b);
  for (int x = std::max({lo, row.innerRight + 1, row.innerLeft}), end = std::min(hi, row.right); x <= end; ++x)
    edge(x);
}

// x (premultiplied ARGB) times a / 255, all four channels at once, rounded.
inline QRgb byteMul(QRgb x, unsigned a) {
  unsigned t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

// Whether a channel value c keeps itself when blended over itself at any coverage: the two
// rounded shares, c·a/255 and c·(255 − a)/255, add up to c again. True for most values.
constexpr std::array<bool, 256> kKeepsItself = [] {
  std::array<bool, 256> keeps{};
  const auto share = [](unsigned c, unsigned a) {
    const unsigned t = c * a;
    return (t + (t >> 8) + 0x80u) >> 8;  // byteMul's rounding, one channel
  };
  for (unsigned c = 0; c < 256; ++c) {
    keeps[c] = true;
    for (unsigned a = 0; a < 256; ++a)
      if (share(c, a) + share(c, 255 - a) != c) keeps[c] = false;
  }
  return keeps;
}();

// blendLines: batches this long are blended a band of kBandRows rows at a time, on up to
// kMostThreads threads (the caller's included).
constexpr std::size_t kLinesForBands = 2000;
constexpr int kBandRows = 32;
constexpr unsigned kMostThreads = 4;

// Composites one colour with SourceOver, a pixel or a run at a time.
class Blender {
 public:
  explicit Blender(QRgb color)
      : source_(qPremultiply(color)), keepFull_(255 - qAlpha(source_)),
        keepsItself_(keepFull_ == 0 && kKeepsItself[qRed(source_)] && kKeepsItself[qGreen(source_)] &&
                     kKeepsItself[qBlue(source_)]) {}

  // Whether blending leaves a pixel alone whatever its coverage: one that already holds an
  // opaque colour that keeps itself. Long drawings keep crossing their own pixels, so most of
  // their edge pixels are such.
  bool leaves(QRgb pixel) const { return keepsItself_ && pixel == source_; }

  void pixel(QRgb& pixel, double coverage) const {
    if (coverage >= 1) {
      // An opaque colour covers what was there (byteMul by 0 is 0).
      pixel = keepFull_ == 0 ? source_ : source_ + byteMul(pixel, keepFull_);
      return;
    }
    const QRgb part = byteMul(source_, static_cast<unsigned>(coverage * 255 + 0.5));
    pixel = part + byteMul(pixel, 255 - qAlpha(part));
  }

  void run(QRgb* from, QRgb* to, double coverage) const {
    if (coverage >= 1 && keepFull_ == 0) {
      std::fill(from, to, source_);
      return;
    }
    for (QRgb* p = from; p != to; ++p) pixel(*p, coverage);
  }

 private:
  QRgb source_;
  unsigned keepFull_;
  bool keepsItself_;
};

// Blends the line's row `row` into `line` (the image's row) within [lo, hi].
void blendRow(QRgb* line, const CapsuleRows& rows, const Row& row, int lo, int hi, const Blender& blender) {
  const double strength = rows.capsule().strength;
  walkRow(
      row, lo, hi,
      [&](int x) {
        if (blender.leaves(line[x])) return;
        const double coverage = rows.coverage(x, row.py);
        if (coverage > 0) blender.pixel(line[x], coverage * strength);
      },
      [&](int a, int b) { blender.run(line + a, line + b + 1, strength); });
}

// The pixels of an image, to write from several threads (QImage::bits() may not be called
// from them: it counts detaches).
struct Pixels {
  const QImage& image;  // for its size
  uchar* bits;
  qsizetype stride;
};

// The line's rows from `firstRow` to `lastRow`, as blendLine blends them.
void blendRows(const Pixels& pixels, const Capsule& c, const Blender& blender, int firstRow = 0,
               int lastRow = std::numeric_limits<int>::max()) {
  forEachRow(
      pixels.image, c,
      [&](const CapsuleRows& rows, const Row& row) {
        auto* line = reinterpret_cast<QRgb*>(pixels.bits + row.y * pixels.stride);
        blendRow(line, rows, row, row.left, row.right, blender);
      },
      firstRow, lastRow);
}

}  // namespace

void blendLine(QImage& image, QPointF from, QPointF to, double width, QRgb color) {
  Capsule c;
  if (image.format() != QImage::Format_ARGB32_Premultiplied || !makeCapsule(from, to, width, c)) return;
  if (qAlpha(color) == 0) return;
  blendRows(Pixels{image, image.bits(), image.bytesPerLine()}, c, Blender(color));
}

void blendLines(QImage& image, std::span<const QLineF> lines, double width, QRgb color) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied || qAlpha(color) == 0 || lines.empty()) return;
  const Blender blender(color);
  const Pixels pixels{image, image.bits(), image.bytesPerLine()};
  if (lines.size() < kLinesForBands) {
    for (const QLineF& line : lines) {
      Capsule c;
      if (makeCapsule(line.p1(), line.p2(), width, c)) blendRows(pixels, c, blender);
    }
    return;
  }
  // A long batch is cut into bands of rows, each band blended with every line in turn by one
  // of a few threads: every pixel still sees the lines in their order, so the picture is the
  // one of blending them one after the other, whichever thread took which band.
  struct Reach {
    Capsule capsule;
    double top, bottom;
  };
  std::vector<Reach> reaches;
  reaches.reserve(lines.size());
  for (const QLineF& line : lines) {
    Capsule c;
    if (!makeCapsule(line.p1(), line.p2(), width, c)) continue;
    const double margin = c.half + 2;
    reaches.push_back({c, std::min(c.ay, c.by) - margin, std::max(c.ay, c.by) + margin});
  }
  const int bands = (image.height() + kBandRows - 1) / kBandRows;
  std::atomic<int> nextBand{0};
  const auto work = [&] {
    for (int band = nextBand++; band < bands; band = nextBand++) {
      const int first = band * kBandRows, last = first + kBandRows - 1;
      for (const Reach& r : reaches)
        if (r.bottom >= first && r.top <= last + 1) blendRows(pixels, r.capsule, blender, first, last);
    }
  };
  const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads) - 1;
  std::vector<std::jthread> threads;
  for (unsigned i = 0; i < helpers && i + 1 < static_cast<unsigned>(bands); ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the bands left are this thread's
    }
  }
  work();
}

void coverLine(QImage& layer, QPointF from, QPointF to, double width, QRgb color) {
  Capsule c;
  if (layer.format() != QImage::Format_ARGB32_Premultiplied || !makeCapsule(from, to, width, c)) return;
  uchar* bits = layer.bits();
  const qsizetype stride = layer.bytesPerLine();
  const double r = qRed(color), g = qGreen(color), b = qBlue(color);
  const auto cover = [&](QRgb& pixel, double coverage) {
    const int a = static_cast<int>(coverage * 255 + 0.5);
    if (a <= qAlpha(pixel)) return;
    const double k = a / 255.0;
    pixel = qRgba(static_cast<int>(r * k + 0.5), static_cast<int>(g * k + 0.5), static_cast<int>(b * k + 0.5), a);
  };
  forEachRow(layer, c, [&](const CapsuleRows& rows, const Row& row) {
    auto* line = reinterpret_cast<QRgb*>(bits + row.y * stride);
    const double strength = rows.capsule().strength;
    walkRow(
        row, row.left, row.right,
        [&](int x) {
          const double coverage = rows.coverage(x, row.py);
          if (coverage > 0) cover(line[x], coverage * strength);
        },
        [&](int a, int b) {
          for (int x = a; x <= b; ++x) cover(line[x], strength);
        });
  });
}

void stampPolylines(QImage& layer, const std::vector<std::vector<QPointF>>& pieces, double scale, double width,
                    QRgb color) {
  if (layer.format() != QImage::Format_ARGB32_Premultiplied || !std::isfinite(scale) || !std::isfinite(width)) return;
  const int w = layer.width(), h = layer.height();
  if (w <= 0 || h <= 0) return;
  // The brush: coverage of each pixel around the centre, as for a dot of this width.
  const double half = std::max(width > 0 ? width : 1.0, 1.0) / 2;
  const double strength = std::min(width > 0 ? width : 1.0, 1.0);
  // Pixels whose centres lie closer than half + 0.5 to the brush's centre.
  const int radius = std::max(0, static_cast<int>(std::ceil(half + 0.5)) - 1);
  const int side = 2 * radius + 1;
  std::vector<std::uint8_t> brush(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double d = std::hypot(i - radius, j - radius);
      brush[static_cast<std::size_t>(j * side + i)] =
          static_cast<std::uint8_t>(std::clamp(half + 0.5 - d, 0.0, 1.0) * strength * 255 + 0.5);
    }
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const auto stamp = [&](int cx, int cy) {
    if (cx < -radius || cy < -radius || cx >= w + radius || cy >= h + radius) return;
    for (int j = std::max(0, radius - cy); j < side && cy - radius + j < h; ++j) {
      std::uint8_t* row = cover.data() + static_cast<std::size_t>(cy - radius + j) * static_cast<std::size_t>(w);
      const std::uint8_t* b = brush.data() + j * side;
      for (int i = std::max(0, radius - cx); i < side && cx - radius + i < w; ++i) {
        std::uint8_t& c = row[cx - radius + i];
        c = std::max(c, b[i]);
      }
    }
  };
  // Device pixel of a point: the pixel whose square holds it, kept within reach of the layer.
  const auto cell = [&](const QPointF& q, int& x, int& y) {
    x = static_cast<int>(std::floor(std::clamp(q.x() * scale, -2.0 * radius, w + 2.0 * radius)));
    y = static_cast<int>(std::floor(std::clamp(q.y() * scale, -2.0 * radius, h + 2.0 * radius)));
  };
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    int ax = 0, ay = 0;
    cell(piece[0], ax, ay);
    stamp(ax, ay);
    for (std::size_t k = 1; k < piece.size(); ++k) {
      int bx = 0, by = 0;
      cell(piece[k], bx, by);
      // Bresenham from a to b, a stamp on every pixel of the way.
      const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
      const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
      int err = dx + dy, x = ax, y = ay;
      while (x != bx || y != by) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
          err += dy;
          x += sx;
        }
        if (e2 <= dx) {
          err += dx;
          y += sy;
        }
        stamp(x, y);
      }
      ax = bx;
      ay = by;
    }
  }
  const QRgb ink = qPremultiply(color | 0xFF000000u);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
    const std::uint8_t* in = cover.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
      if (in[x] > qAlpha(out[x])) out[x] = byteMul(ink, in[x]);
  }
}

}  // namespace trevalin::line_raster
