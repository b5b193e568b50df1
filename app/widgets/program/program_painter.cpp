/*
 * Paints the items of a ProgramLayout, each according to its kind. Block faces and variable chips
 * are painted once per key into textures shared through QPixmapCache, and labels draw the cache's
 * static texts. Holes draw as a white box, a choice with a down arrow, or a frame that appears
 * only when lit; empty bodies and the empty program draw as drop zones with captions.
 * paintProgramItem takes an ItemHighlight that picks which hole or empty list is lit, while
 * paintProgramItems paints a range with no highlight and leaves out hovered seams. Hole,
 * empty-zone and seam items save and restore the painter around their pens, brushes and hints.
 */
#include "app/widgets/program/program_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

#include "app/widgets/pixel_panel.h"
#include "app/widgets/program/program_view.h"

namespace trevalin {
namespace {

// A hole or group lit under a hovering value: the accent at this opacity.
constexpr double kHoverTint = 0.18;

// The texture of a block of this look and size, painted once and shared with every other
// block (and block widget) of the same key through QPixmapCache.
QPixmap blockPixmap(const ScratchBlockPainter& painter, const QSize& size, double ratio) {
  // The key joins the painter's own cache key with the size and the pixel ratio, so one look at
  // another size or on another screen gets its own texture; a 120x40 block at ratio 2, for
  // example, is a 240x80 pixmap.
  const QString key =
      QStringLiteral("%1|%2x%3@%4").arg(painter.cacheKey()).arg(size.width()).arg(size.height()).arg(ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  // The pixmap is sized in device pixels, rounded up, and its device pixel ratio makes it draw
  // back at the logical size.
  pixmap = QPixmap(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The look is painted in logical coordinates; the QPainter on a pixmap with a ratio scales it to
  // device pixels.
  painter.paint(p, QSizeF(size));
  p.end();
  // A texture the cache later evicts is simply painted again at the next miss.
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

const QColor kAccent(0xFF306998);
const QColor kRed(0xFFFF4B4B);

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// When `lit` is set, the hole's resting look gives way to the accent's border and tint.
void paintHole(QPainter& p, const ProgramLayout::Item& item, bool lit) {
  p.setRenderHint(QPainter::Antialiasing);
  using Look = ProgramLayout::Item::HoleLook;
  switch (item.look) {
    case Look::choice: {
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(item.rect), 7, 7);
      // The down arrow, 15 wide, at the right.
      const QRectF arrow(item.rect.right() + 1 - 5 - 15, item.rect.center().y() - 7.5 + 0.5, 15, 15);
      // The arrow's box is 15 square, its right edge 5 inside the hole's; the +1 turns
      // QRect::right(), one short of the edge, into the edge. With x 10 and width 80, right() is
      // 89 and the box spans 70 to 85. The triangle's top runs 4 in from each side, 6 below the
      // box top, with its tip 4.5 lower at the centre.
      QPainterPath path;
      path.moveTo(arrow.left() + 4, arrow.top() + 6);
      path.lineTo(arrow.right() - 4, arrow.top() + 6);
      path.lineTo(arrow.center().x(), arrow.top() + 10.5);
      path.closeSubpath();
      p.setBrush(QColor(0, 0, 0, item.live ? 140 : 77));  // 55 %, or 30 % on a picture that takes nothing
      p.drawPath(path);
      break;
    }
    case Look::frame:
      // A frame stays invisible unless lit, because a group or nested value draws its own picture
      // in it.
      if (!lit) break;
      p.setPen(QPen(kAccent, 2));
      p.setBrush(withAlpha(kAccent, kHoverTint));
      p.drawRoundedRect(QRectF(item.rect).adjusted(1, 1, -1, -1), 10, 10);
      break;
    case Look::box: {
      const double border = lit ? 2.5 : 2;
      // The box is inset by half the border so that the stroke, centred on the outline, stays
      // inside the item's rect.
      const QRectF box = QRectF(item.rect).adjusted(border / 2, border / 2, -border / 2, -border / 2);
      if (lit) {
        // The tint replaces the white: the block's face shows through it, as through a lit
        // group's frame.
        p.setPen(QPen(kAccent, border));
        p.setBrush(withAlpha(kAccent, kHoverTint));
      } else {
        // At rest an empty hole gets the red edge and a filled one has no border.
        p.setPen(item.empty ? QPen(kRed, border) : Qt::NoPen);
        p.setBrush(Qt::white);
      }
      p.drawRoundedRect(box, 7, 7);
      break;
    }
  }
}

void paintChip(QPainter& p, const QRect& rect, double ratio) {
  // The pill is built once and reused for every chip.
  static const PixelPanelPainter pill{categoryColor("referencia"), categoryColorDark("referencia"), 999, 3};
  // Chips all share one look, so their textures are keyed by size and ratio alone.
  const QString key = QStringLiteral("chip|%1x%2@%3").arg(rect.width()).arg(rect.height()).arg(ratio);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = QPixmap(static_cast<int>(std::ceil(rect.width() * ratio)), static_cast<int>(std::ceil(rect.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter pp(&pixmap);
    pp.setRenderHint(QPainter::Antialiasing);
    pill.paint(pp, QSizeF(rect.size()));
    pp.end();
    QPixmapCache::insert(key, pixmap);
  }
  p.drawPixmap(rect.topLeft(), pixmap);
}

void paintEmptyBody(QPainter& p, const QRect& rect, bool lit) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(lit ? kAccent : QColor(0xFFE0E0E0), 1.5));
  p.setBrush(lit ? withAlpha(kAccent, 0.12) : QColor(Qt::transparent));
  // The 0.75 inset is half the 1.5 pen, keeping the stroke inside the rect; lit, the zone takes
  // the accent and the shorter caption.
  p.drawRoundedRect(QRectF(rect).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
  static const QFont font = monoStyle().withSize(11).font();
  p.setFont(font);
  p.setPen(lit ? QColor(0xFF1E4A6E) : QColor(0xFFBDBDBD));
  p.drawText(rect, Qt::AlignCenter, lit ? QStringLiteral("suelta aquí") : QStringLiteral("suelta bloques aquí"));
}

// `lit` from 0 (at rest: no border, the three grey lines) to 1 (the accent's border and fill,
// "Suelta aquí"); between them the border and fill fade in and one caption gives way to the
// other.
void paintEmptyProgram(QPainter& p, const QRect& rect, double lit) {
  static const QFont restFont = makeFont(QStringLiteral("Baloo 2"), 500, 14);
  static const QFont litFont = makeFont(QStringLiteral("Baloo 2"), 700, 16);
  p.setRenderHint(QPainter::Antialiasing);
  // The border and fill appear only above 0, their alpha scaled by `lit`.
  if (lit > 0) {
    p.setPen(QPen(withAlpha(kAccent, lit), 2));
    p.setBrush(withAlpha(kAccent, 0.12 * lit));
    p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 14, 14);
  }
  // Both captions fade relative to the opacity the caller set, which is restored at the end; at
  // lit 0.25 the resting text shows at 75 % and "Suelta aquí" at 25 %.
  const double opacity = p.opacity();
  if (lit < 1) {
    p.setOpacity(opacity * (1 - lit));
    p.setFont(restFont);
    p.setPen(QColor(0xFF9E9E9E));
    p.drawText(rect, Qt::AlignCenter,
               QStringLiteral("Tu programa\nArrastra o toca los bloques de abajo\ny se van acomodando en orden"));
  }
  if (lit > 0) {
    p.setOpacity(opacity * lit);
    p.setFont(litFont);
    p.setPen(QColor(0xFF1E4A6E));
    p.drawText(rect, Qt::AlignCenter, QStringLiteral("Suelta aquí"));
  }
  p.setOpacity(opacity);
}

}  // namespace

void paintProgramItem(QPainter& p, const ProgramLayout::Item& item, double ratio, const ItemHighlight& lit) {
  switch (item.kind) {
    case ProgramLayout::Item::Kind::picture:
      p.drawPixmap(item.rect.topLeft(), blockPixmap(item.painter, item.rect.size(), ratio));
      break;
    case ProgramLayout::Item::Kind::label:
      p.setFont(item.label->font);
      p.setPen(item.textColor);
      p.drawStaticText(item.rect.topLeft(), item.label->text);
      break;
    case ProgramLayout::Item::Kind::hole:
      p.save();
      // A hole lights only when both its block and its hole number match; the null check keeps a
      // default highlight from lighting every hole with no owner.
      paintHole(p, item, lit.block && item.owner == lit.block && item.hole == lit.hole);
      p.restore();
      break;
    case ProgramLayout::Item::Kind::chip:
      paintChip(p, item.rect, ratio);
      break;
    case ProgramLayout::Item::Kind::emptyBody:
      p.save();
      // Only the empty body whose list is the highlighted one lights; a default highlight has a
      // null list and lights none.
      paintEmptyBody(p, item.rect, lit.list && item.list == lit.list);
      p.restore();
      break;
    case ProgramLayout::Item::Kind::bar:
      p.fillRect(item.rect, item.color);
      break;
    case ProgramLayout::Item::Kind::hoveredSeam: {
      // The tint follows the growth: full at the hover height, gone at rest.
      const double grown = std::clamp(static_cast<double>(item.rect.height() - ProgramLayout::kSeamHeight) /
                                          (ProgramView::kSeamHoverHeight - ProgramLayout::kSeamHeight),
                                      0.0, 1.0);
      // The fraction is the height above the resting 8 over the hover height less 8, clamped to
      // 0..1; a seam halfway there gets its border at half alpha and a fill at 0.14.
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(withAlpha(kAccent, grown), 1.5));
      p.setBrush(withAlpha(kAccent, 0.28 * grown));
      p.drawRoundedRect(QRectF(item.rect).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
      p.restore();
      break;
    }
    case ProgramLayout::Item::Kind::emptyProgram:
      p.save();
      paintEmptyProgram(p, item.rect, lit.emptyProgram);
      p.restore();
      break;
  }
}

void paintProgramItems(QPainter& p, const ProgramLayout& layout, std::size_t from, std::size_t to, double ratio) {
  const std::vector<ProgramLayout::Item>& items = layout.items();
  // `to` is clamped to the item count. Hovered seams are skipped because a grown seam belongs to a
  // drag in the view, not to a picture of blocks.
  for (std::size_t i = from; i < std::min(to, items.size()); ++i)
    if (items[i].kind != ProgramLayout::Item::Kind::hoveredSeam) paintProgramItem(p, items[i], ratio);
}

}  // namespace trevalin
