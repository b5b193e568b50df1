/*
 * Draws the isometric level tile. `isometricTilePaths` derives four outlines from the size.
 * `IsometricNodePainter` fills the silhouette in the outline colour, then textures each face,
 * darkening the side faces. `IsometricLevelNode` draws that tile through its `BackgroundCache`
 * under `cacheKey()`, then the symbol over it. Below full opacity, tile and symbol are rendered
 * together into `faded_` and that one picture is drawn at the opacity; the picture is rebuilt
 * after `setOpacity` or a change of size or pixel ratio.
 */
#include "app/widgets/isometric_level_node.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "app/theme.h"
#include "app/widgets/pixel_texture.h"

namespace trevalin {
namespace {

// The first point starts the path and each later one extends it; the path is then closed, and an
// empty list gives an empty path.
QPainterPath polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& p : points) {
    if (first) path.moveTo(p);
    else path.lineTo(p);
    first = false;
  }
  path.closeSubpath();
  return path;
}

QFont emojiFont() {
  QFont font = makeFont(kEmojiFamily, 400, IsometricLevelNode::kEmojiSize);
  // The family list is reduced to the emoji family alone.
  font.setFamilies({kEmojiFamily});
  return font;
}

// Vertical alignment -0.4 of a child of height `h` in a box of height `H`.
double alignedTop(double boxHeight, double childHeight) { return 0.3 * (boxHeight - childHeight); }

}  // namespace

IsometricTilePaths isometricTilePaths(const QSizeF& size) {
  // For 72 × 72: a = 6.48, hp = 65.52, b = k = 32.76 (b is always half of hp, so k equals b), yc =
  // 22.86, cx = 36, s = 8.64, u = 5.184, yn ≈ 64.79.
  const double W = size.width(), H = size.height();
  const double a = 0.09 * H;
  const double hp = H - a;
  const double b = 0.5 * hp;  // height of the top face
  const double k = hp - b;    // depth of the sides
  const double yc = a + b / 2;
  const double cx = W / 2;
  const double s = 0.12 * W;
  const double u = 0.072 * W;
  const double yn = H - 0.22 * k;
  IsometricTilePaths paths;
  paths.top = polygon({{0, yc}, {cx - s, a}, {cx - u, 0}, {cx + u, 0}, {cx + s, a}, {W, yc}, {cx, a + b}});
  // Each side face runs from its outer corner to the top face's bottom point, then down the centre
  // line to the notch at yn and out to the bottom edge at cx ∓ s.
  paths.left = polygon({{0, yc}, {cx, a + b}, {cx, yn}, {cx - s, H}, {0, yc + k}});
  paths.right = polygon({{W, yc}, {cx, a + b}, {cx, yn}, {cx + s, H}, {W, yc + k}});
  paths.silhouette = polygon({{0, yc},
                              {cx - s, a},
                              {cx - u, 0},
                              {cx + u, 0},
                              {cx + s, a},
                              {W, yc},
                              {W, yc + k},
                              {cx + s, H},
                              {cx, yn},
                              {cx - s, H},
                              {0, yc + k}});
  return paths;
}

