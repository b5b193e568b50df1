// A block of the workspace: a puzzle-piece box around its label row, with a tab on top that
// sits in the notch of the block above, a textured face and a dark lip along the bottom.
//
//        a  a+5   a+13 a+18
//  y=0      ________
//  y=6  ___/        \___________________     a = tabX, b = notchX, w = width, B = bottom
//      (                                )    corners: radius 10 (quadratic curves)
//  y=B  \_____    ________________.____/
//             \__/   (notch 6 deep, between b and b + 18)
//
// The view only draws; the workspace owns where blocks go. The painted background is
// cached by colour, lip colour, tab, notch, shape, size and pixel ratio.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include "app/widgets/background_cache.h"

namespace trevalin {

// The outline of the tab and the notch; every block is drawn as a trapezoid.
enum class BlockShapeStyle { trapezoid };

// The drawing of a block, apart from any widget: tests and other painters use it directly.
// (No leading underscore: before a capital letter it is reserved in C++.)
struct ScratchBlockPainter {
  static constexpr double kTabHeight = 6;  // the tab rises this far above the face's top edge
  static constexpr double kCornerRadius = 10;
  static constexpr double kLipHeight = 3.6;
  static constexpr double kTexelSize = 5;

  QColor color;      // face
  QColor darkColor;  // lip
  BlockShapeStyle shapeStyle = BlockShapeStyle::trapezoid;
  double tabX = 13;
  double notchX = 13;

  // The closed outline for a box of `size` with its bottom edge at `bottom`, clockwise from
  // (10, 6).
  QPainterPath _buildPath(const QSizeF& size, double bottom) const;
  // The lip (outline to h in darkColor), then the face (outline to h - 3.6, textured).
  void paint(QPainter& painter, const QSizeF& size) const;
  // True when a drawn value differs from `old`'s.
  bool shouldRepaint(const ScratchBlockPainter& old) const;
  QString cacheKey() const;

 private:
  void _addTab(QPainterPath& path, double x) const;
  void _addNotch(QPainterPath& path, double x, double bottom) const;
};

class ScratchBlock : public QWidget {
  Q_OBJECT
 public:
  // `child` (may be null: an empty box) is padded by `padding` and becomes this view's child.
  ScratchBlock(QWidget* child, const QColor& color, const QColor& darkColor,
               BlockShapeStyle shapeStyle = BlockShapeStyle::trapezoid, const QMargins& padding = QMargins(8, 9, 8, 8),
               double tabX = 13, double notchX = 13, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  const ScratchBlockPainter& blockPainter() const { return painter_; }
  const QMargins& padding() const { return padding_; }

  // Each setter repaints only when the value changes.
  void setColors(const QColor& color, const QColor& darkColor);
  void setTabX(double tabX);
  void setNotchX(double notchX);
  void setPadding(const QMargins& padding);

  // The block's outline in this view's coordinates (for hit tests of the drawn shape).
  QPainterPath outline() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setPainter(const ScratchBlockPainter& painter);

  ScratchBlockPainter painter_;
  QMargins padding_;
  QWidget* child_;
  BackgroundCache background_;
};

}  // namespace trevalin
