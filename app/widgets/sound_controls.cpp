/*
 * Paints and drives the two sound controls. ToggleSwitch only paints; QAbstractButton gives it its
 * checked state and click handling. VolumeSlider keeps value_ in [0, 1]. Pointer and key input go
 * through moveTo, which calls setValue and then emits moved only if the clamped value really
 * changed; setValue alone just repaints. The track is inset by the halo radius at both ends, so
 * the halo fits even at 0 or 1.
 */
#include "app/widgets/sound_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace trevalin {
namespace {

constexpr double kThumbRadius = 10;
constexpr double kHaloRadius = 18;
constexpr double kTrackHeight = 4;
constexpr double kKeyStep = 0.05;

QColor white(double alpha) {
  QColor c(Qt::white);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

}  // namespace

// ---- ToggleSwitch ----------------------------------------------------------------------

ToggleSwitch::ToggleSwitch(const QColor& accent, QWidget* parent) : QAbstractButton(parent), accent_(accent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  // The switch keeps exactly its 52 by 32 hint, the size the painting below is laid out for.
  setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF track(2, 4, width() - 4, height() - 8);
  // On: the thumb in the panel colour on a white track. Off: a white thumb on a faint track.
  p.setBrush(isChecked() ? white(1) : white(0.3));
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // The thumb is 3 px smaller than half the track. At 52 by 32 the track spans x 2 to 50 and is 24
  // high, so r is 9 and the thumb's centre is at x 38 when checked, 14 when not.
  const double r = track.height() / 2 - 3;
  const double cx = isChecked() ? track.right() - 3 - r : track.left() + 3 + r;
  p.setBrush(isChecked() ? accent_ : white(1));
  p.drawEllipse(QPointF(cx, track.center().y()), r, r);
}

// ---- VolumeSlider ----------------------------------------------------------------------

VolumeSlider::VolumeSlider(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(32);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void VolumeSlider::setValue(double value) {
  const double next = std::clamp(value, 0.0, 1.0);
  if (next == value_) return;
  value_ = next;
  update();
}

double VolumeSlider::trackLeft() const { return kHaloRadius; }
// max keeps the span from going negative on a widget narrower than two halos (36 px); valueAt then
// gives 0.
double VolumeSlider::trackRight() const { return std::max(trackLeft(), width() - kHaloRadius); }

double VolumeSlider::valueAt(double x) const {
  const double span = trackRight() - trackLeft();
  if (span <= 0) return 0;
  // For example, at width 236 the track runs from 18 to 218, so x = 118 gives 100 / 200 = 0.5.
  // Points past either end clamp to 0 or 1.
  return std::clamp((x - trackLeft()) / span, 0.0, 1.0);
}

void VolumeSlider::moveTo(double value) {
  const double before = value_;
  setValue(value);
  // The check compares against the clamped value, so a drag beyond an end, or a key pressed at 0
  // or 1, emits nothing.
  if (value_ != before) Q_EMIT moved(value_);
}

void VolumeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const double y = height() / 2.0;
  const double x = trackLeft() + value_ * (trackRight() - trackLeft());
  // A slider that cannot move (its sound muted) is drawn faded, as a disabled control.
  const double ink = isEnabled() ? 1.0 : 0.38;
  p.setBrush(white(0.3 * ink));
  p.drawRoundedRect(QRectF(trackLeft(), y - kTrackHeight / 2, trackRight() - trackLeft(), kTrackHeight), 2, 2);
  p.setBrush(white(ink));
  p.drawRoundedRect(QRectF(trackLeft(), y - kTrackHeight / 2, x - trackLeft(), kTrackHeight), 2, 2);
  // The halo marks an enabled slider being dragged, hovered or focused.
  if (isEnabled() && (dragging_ || underMouse() || hasFocus())) {
    p.setBrush(white(0.2));
    p.drawEllipse(QPointF(x, y), kHaloRadius, kHaloRadius);
  }
  p.setBrush(white(ink));
  p.drawEllipse(QPointF(x, y), kThumbRadius, kThumbRadius);
}

void VolumeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  moveTo(valueAt(event->position().x()));
  // This repaints even when the value stayed the same, because dragging_ now shows the halo.
  update();
}

void VolumeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) moveTo(valueAt(event->position().x()));
}

void VolumeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseReleaseEvent(event);
  // The release position is applied once more before dragging_ is cleared, so the last moved comes
  // before released.
  moveTo(valueAt(event->position().x()));
  dragging_ = false;
  update();
  Q_EMIT released();
}

void VolumeSlider::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    // One key step is 0.05, so twenty presses cross the whole range.
    case Qt::Key_Down: moveTo(value_ - kKeyStep); break;
    case Qt::Key_Right:
    case Qt::Key_Up: moveTo(value_ + kKeyStep); break;
    case Qt::Key_Home: moveTo(0); break;
    case Qt::Key_End: moveTo(1); break;
    // QWidget's handler ignores the key, so it travels on to the parent.
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace trevalin
