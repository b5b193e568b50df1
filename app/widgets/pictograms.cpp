#include "app/widgets/pictograms.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>

namespace trevalin::pictograms {
namespace {

constexpr int kPixels = 96;

QIcon draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kPixels, kPixels);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(kPixels / 24.0, kPixels / 24.0);
  paint(p);
  return QIcon(pixmap);
}

}  // namespace

QIcon lock() {
  return draw([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.6));
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(7, 9), QPointF(7, 11));
    p.drawLine(QPointF(17, 9), QPointF(17, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(4, 10, 16, 12), 2, 2);
  });
}

QIcon check() {
  return draw([](QPainter& p) {
    p.setPen(QPen(Qt::black, 3.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6.5)}));
  });
}

QIcon play() {
  return draw([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
  });
}

QIcon explore() {
  return draw([](QPainter& p) {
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
    p.drawPath(needle.subtracted(hole));
  });
}

QIcon back() {
  return draw([](QPainter& p) {
    p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(QPointF(20, 12), QPointF(5, 12));
    p.drawPolyline(QPolygonF({QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}));
  });
}

QIcon moreDots() {
  return draw([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (double x : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(x, 12), 2.2, 2.2);
  });
}

QIcon wand() {
  return draw([](QPainter& p) {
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

QIcon tinted(const QIcon& icon, const QColor& color) {
  QPixmap pixmap = icon.pixmap(QSize(kPixels, kPixels));
  pixmap.setDevicePixelRatio(1);
  {
    QPainter p(&pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), color);
  }
  return QIcon(pixmap);
}

}  // namespace trevalin::pictograms
