/*
 * Draws each pictogram with a QPainter into a new transparent 96 px pixmap, through drawn, which
 * scales the painter so the shape code works on a 24-unit grid. The function outlined only sets a
 * pen and empty brush before passing the painter on, and tinted recolours any finished icon.
 * Nothing is cached: each call paints a fresh pixmap. Shapes are painted in black so that tinted
 * can replace the colour while keeping each pixel's coverage.
 */
#include "app/widgets/pictograms.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>

namespace trevalin::pictograms {
namespace {

// Four pixels per grid unit: drawn scales by 96 / 24 = 4, so a 2-unit stroke is 8 px wide in the
// pixmap.
constexpr int kPixels = 96;

}  // namespace

QIcon drawn(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kPixels, kPixels);
  // A new QPixmap has undefined contents; filling it transparent leaves coverage only where paint
  // draws, which tinted relies on.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling before paint puts callers in grid units: the point (12, 12) lands on pixel (48, 48),
  // the pixmap's centre.
  p.scale(kPixels / 24.0, kPixels / 24.0);
  paint(p);
  return QIcon(pixmap);
}

QIcon outlined(const QColor& stroke, const std::function<void(QPainter&)>& paint) {
  // The lambda captures stroke and paint by reference, which holds because drawn runs it before
  // outlined returns.
  return drawn([&](QPainter& p) {
    p.setPen(QPen(stroke, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    paint(p);
  });
}

QIcon lock() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.6));
    // Angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the ellipse, the
    // shackle's bow; the two short lines carry its sides down into the body.
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(7, 9), QPointF(7, 11));
    p.drawLine(QPointF(17, 9), QPointF(17, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Drawn after the shackle and with no pen, the body covers the shackle's ends from y 10 down.
    p.drawRoundedRect(QRectF(4, 10, 16, 12), 2, 2);
  });
}

QIcon check() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 3.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6.5)}));
  });
}

QIcon play() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
  });
}

QIcon explore() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The needle: a diamond from upper right to lower left with a hole in the middle.
    QPainterPath needle;
    needle.addPolygon(QPolygonF({QPointF(17, 7), QPointF(13.6, 13.6), QPointF(7, 17), QPointF(10.4, 10.4)}));
    needle.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 1.2, 1.2);
    // Subtracting leaves a real hole in the filled needle, so what lies behind the icon shows
    // through it.
    p.drawPath(needle.subtracted(hole));
  });
}

QIcon back() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(QPointF(20, 12), QPointF(5, 12));
    p.drawPolyline(QPolygonF({QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}));
  });
}

QIcon moreDots() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Centres 7 units apart around the grid's middle at 12, each dot 4.4 units across.
    for (double x : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(x, 12), 2.2, 2.2);
  });
}

QIcon wand() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 20), QPointF(15, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A four-pointed spark at the tip and a small one beside it.
    p.drawPolygon(QPolygonF({QPointF(18, 2), QPointF(19.2, 4.8), QPointF(22, 6), QPointF(19.2, 7.2), QPointF(18, 10),
                             QPointF(16.8, 7.2), QPointF(14, 6), QPointF(16.8, 4.8)}));
    p.drawEllipse(QPointF(9, 4), 1.3, 1.3);
  });
}

// Two people, the one behind smaller: sharing with others.
QIcon group() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(9, 8), 3.4, 3.4);
    p.drawEllipse(QPointF(16.5, 8.5), 2.7, 2.7);
    QPainterPath front;
    front.addRoundedRect(QRectF(2.5, 13.5, 13, 7), 3.5, 3.5);
    QPainterPath back;
    back.addRoundedRect(QRectF(12, 13.5, 9.5, 6), 3, 3);
    // A gap between the two so the front figure reads as standing before the other.
    QPainterPath gap;
    // This rect is 1 unit larger than the front body on every side, so subtracting it cuts a
    // 1-unit gap out of the back body where the two overlap.
    gap.addRoundedRect(QRectF(1.5, 12.5, 15, 9), 4.5, 4.5);
    p.drawPath(back.subtracted(gap));
    p.drawPath(front);
  });
}

// Two sheets, the front one filled.
QIcon copy() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Only the rear sheet's left and top edges are drawn; the front sheet, from (8, 7), stands
    // where the rest would be.
    p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(4, 3), QPointF(15, 3)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(8, 7, 12, 15), 1.5, 1.5);
  });
}

QIcon pause() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
    p.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
  });
}

// An arrow down onto a line: one line further.
QIcon step() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(QPointF(12, 3), QPointF(12, 15));
    p.drawPolyline(QPolygonF({QPointF(6.5, 10), QPointF(12, 15.5), QPointF(17.5, 10)}));
    p.drawLine(QPointF(5, 20.5), QPointF(19, 20.5));
  });
}

// Play up to a bar: on to the next change.
QIcon skip() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(5, 5), QPointF(15, 12), QPointF(5, 19)}));
    p.drawRect(QRectF(16, 5, 3, 14));
  });
}

QIcon hourglass() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(5.5, 3), QPointF(18.5, 3));
    p.drawLine(QPointF(5.5, 21), QPointF(18.5, 21));
    // The waist points at x 11.2 and 12.8 leave a neck 1.6 units wide at y 12.
    p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(17, 3), QPointF(12.8, 12), QPointF(17, 21), QPointF(7, 21),
                             QPointF(11.2, 12)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The sand: what is left above and the heap below.
    p.drawPolygon(QPolygonF({QPointF(9.2, 7), QPointF(14.8, 7), QPointF(12, 11)}));
    p.drawPolygon(QPolygonF({QPointF(12, 16), QPointF(15.8, 20), QPointF(8.2, 20)}));
  });
}

QIcon forward() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(QPointF(4, 12), QPointF(19, 12));
    p.drawPolyline(QPolygonF({QPointF(13, 5.5), QPointF(19.5, 12), QPointF(13, 18.5)}));
  });
}

QIcon tinted(const QIcon& icon, const QColor& color) {
  QPixmap pixmap = icon.pixmap(QSize(kPixels, kPixels));
  // A pixmap from QIcon may carry a ratio above 1; resetting it makes the painter work in plain
  // pixels, the units of pixmap.rect().
  pixmap.setDevicePixelRatio(1);
  {
    // The painter lives in its own block so it has finished before the pixmap is turned into the
    // icon.
    QPainter p(&pixmap);
    // SourceIn keeps the destination's alpha and takes the fill's colour: a transparent pixel
    // stays transparent, and a half-covered edge pixel becomes `color` at half alpha.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), color);
  }
  return QIcon(pixmap);
}

}  // namespace trevalin::pictograms
