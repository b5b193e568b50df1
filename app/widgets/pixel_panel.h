// A rounded, textured panel around a child: the face in pixel texture over a dark edge that
// shows 4 px high along the bottom. A radius beyond half the side makes a pill.
//
// The painted background is cached by colour, edge colour, radius, cell size, size and pixel
// ratio.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include "app/widgets/background_cache.h"

namespace trevalin {

// The drawing of a panel. (No leading underscore: before a capital letter it is reserved in C++.)
struct PixelPanelPainter {
  static constexpr double kEdgeHeight = 4;

  QColor color;      // face
  QColor darkColor;  // bottom edge
  double radius = 20;
  double texelSize = 7;

  void paint(QPainter& painter, const QSizeF& size) const;
  bool shouldRepaint(const PixelPanelPainter& old) const;
  QString cacheKey() const;
};

// A rounded rectangle whose corner radius is cut down to half the shorter side, as a pill
// takes it (both radii shrink alike, so the ends stay round).
QPainterPath roundedRectPath(const QRectF& rect, double radius);

class PixelPanel : public QWidget {
  Q_OBJECT
 public:
  PixelPanel(QWidget* child, const QColor& color, const QColor& darkColor, const QMargins& padding = QMargins(16, 16, 16, 16),
             double radius = 20, double texelSize = 7, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  const PixelPanelPainter& panelPainter() const { return painter_; }

  // Each setter repaints only when the value changes.
  void setColors(const QColor& color, const QColor& darkColor);
  void setRadius(double radius);
  void setTexelSize(double texelSize);
  void setPadding(const QMargins& padding);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setPainter(const PixelPanelPainter& painter);

  PixelPanelPainter painter_;
  QMargins padding_;
  QWidget* child_;
  BackgroundCache background_;
};

}  // namespace trevalin
