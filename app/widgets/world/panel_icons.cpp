/*
 * Each icon is drawn by one helper into a transparent pixmap scaled four to one, so icon
 * coordinates on the 24-unit grid fill the 96 px square. The helper sets an antialiased two-unit
 * pen in the colour, with round caps and joins and no brush, then hands painter and pen to the
 * icon's drawing function. Filled shapes switch the pen off and take the pen's colour as their
 * brush.
 */
#include "app/widgets/world/panel_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace trevalin::panel_icons {
namespace {

QIcon drawn(const QColor& color, const std::function<void(QPainter&, const QPen&)>& draw) {
  QPixmap pixmap(96, 96);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // 24 units times 4 is the pixmap's 96 px side.
  p.scale(4, 4);
  QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  draw(p, pen);
  // The painter is ended before the pixmap is wrapped, so every stroke is in it.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon image(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen&) {
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawEllipse(QPointF(9, 9.5), 1.6, 1.6);
    p.drawPolyline(QPolygonF({QPointF(4, 18), QPointF(10, 12.5), QPointF(14, 16), QPointF(16.5, 13.5), QPointF(20, 17)}));
  });
}

QIcon table(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen&) {
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
    p.drawLine(QPointF(3, 14.5), QPointF(21, 14.5));
    p.drawLine(QPointF(9, 4), QPointF(9, 20));
  });
}

QIcon flask(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen& pen) {
    QPainterPath body;
    body.moveTo(9.5, 3);
    body.lineTo(9.5, 9);
    body.lineTo(4, 19);
    body.quadTo(3.2, 21, 5.5, 21);
    body.lineTo(18.5, 21);
    body.quadTo(20.8, 21, 20, 19);
    body.lineTo(14.5, 9);
    body.lineTo(14.5, 3);
    p.drawPath(body);
    p.drawLine(QPointF(8, 3), QPointF(16, 3));
    // The liquid is filled without an outline, in the same colour as the strokes.
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    QPainterPath liquid;
    liquid.moveTo(7, 14.5);
    liquid.lineTo(17, 14.5);
    liquid.lineTo(19.2, 19);
    liquid.lineTo(4.8, 19);
    liquid.closeSubpath();
    p.drawPath(liquid);
  });
}

QIcon stop(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen& pen) {
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
  });
}

QIcon replay(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen& pen) {
    // Angles are in sixteenths of a degree: the arc starts at 100° and sweeps 290°, leaving a 70°
    // gap.
    p.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawPolygon(QPolygonF({QPointF(6.5, 2.5), QPointF(13, 5.2), QPointF(7.2, 9.2)}));
  });
}

QIcon close(const QColor& color) {
  return drawn(color, [&](QPainter& p, const QPen&) {
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
  });
}

}  // namespace trevalin::panel_icons
