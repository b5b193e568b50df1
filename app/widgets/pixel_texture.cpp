#include "app/widgets/pixel_texture.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

#include "app/theme.h"

namespace trevalin {
namespace {

// Image pixels per logical unit where the painter draws: the device's pixel ratio times the
// scale of the painter's own transform, so the layer maps one to one onto the device.
double deviceScale(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  const double ratio = device ? device->devicePixelRatio() : 1.0;
  const QTransform t = painter.combinedTransform();
  const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
  return std::max(ratio * (scale > 0 ? scale : 1.0), 0.01);
}

// The cells are drawn into a transparent layer, which the path then masks with antialiased
// edges (a clip path would cut them jagged), and the layer is drawn where the path is.
// `colorOf(row, column)` gives a cell's colour. Cells are written straight into the layer's
// pixels: a painter call per cell costs more than the cell itself.
template <class CellColor>
void paintCells(QPainter& painter, const QPainterPath& path, const QSizeF& size, double t, const CellColor& colorOf) {
  if (t <= 0 || size.width() <= 0 || size.height() <= 0 || path.isEmpty()) return;
  const int columns = static_cast<int>(std::ceil(size.width() / t));
  const int rows = static_cast<int>(std::ceil(size.height() / t));
  const QRectF grid(0, 0, columns * t, rows * t);
  const QRectF area = path.boundingRect().intersected(grid);
  if (area.isEmpty()) return;

  const QRectF layerRect(QPointF(std::floor(area.left()), std::floor(area.top())),
                         QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
  const double scale = deviceScale(painter);
  QImage layer(static_cast<int>(std::ceil(layerRect.width() * scale)),
               static_cast<int>(std::ceil(layerRect.height() * scale)), QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return;
  layer.setDevicePixelRatio(scale);
  layer.fill(Qt::transparent);

  // Cell edges in layer pixels: edge k of the grid lies at k * t logical units.
  const auto toPixel = [&](double logical, double origin, int limit) {
    return std::clamp(static_cast<int>(std::lround((logical - origin) * scale)), 0, limit);
  };
  const int firstRow = std::max(0, static_cast<int>(std::floor(layerRect.top() / t)));
  const int lastRow = std::min(rows - 1, static_cast<int>(std::ceil(layerRect.bottom() / t)));
  const int firstColumn = std::max(0, static_cast<int>(std::floor(layerRect.left() / t)));
  const int lastColumn = std::min(columns - 1, static_cast<int>(std::ceil(layerRect.right() / t)));
  uchar* const bits = layer.bits();
  const qsizetype bytesPerLine = layer.bytesPerLine();
  for (int i = firstRow; i <= lastRow; ++i) {
    const int y0 = toPixel(i * t, layerRect.top(), layer.height());
    const int y1 = toPixel((i + 1) * t, layerRect.top(), layer.height());
    if (y0 >= y1) continue;
    for (int j = firstColumn; j <= lastColumn; ++j) {
      const int x0 = toPixel(j * t, layerRect.left(), layer.width());
      const int x1 = toPixel((j + 1) * t, layerRect.left(), layer.width());
      if (x0 >= x1) continue;
      const QRgb pixel = qPremultiply(colorOf(i, j).rgba());
      for (int y = y0; y < y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        std::fill(line + x0, line + x1, pixel);
      }
    }
  }

  // Composition only touches what a drawing covers, so the mask is a whole image of the
  // layer's size: outside the path its alpha is 0 and clears the cells there.
  QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
  mask.setDevicePixelRatio(scale);
  mask.fill(Qt::transparent);
  QPainter mp(&mask);
  mp.setRenderHint(QPainter::Antialiasing);
  mp.translate(-layerRect.topLeft());
  mp.fillPath(path, Qt::black);
  mp.end();
  QPainter lp(&layer);
  lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  lp.drawImage(QPointF(0, 0), mask);
  lp.end();

  painter.drawImage(layerRect.topLeft(), layer);
}

double noiseAt(int index) { return _pixelNoise()[static_cast<std::size_t>(index % kPixelNoiseSize)]; }

QColor withLightness(Hsl hsl, double lightness) {
  hsl.lightness = std::clamp(lightness, 0.0, 1.0);
  return fromHsl(hsl);
}

}  // namespace

std::array<double, kPixelNoiseSize> _buildPixelNoise() {
  std::mt19937 generator(1337);
  std::array<double, kPixelNoiseSize> noise{};
  // The top 24 bits of each 32-bit draw, over 2^24: uniform in [0, 1), never 1.
  for (double& n : noise) n = static_cast<double>(generator() >> 8) / 16777216.0;
  return noise;
}

const std::array<double, kPixelNoiseSize>& _pixelNoise() {
  static const std::array<double, kPixelNoiseSize> noise = _buildPixelNoise();
  return noise;
}

void paintPixelTexture(QPainter& painter, const QPainterPath& path, const QSizeF& size, const QColor& color,
                       double texelSize) {
  const Hsl base = toHsl(color);
  paintCells(painter, path, size, texelSize, [&](int i, int j) {
    const double n = noiseAt(13 * i + 7 * j);
    return withLightness(base, base.lightness + (n - 0.5) * 0.16);
  });
}

void paintTwoTonePixelTexture(QPainter& painter, const QPainterPath& path, const QSizeF& size, const QColor& first,
                              const QColor& second, double texelSize) {
  const Hsl a = toHsl(first);
  const Hsl b = toHsl(second);
  paintCells(painter, path, size, texelSize, [&](int i, int j) {
    const Hsl& base = noiseAt(13 * i + 7 * j) < 0.5 ? a : b;
    const double q = noiseAt(7 * i + 13 * j + 3);
    return withLightness(base, base.lightness + (q - 0.5) * 0.12);
  });
}

}  // namespace trevalin
