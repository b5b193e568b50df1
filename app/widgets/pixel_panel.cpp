/*
 * Draws the textured panel behind a child widget and keeps it in step with its settings.
 * PixelPanelPainter holds the inputs and paints a dark rounded shape, then a textured face on top
 * that is kEdgeHeight shorter, so the dark colour shows along the bottom. The widget keeps one
 * painter value and swaps it only when shouldRepaint finds a difference. It paints through its
 * BackgroundCache under cacheKey, and the child sits in a spacing-free horizontal layout whose
 * margins are the padding.
 */
#include "app/widgets/pixel_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "app/widgets/pixel_texture.h"

namespace trevalin {

QPainterPath roundedRectPath(const QRectF& rect, double radius) {
  QPainterPath path;
  if (rect.isEmpty()) return path;
  // The radius is clamped to between 0 and half the shorter side: a 100×40 rect with radius 30
  // gets 20, giving round pill ends, and a radius of 0 or less gives a plain rectangle.
  const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  if (r <= 0) path.addRect(rect);
  else path.addRoundedRect(rect, r, r);
  return path;
}

void PixelPanelPainter::paint(QPainter& painter, const QSizeF& size) const {
  if (size.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedRectPath(QRectF(QPointF(0, 0), size), radius), darkColor);
  // At a height of 4 or less the face rect is empty, so roundedRectPath returns an empty path, no
  // texture is painted and only the dark shape shows.
  const QSizeF faceSize(size.width(), size.height() - kEdgeHeight);
  paintPixelTexture(painter, roundedRectPath(QRectF(QPointF(0, 0), faceSize), radius), faceSize, color, texelSize);
  painter.restore();
}

bool PixelPanelPainter::shouldRepaint(const PixelPanelPainter& old) const {
  return color != old.color || darkColor != old.darkColor || radius != old.radius || texelSize != old.texelSize;
}

QString PixelPanelPainter::cacheKey() const {
  // The colours are written as 8-character hex ARGB, so two painters with equal fields produce the
  // same key.
  return QStringLiteral("panel|%1|%2|%3|%4")
      .arg(color.rgba(), 8, 16)
      .arg(darkColor.rgba(), 8, 16)
      .arg(radius)
      .arg(texelSize);
}

PixelPanel::PixelPanel(QWidget* child, const QColor& color, const QColor& darkColor, const QMargins& padding,
                       double radius, double texelSize, QWidget* parent)
    : QWidget(parent), painter_{color, darkColor, radius, texelSize}, padding_(padding), child_(child) {
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(padding_);
  // With a null child the layout stays empty, but the padding still applies.
  if (child_) layout->addWidget(child_);
}

void PixelPanel::setPainter(const PixelPanelPainter& painter) {
  // shouldRepaint compares all four fields, so setting equal values neither stores nor repaints.
  if (!painter.shouldRepaint(painter_)) return;
  painter_ = painter;
  update();
}

void PixelPanel::setColors(const QColor& color, const QColor& darkColor) {
  PixelPanelPainter p = painter_;
  p.color = color;
  p.darkColor = darkColor;
  setPainter(p);
}

void PixelPanel::setRadius(double radius) {
  PixelPanelPainter p = painter_;
  p.radius = radius;
  setPainter(p);
}

void PixelPanel::setTexelSize(double texelSize) {
  PixelPanelPainter p = painter_;
  p.texelSize = texelSize;
  setPainter(p);
}

void PixelPanel::setPadding(const QMargins& padding) {
  if (padding == padding_) return;
  padding_ = padding;
  layout()->setContentsMargins(padding_);
}

void PixelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The lambda paints the whole widget size.
  background_.draw(p, painter_.cacheKey(), size(), [this](QPainter& bp) { painter_.paint(bp, size()); });
}

}  // namespace trevalin
