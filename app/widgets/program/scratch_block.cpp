/*
 * Draws the puzzle-piece block. ScratchBlockPainter builds one closed outline from the tab, the
 * notch and four rounded corners, then paints it twice: dark to the full height, then textured to
 * 3.6 above that, so a lip shows below the face. ScratchBlock wraps its child in a padded
 * horizontal layout and keeps a painter value, which it replaces only when a drawn field changes.
 * Its paintEvent gives a BackgroundCache the painter's key, the widget size and a function that
 * paints the block.
 */
#include "app/widgets/program/scratch_block.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/widgets/pixel_texture.h"

namespace trevalin {

// ---- ScratchBlockPainter ----------------------------------------------------------------

void ScratchBlockPainter::_addTab(QPainterPath& path, double x) const {
  // Trapezoid: 18 wide at its base, 8 at its top, 6 high.
  path.lineTo(x + 5, 0);
  path.lineTo(x + 13, 0);
  // The path arrives at (x, 6) and ends back on the face's top edge, so the caller's next lineTo
  // continues along y = 6.
  path.lineTo(x + 18, kTabHeight);
}

// Called when the path stands at (x + 18, bottom), going leftwards along the bottom edge, and ends
// at (x, bottom).
void ScratchBlockPainter::_addNotch(QPainterPath& path, double x, double bottom) const {
  // The tab's shape cut 6 deep into the bottom edge, drawn right to left.
  path.lineTo(x + 13, bottom - kTabHeight);
  path.lineTo(x + 5, bottom - kTabHeight);
  path.lineTo(x, bottom);
}

QPainterPath ScratchBlockPainter::_buildPath(const QSizeF& size, double bottom) const {
  const double w = size.width();
  const double top = kTabHeight;
  const double r = kCornerRadius;
  QPainterPath path;
  // Starts past the top-left corner; the closing quadTo rounds that corner back to this point.
  path.moveTo(r, top);
  path.lineTo(tabX, top);
  _addTab(path, tabX);
  path.lineTo(w - r, top);
  path.quadTo(w, top, w, top + r);
  path.lineTo(w, bottom - r);
  path.quadTo(w, bottom, w - r, bottom);
  // With the default notchX 13, the bottom edge runs in to x = 31, the notch spans 13 to 31, and
  // the edge then carries on to the left corner.
  path.lineTo(notchX + 18, bottom);
  _addNotch(path, notchX, bottom);
  path.lineTo(r, bottom);
  path.quadTo(0, bottom, 0, bottom - r);
  path.lineTo(0, top + r);
  path.quadTo(0, top, r, top);
  path.closeSubpath();
  return path;
}

void ScratchBlockPainter::paint(QPainter& painter, const QSizeF& size) const {
  if (size.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The whole shape in the lip colour. The face drawn next stops 3.6 higher, so for a 40-high
  // block a dark strip from 36.4 to 40 stays visible.
  painter.fillPath(_buildPath(size, size.height()), darkColor);
  const QSizeF faceSize(size.width(), size.height() - kLipHeight);
  paintPixelTexture(painter, _buildPath(size, faceSize.height()), faceSize, color, kTexelSize);
  painter.restore();
}

bool ScratchBlockPainter::shouldRepaint(const ScratchBlockPainter& old) const {
  return color != old.color || darkColor != old.darkColor || shapeStyle != old.shapeStyle || tabX != old.tabX ||
         notchX != old.notchX;
}

// Colours become hex fields 8 characters wide. Size is not part of the key; paintEvent passes it
// to the cache separately.
QString ScratchBlockPainter::cacheKey() const {
  return QStringLiteral("block|%1|%2|%3|%4|%5")
      .arg(color.rgba(), 8, 16)
      .arg(darkColor.rgba(), 8, 16)
      .arg(static_cast<int>(shapeStyle))
      .arg(tabX)
      .arg(notchX);
}

// ---- ScratchBlock -----------------------------------------------------------------------

ScratchBlock::ScratchBlock(QWidget* child, const QColor& color, const QColor& darkColor, BlockShapeStyle shapeStyle,
                           const QMargins& padding, double tabX, double notchX, QWidget* parent)
    : QWidget(parent), painter_{color, darkColor, shapeStyle, tabX, notchX}, padding_(padding), child_(child) {
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(padding_);
  if (child_) layout->addWidget(child_);
  // Fixed vertically: the block keeps its layout's height rather than stretching.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScratchBlock::setPainter(const ScratchBlockPainter& painter) {
  // Compares only the five drawn fields, so an identical painter costs no repaint.
  if (!painter.shouldRepaint(painter_)) return;
  painter_ = painter;
  update();
}

void ScratchBlock::setColors(const QColor& color, const QColor& darkColor) {
  ScratchBlockPainter p = painter_;
  p.color = color;
  p.darkColor = darkColor;
  setPainter(p);
}

void ScratchBlock::setTabX(double tabX) {
  ScratchBlockPainter p = painter_;
  p.tabX = tabX;
  setPainter(p);
}

void ScratchBlock::setNotchX(double notchX) {
  ScratchBlockPainter p = painter_;
  p.notchX = notchX;
  setPainter(p);
}

void ScratchBlock::setPadding(const QMargins& padding) {
  if (padding == padding_) return;
  padding_ = padding;
  // The layout set up in the constructor; new margins re-pad the child without a repaint of their
  // own.
  layout()->setContentsMargins(padding_);
}

// Its bottom is the full height, so the outline includes the lip, matching the dark shape painted
// first.
QPainterPath ScratchBlock::outline() const { return painter_._buildPath(size(), height()); }

void ScratchBlock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  background_.draw(p, painter_.cacheKey(), size(), [this](QPainter& bp) { painter_.paint(bp, size()); });
}

}  // namespace trevalin
