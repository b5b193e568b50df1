/*
 * Draws the palette's single-colour pictograms as icons, each from a short run of strokes and
 * fills on a 24-unit grid. Every public function hands a drawing lambda to drawn, which prepares a
 * transparent 96 px pixmap, scales the painter by four, sets a round-capped two-unit pen in the
 * requested colour with no brush, runs the lambda and wraps the result in a QIcon. Shapes meant to
 * be solid call fill first, which swaps the outline for a filled brush for the rest of that
 * lambda. category picks one of these routines by its CategoryIcon value and falls back to the
 * puzzle piece.
 */
#include "app/widgets/program/palette_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace trevalin::palette_icons {
namespace {

// The four-times scale maps the 24-unit grid onto the 96 px pixmap: a coordinate of 12 lands at
// pixel 48, and the two-unit pen is eight pixels wide. The painter is ended before the pixmap
// becomes an icon, so all painting is complete by then.
QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(96, 96);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(4, 4);
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p);
  p.end();
  return QIcon(pixmap);
}

// Changes the painter's state for every later call in the same lambda: anything drawn afterwards
// is filled and has no outline, so strokes must come before it.
void fill(QPainter& p, const QColor& color) {
  p.setBrush(color);
  p.setPen(Qt::NoPen);
}

}  // namespace

QIcon terminal(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
    p.drawPolyline(QPolygonF({QPointF(6.5, 9), QPointF(10, 12), QPointF(6.5, 15)}));
    p.drawLine(QPointF(12, 15.5), QPointF(17, 15.5));
  });
}

QIcon save(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(17, 4), QPointF(20, 7), QPointF(20, 20), QPointF(4, 20)}));
    p.drawRect(QRectF(8, 4, 7, 5));
    p.drawRoundedRect(QRectF(7.5, 13, 9, 7), 1, 1);
  });
}

QIcon open(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(9, 6), QPointF(11, 8.5), QPointF(21, 8.5), QPointF(21, 19),
                             QPointF(3, 19)}));
    p.drawLine(QPointF(3, 11.5), QPointF(21, 11.5));
  });
}

QIcon chart(const QColor& color) {
  return drawn(color, [color](QPainter& p) {
    // The axes are stroked before fill is called; drawn afterwards, this open polyline would have
    // no pen and show nothing.
    p.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(3, 21), QPointF(21, 21)}));
    fill(p, color);
    p.drawRoundedRect(QRectF(6.5, 13, 3.5, 6), 0.8, 0.8);
    p.drawRoundedRect(QRectF(11.5, 8, 3.5, 11), 0.8, 0.8);
    p.drawRoundedRect(QRectF(16.5, 11, 3.5, 8), 0.8, 0.8);
  });
}

QIcon book(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    QPainterPath left;
    left.moveTo(12, 6.5);
    left.cubicTo(9, 4.5, 5.5, 4.5, 2.5, 5.5);
    left.lineTo(2.5, 19);
    left.cubicTo(5.5, 18, 9, 18, 12, 20);
    QPainterPath right;
    right.moveTo(12, 6.5);
    right.cubicTo(15, 4.5, 18.5, 4.5, 21.5, 5.5);
    right.lineTo(21.5, 19);
    right.cubicTo(18.5, 18, 15, 18, 12, 20);
    p.drawPath(left);
    p.drawPath(right);
    p.drawLine(QPointF(12, 6.5), QPointF(12, 20));
  });
}

QIcon gear(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 3, 3);
    // Eight teeth, one every 45 degrees, each the same radial segment from radius 6.5 to 9.5
    // turned about the centre: i = 2 turns it 90 degrees and draws from (18.5, 12) to (21.5, 12).
    // save and restore stop the translate and rotate from piling up between teeth.
    for (int i = 0; i < 8; ++i) {
      p.save();
      p.translate(12, 12);
      p.rotate(i * 45.0);
      p.drawLine(QPointF(0, -6.5), QPointF(0, -9.5));
      p.restore();
    }
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
  });
}

QIcon picture(const QColor& color) {
  return drawn(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawEllipse(QPointF(9, 9.5), 1.6, 1.6);
    p.drawPolyline(QPolygonF({QPointF(3.5, 18), QPointF(9.5, 13), QPointF(13, 16), QPointF(16, 13.5), QPointF(20.5, 17.5)}));
  });
}

