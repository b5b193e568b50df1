// The trash that stands in for "Limpiar" while a placed block is dragged: a red box around a
// waste bin. At rest it is a light red with a thin red edge; while the dragged block is over
// it, full red with a thicker edge and a white bin, easing between the two over 120 ms.
//
// The program view tells it that the block is over it through the dynamic property
// "hovering" (ProgramView::setTrashTarget); the trash itself only draws.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace trevalin {

class TrashTarget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimationMs = 120;
  // A 26 px waste bin with 14 px above and below it.
  static constexpr int kIconSize = 26;
  static constexpr int kHeight = kIconSize + 2 * 14;

  explicit TrashTarget(QWidget* parent = nullptr);

  bool hovering() const { return property("hovering").toBool(); }
  // 0 at rest, 1 lit; in between while it eases.
  double litAmount() const { return lit_; }

  QSize sizeHint() const override;

  // The waste bin on a 24-unit grid, in `color` (also drawn by the "Limpiar" button).
  static void paintBin(QPainter& p, const QRectF& box, const QColor& color);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
  double lit_ = 0;
};

}  // namespace trevalin
