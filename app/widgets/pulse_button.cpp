/*
 * Runs a looping 0-to-1 animation over kCycleMs and turns each value into a drawing scale with
 * heartbeatScale and pulseScale. Whenever that scale is not 1, the button is painted scaled about
 * its centre.
 */
#include "app/widgets/pulse_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>

#include "app/workspace/guidance_looks.h"

namespace trevalin {

PulseButton::PulseButton(QWidget* parent) : QToolButton(parent) {
  pulse_.setStartValue(0.0);
  pulse_.setEndValue(1.0);
  pulse_.setDuration(kCycleMs);
  // A loop count of -1 repeats the animation until setPulsing(false) stops it.
  pulse_.setLoopCount(-1);
  connect(&pulse_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { showBeatAt(value.toDouble()); });
}

void PulseButton::setPulsing(bool pulsing) {
  // Asking for the state already in force does nothing, so a running cycle is not restarted.
  if (pulsing == this->pulsing()) return;
  if (pulsing) {
    pulse_.start();
  } else {
    pulse_.stop();
    // Setting the scale back to exactly 1 sends paintEvent down the plain base path.
    scale_ = 1;
    update();
  }
}

void PulseButton::showBeatAt(double t) {
  scale_ = pulseScale(heartbeatScale(t));
  update();
}

void PulseButton::paintEvent(QPaintEvent* event) {
  if (scale_ == 1) return QToolButton::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF centre = QRectF(rect()).center();
  // Translating to the centre, scaling, then translating back scales the button about its centre.
  p.translate(centre);
  p.scale(scale_, scale_);
  p.translate(-centre);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p, this);
}

}  // namespace trevalin
