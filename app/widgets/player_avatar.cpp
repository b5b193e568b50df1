#include "app/widgets/player_avatar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/theme.h"
#include "app/widgets/pixel_texture.h"

namespace trevalin {

void AvatarPainter::paint(QPainter& painter, const QSizeF& size) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath whole;
  whole.addEllipse(QRectF(QPointF(0, 0), size));
  painter.fillPath(whole, darkenColor(color));
  const QSizeF face(size.width(), size.height() - kCrescentHeight);
  QPainterPath top;
  top.addEllipse(QRectF(QPointF(0, 0), face));
  paintTwoTonePixelTexture(painter, top, face, color, secondColor, kTexelSize);
  painter.restore();
}

bool AvatarPainter::shouldRepaint(const AvatarPainter& old) const {
  return color != old.color || secondColor != old.secondColor;
}

PlayerAvatarCircle::PlayerAvatarCircle(const PlayerAvatar& avatar, std::optional<std::string> photoUrl, double size,
                                       bool selected, QWidget* parent)
    : QWidget(parent), avatar_(&avatar), photoUrl_(std::move(photoUrl)), size_(size), selected_(selected),
      painter_{QColor::fromRgba(avatar.color), QColor::fromRgba(avatar.secondColor)} {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

double PlayerAvatarCircle::contentSide(double size, bool selected) {
  return selected ? size - 2 * kRingWidth : size;
}

QSize PlayerAvatarCircle::sizeHint() const { return QSizeF(size_, size_).toSize(); }

void PlayerAvatarCircle::setAvatar(const PlayerAvatar& avatar, std::optional<std::string> photoUrl) {
  avatar_ = &avatar;
  photoUrl_ = std::move(photoUrl);
  const AvatarPainter next{QColor::fromRgba(avatar.color), QColor::fromRgba(avatar.secondColor)};
  if (next.shouldRepaint(painter_)) painter_ = next;
  update();
}

void PlayerAvatarCircle::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void PlayerAvatarCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = contentSide(size_, selected_);
  const double inset = (size_ - side) / 2;
  if (selected_) {
    QPen ring(QColor::fromRgba(kRingColor), kRingWidth);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    const double half = kRingWidth / 2;
    p.drawEllipse(QRectF(half, half, size_ - kRingWidth, size_ - kRingWidth));
  }
  _emojiAvatar(p, QRectF(inset, inset, side, side));
}

void PlayerAvatarCircle::_emojiAvatar(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.translate(rect.topLeft());
  painter_.paint(painter, rect.size());
  painter.setFont(makeFont(kEmojiFamily, 400, emojiSize(size_)));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(QPointF(0, 0), rect.size()), Qt::AlignCenter, QString::fromUtf8(avatar_->emoji.data(),
                                                                                           static_cast<qsizetype>(avatar_->emoji.size())));
  painter.restore();
}

void PlayerAvatarCircle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

}  // namespace trevalin
