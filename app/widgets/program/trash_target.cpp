/*
 * Draws the trash box and eases its highlight. Setting the dynamic property "hovering" runs
 * event(), which moves lit_ towards 0 or 1. It animates when the widget is shown and jumps at once
 * when it is hidden. paintEvent derives the border width, the fill and the bin colour from lit_ by
 * linear mixing.
 */
#include "app/widgets/program/trash_target.h"

#include <QDynamicPropertyChangeEvent>
#include <QPainter>
#include <QPainterPath>

namespace trevalin {
namespace {

const QColor kRed(0xFFFF4B4B);
constexpr double kCorner = 16;

// Straight interpolation of every channel, alpha included. For example, t = 0 gives a, t = 1 gives
// b, and t = 0.5 gives the midpoint of each channel.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

TrashTarget::TrashTarget(QWidget* parent) : QWidget(parent) {
  setObjectName("trashTarget");
  // Set before anything reads it, so hovering() starts false and lit_ starts at rest.
  setProperty("hovering", false);
  setAccessibleName("Papelera");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  animation_.setDuration(kAnimationMs);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    lit_ = value.toDouble();
    update();
  });
}

QSize TrashTarget::sizeHint() const { return QSize(64, kHeight); }

bool TrashTarget::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "hovering") {
    const double target = hovering() ? 1.0 : 0.0;
    // Stops any easing under way. The new one starts from the current lit_, so reversing mid-fade
    // carries on from where the light stands instead of jumping.
    animation_.stop();
    // A hidden widget cannot show an animation, so it takes the final value and is right when it
    // next appears.
    if (!isVisible()) {
      lit_ = target;
    } else if (lit_ != target) {
      animation_.setStartValue(lit_);
      animation_.setEndValue(target);
      animation_.start();
    }
    update();
  }
  return QWidget::event(event);
}

void TrashTarget::paintBin(QPainter& p, const QRectF& box, const QColor& color) {
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / 24.0, box.height() / 24.0);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Lid with its handle, then the can with three slots cut out.
  p.drawRoundedRect(QRectF(4, 5, 16, 2.2), 1, 1);
  p.drawRoundedRect(QRectF(9, 3, 6, 2.6), 1, 1);
  QPainterPath can;
  can.moveTo(6, 8.5);
  can.lineTo(18, 8.5);
  can.lineTo(16.8, 20.2);
  can.quadTo(16.6, 21.5, 15.3, 21.5);
  can.lineTo(8.7, 21.5);
  can.quadTo(7.4, 21.5, 7.2, 20.2);
  can.closeSubpath();
  QPainterPath slots;
  for (double x : {9.3, 11.4, 13.5}) slots.addRoundedRect(QRectF(x, 10.8, 1.2, 8.4), 0.6, 0.6);
  // Subtracting the slots cuts three holes through the can, so the box's fill shows through them.
  p.drawPath(can.subtracted(slots));
  p.restore();
}

void TrashTarget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Grows from 1.5 at rest to 2 when lit. The rectangle is inset by half this width so the stroke
  // stays inside the widget.
  const double border = 1.5 + 0.5 * lit_;
  QColor restFill = kRed;
  restFill.setAlphaF(0.15f);
  p.setPen(QPen(kRed, border));
  p.setBrush(mix(restFill, kRed, lit_));
  p.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), kCorner, kCorner);
  // Centred. With a height of 54 and an icon of 26, the icon's top sits at y = 14.
  const QRectF icon((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
  paintBin(p, icon, mix(kRed, Qt::white, lit_));
}

}  // namespace trevalin