QIcon category(CategoryIcon icon, const QColor& color) {
  switch (icon) {
    case CategoryIcon::stickyNote:
      return drawn(color, [](QPainter& p) {
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(20, 4), QPointF(20, 14), QPointF(14, 20), QPointF(4, 20)}));
        p.drawPolyline(QPolygonF({QPointF(14, 20), QPointF(14, 14), QPointF(20, 14)}));
      });
    case CategoryIcon::keyboard:
      return drawn(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        // With the two-unit round-capped pen, each point shows as a dot two units across.
        for (double x : {6.0, 10.0, 14.0, 18.0}) p.drawPoint(QPointF(x, 10));
        p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
      });
    case CategoryIcon::outputArrow:
      return drawn(color, [](QPainter& p) {
        p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(4, 4), QPointF(4, 20), QPointF(10, 20)}));
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(16, 8), QPointF(20, 12), QPointF(16, 16)}));
      });
    case CategoryIcon::curlyBraces:
      return drawn(color, [](QPainter& p) {
        QPainterPath braces;
        braces.moveTo(9, 3);
        braces.cubicTo(6, 3, 7, 6, 7, 9);
        braces.cubicTo(7, 11, 5.5, 12, 4, 12);
        braces.cubicTo(5.5, 12, 7, 13, 7, 15);
        braces.cubicTo(7, 18, 6, 21, 9, 21);
        braces.moveTo(15, 3);
        braces.cubicTo(18, 3, 17, 6, 17, 9);
        braces.cubicTo(17, 11, 18.5, 12, 20, 12);
        braces.cubicTo(18.5, 12, 17, 13, 17, 15);
        braces.cubicTo(17, 18, 18, 21, 15, 21);
        p.drawPath(braces);
      });
    case CategoryIcon::forkingRoute:
      return drawn(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 21), QPointF(12, 12));
        QPainterPath fork;
        fork.moveTo(12, 12);
        fork.cubicTo(12, 8, 6, 9, 6, 4);
        fork.moveTo(12, 12);
        fork.cubicTo(12, 8, 18, 9, 18, 4);
        p.drawPath(fork);
        p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(6, 3.5), QPointF(8.5, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(15.5, 6.5), QPointF(18, 3.5), QPointF(20.5, 6.5)}));
      });
    case CategoryIcon::pawPrint:
      return drawn(color, [color](QPainter& p) {
        fill(p, color);
        p.drawEllipse(QPointF(12, 15.5), 5, 4.2);
        p.drawEllipse(QPointF(5.5, 10), 2, 2.5);
        p.drawEllipse(QPointF(9.5, 6), 2, 2.5);
        p.drawEllipse(QPointF(14.5, 6), 2, 2.5);
        p.drawEllipse(QPointF(18.5, 10), 2, 2.5);
      });
    case CategoryIcon::musicalNote:
      return drawn(color, [color](QPainter& p) {
        // The stem and flag are stroked before fill, which would take the pen away from them.
        p.drawLine(QPointF(15, 17), QPointF(15, 4));
        p.drawLine(QPointF(15, 4), QPointF(20, 7));
        fill(p, color);
        p.drawEllipse(QPointF(11.5, 17.5), 3.8, 3);
      });
    case CategoryIcon::puzzlePiece:
      // Leaves the switch so the puzzle piece below is drawn; a value that no case matches reaches
      // the same drawing.
      break;
  }
  return drawn(color, [](QPainter& p) {
    QPainterPath piece;
    piece.moveTo(4, 8);
    piece.lineTo(9, 8);
    // An arc about (12, 7) with radius 3, running from its left point clockwise over the top to
    // its right point, which raises a knob above the top edge at y = 8.
    piece.arcTo(QRectF(9, 4, 6, 6), 180, -180);
    piece.lineTo(20, 8);
    piece.lineTo(20, 20);
    piece.lineTo(4, 20);
    piece.lineTo(4, 16);
    // An arc about (4, 14) with radius 3, running from its bottom through its right point to its
    // top, which cuts a hollow into the left edge; closeSubpath then returns to (4, 8).
    piece.arcTo(QRectF(1, 11, 6, 6), -90, 180);
    piece.closeSubpath();
    p.drawPath(piece);
  });
}

}  // namespace trevalin::palette_icons
