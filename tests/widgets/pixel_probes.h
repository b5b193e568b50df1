// Helpers for reading pixels of drawn views: render a widget or a painter routine into an
// image at a chosen pixel ratio, and compare colours by their HSL lightness.
#pragma once

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>

#include "app/theme.h"

namespace trevalin::testing {

// Lays the widget out at its size hint as if it were shown, without a window on screen.
inline void layOut(QWidget& widget) {
  widget.setAttribute(Qt::WA_DontShowOnScreen);
  widget.adjustSize();
  widget.show();
}

// The widget at its own size hint (or its current size when fixed), laid out as if shown and
// rendered offscreen without a window background.
inline QImage renderWidget(QWidget& widget, double ratio = 1.0) {
  layOut(widget);
  QImage image(static_cast<int>(std::ceil(widget.width() * ratio)), static_cast<int>(std::ceil(widget.height() * ratio)),
               QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  if (qEnvironmentVariableIsSet("TREVALIN_PROBE_DUMP")) image.save(qEnvironmentVariable("TREVALIN_PROBE_DUMP"));
  return image;
}

// An image of `size` logical pixels painted by `paint` on a transparent ground.
inline QImage renderWith(const QSize& size, const std::function<void(QPainter&)>& paint, double ratio = 1.0) {
  QImage image(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)),
               QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image;
}

// The pixel under logical point (x, y).
inline QColor pixelAt(const QImage& image, double x, double y) {
  const double r = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
}

inline double lightnessOf(const QColor& c) { return toHsl(c).lightness; }

// Same hue and saturation as `base` (within 8-bit rounding) and lightness no further than
// `spread` from it: a texture cell of `base`.
inline bool isCellOf(const QColor& cell, const QColor& base, double spread) {
  const Hsl a = toHsl(cell), b = toHsl(base);
  const double dl = std::abs(a.lightness - b.lightness);
  const double dh = std::min(std::abs(a.hue - b.hue), 360 - std::abs(a.hue - b.hue));
  return cell.alpha() == 255 && dl <= spread + 1.0 / 255 && dh <= 3.0;
}

}  // namespace trevalin::testing