void IsometricNodePainter::paint(QPainter& painter, const QSizeF& size) const {
  // An empty size paints nothing and leaves the painter untouched.
  if (size.isEmpty()) return;
  const IsometricTilePaths paths = isometricTilePaths(size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The silhouette is filled first, so the outline colour shows wherever the three faces leave a
  // gap.
  painter.fillPath(paths.silhouette, outlineColor);
  // Left face darkest, right face a little dark, top face in its own colour.
  const struct {
    const QPainterPath& path;
    double darken;
  } faces[] = {{paths.left, 0.18}, {paths.right, 0.07}, {paths.top, 0.0}};
  for (const auto& face : faces) {
    // With `darken` 0, the colour is used as it is, without going through `darkenColor`.
    const QColor first = face.darken > 0 ? darkenColor(topColor, face.darken) : topColor;
    if (secondColor) {
      const QColor second = face.darken > 0 ? darkenColor(*secondColor, face.darken) : *secondColor;
      paintTwoTonePixelTexture(painter, face.path, size, first, second, kTexelSize);
    } else {
      paintPixelTexture(painter, face.path, size, first, kTexelSize);
    }
  }
  painter.restore();
}

bool IsometricNodePainter::shouldRepaint(const IsometricNodePainter& old) const {
  // Compares colours only; size is not part of it.
  return topColor != old.topColor || outlineColor != old.outlineColor || secondColor != old.secondColor;
}

QString IsometricNodePainter::cacheKey() const {
  // Each colour is written in hexadecimal ARGB; an opaque red `topColor` gives "ffff0000". An
  // absent second colour writes "-", so one-tone and two-tone tiles get different keys.
  return QStringLiteral("tile|%1|%2|%3")
      .arg(topColor.rgba(), 8, 16)
      .arg(outlineColor.rgba(), 8, 16)
      .arg(secondColor ? QString::number(secondColor->rgba(), 16) : QStringLiteral("-"));
}

IsometricLevelNode::IsometricLevelNode(const QColor& topColor, const QColor& outlineColor, const QIcon& icon,
                                       const QColor& iconColor, std::optional<QColor> secondColor, double size,
                                       const QString& emoji, QWidget* parent)
    : QWidget(parent),
      painter_{topColor, outlineColor, secondColor},
      icon_(icon),
      iconColor_(iconColor),
      size_(size),
      emoji_(emoji) {
  // The widget's side is rounded to whole pixels (72.4 gives 72), while painting keeps using the
  // unrounded `size_`.
  const int side = static_cast<int>(std::lround(size_));
  setFixedSize(side, side);
}

QRectF IsometricLevelNode::symbolRect() const {
  if (!emoji_.isEmpty()) {
    const QFontMetricsF metrics(emojiFont());
    const double w = metrics.horizontalAdvance(emoji_);
    const double h = metrics.height();
    return QRectF((size_ - w) / 2, alignedTop(size_, h), w, h);
  }
  return QRectF((size_ - kIconSize) / 2, alignedTop(size_, kIconSize), kIconSize, kIconSize);
}

void IsometricLevelNode::paintSymbol(QPainter& painter) const {
  const QRectF rect = symbolRect();
  if (!emoji_.isEmpty()) {
    painter.setFont(emojiFont());
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter, emoji_);
    return;
  }
  // A null icon with no emoji draws no symbol.
  if (icon_.isNull()) return;
  // The icon's shape in the icon colour: its pixels keep only their coverage.
  const QPaintDevice* device = painter.device();
  const double ratio = device ? device->devicePixelRatio() : 1.0;
  // At pixel ratio 2 this is ceil(46.08) = 47 pixels; the ratio is then reset to 1 so the tint
  // fill covers every pixel.
  const int px = static_cast<int>(std::ceil(kIconSize * ratio));
  QPixmap tinted = icon_.pixmap(QSize(px, px));
  tinted.setDevicePixelRatio(1);
  {
    QPainter tp(&tinted);
    // `SourceIn` keeps each pixel's alpha and replaces its colour, which leaves the icon's shape
    // in `iconColor_`.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(tinted.rect(), iconColor_);
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect, tinted, QRectF(tinted.rect()));
}

void IsometricLevelNode::setOpacity(double opacity) {
  opacity_ = std::clamp(opacity, 0.0, 1.0);
  // Emptying `faded_` makes the next faded paint render it again.
  faded_ = QPixmap();
  update();
}

void IsometricLevelNode::paintEvent(QPaintEvent*) {
  const QSizeF tile(size_, size_);
  const auto paintWhole = [&](QPainter& p) {
    background_.draw(p, painter_.cacheKey(), size(), [this, tile](QPainter& bp) { painter_.paint(bp, tile); });
    paintSymbol(p);
  };
  QPainter p(this);
  // At full opacity the tile is drawn directly, with no picture in between.
  if (opacity_ >= 1) return paintWhole(p);
  // Faded as one picture, so the symbol does not let the face show through it.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  // The picture is rebuilt only when it is empty or its pixel size or ratio no longer matches the
  // widget.
  if (faded_.size() != pixels || faded_.devicePixelRatio() != ratio) {
    faded_ = QPixmap(pixels);
    faded_.setDevicePixelRatio(ratio);
    faded_.fill(Qt::transparent);
    QPainter whole(&faded_);
    whole.setRenderHints(p.renderHints());
    paintWhole(whole);
  }
  p.setOpacity(opacity_);
  p.drawPixmap(0, 0, faded_);
}

}  // namespace trevalin
