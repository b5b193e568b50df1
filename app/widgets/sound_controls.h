// The two controls of the sound settings: an on/off switch and a volume slider from 0 to 1,
// both drawn in white over a coloured panel.
//
// The switch is a checkable button (a click toggles it, `toggled` tells). The slider holds a
// real value and reports every change while it is dragged (`moved`); setting it from code
// reports nothing, so a screen can show a stored value without writing it back. A disabled
// slider shows its value and ignores the pointer and the keys.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace trevalin {

class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ToggleSwitch(const QColor& accent, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {52, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor accent_;
};

class VolumeSlider : public QWidget {
  Q_OBJECT
 public:
  explicit VolumeSlider(QWidget* parent = nullptr);

  double value() const { return value_; }
  // Shows `value` (clamped to [0, 1]) without reporting it.
  void setValue(double value);
  // The value a pointer at `x` (widget coordinates) stands for.
  double valueAt(double x) const;
  QSize sizeHint() const override { return {200, 32}; }

 Q_SIGNALS:
  void moved(double value);
  // A drag ended: the pointer let go (after the last `moved`).
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void moveTo(double value);
  double trackLeft() const;
  double trackRight() const;

  double value_ = 0;
  bool dragging_ = false;
};

}  // namespace trevalin
