/*
 * Four one-colour icons, each made by handing `pictograms::outlined` (aliased as `draw`) the
 * colour and a lambda that traces the shape in the 24-unit grid's coordinates. The lambdas set no
 * pen of their own, so the stroke is whatever the painter carries when `draw` calls them.
 */
#include "app/widgets/account_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "app/widgets/pictograms.h"

namespace trevalin::account_icons {
namespace {

constexpr auto draw = pictograms::outlined;

}  // namespace

QIcon pencil(const QColor& color) {
  return draw(color, [&color](QPainter& p) {
    QPainterPath body;
    body.moveTo(4, 20);
    body.lineTo(5, 15);
    body.lineTo(15.5, 4.5);
    body.lineTo(19.5, 8.5);
    body.lineTo(9, 19);
    body.closeSubpath();
    // Only the pencil sets a brush, which is why this lambda captures `color`: its body is filled
    // solid, while the other icons are strokes only.
    p.setBrush(color);
    p.drawPath(body);
  });
}

QIcon logout(const QColor& color) {
  return draw(color, [](QPainter& p) {
    // An open door frame from (10, 4) round to (10, 20), then an arrow shaft along y = 12 whose
    // head meets it at x = 20.
    p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(4, 4), QPointF(4, 20), QPointF(10, 20)}));
    p.drawLine(QPointF(9, 12), QPointF(20, 12));
    p.drawPolyline(QPolygonF({QPointF(16, 8), QPointF(20, 12), QPointF(16, 16)}));
  });
}

QIcon bin(const QColor& color) {
  return draw(color, [](QPainter& p) {
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
    // The bin's body narrows from 12 units at the rim (x 6 to 18) to 10 at the base (x 7 to 17);
    // the two lines below are its ribs.
    p.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6)}));
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
  });
}

QIcon openInNew(const QColor& color) {
  return draw(color, [](QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
    p.drawLine(QPointF(11, 13), QPointF(20, 4));
    p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
  });
}

}  // namespace trevalin::account_icons
