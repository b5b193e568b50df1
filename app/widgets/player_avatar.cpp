/*
 * Draws a player's round avatar and loads its photo. AvatarPainter paints a dark full ellipse,
 * then a two-tone textured ellipse 3 shorter over it. PlayerAvatarCircle holds a pointer to the
 * catalogue entry, the optional photo address and a painter. Construction and each change of
 * address call fetchPhoto, which clears the photo, tries QPixmapCache, then asks the HTTP port and
 * keeps only the answer to its latest request. paintEvent draws the ring when selected, then the
 * photo if one is held, else the disc with its emoji.
 */
#include "app/widgets/player_avatar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPointer>
#include <chrono>
#include <memory>

#include "app/widgets/tap_gesture.h"
#include "app/platform/http_client.h"
#include "app/services/service_ports.h"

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
  // The view is fixed at size × size, rounded to whole pixels.
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  // A tap reported by the watcher is re-emitted as clicked.
  new TapWatcher(this, [this] { Q_EMIT clicked(); });
  fetchPhoto();
}

namespace {
constexpr std::chrono::seconds kPhotoTimeout{10};
QString photoCacheKey(const std::string& url) { return QStringLiteral("avatarPhoto|") + QString::fromStdString(url); }
}  // namespace

void PlayerAvatarCircle::fetchPhoto() {
  // The counter is bumped before any early return, so an answer still in flight for an earlier
  // address is always ignored.
  ++photoRequest_;
  // The photo is cleared so the disc shows until the new photo arrives.
  photo_ = QPixmap();
  // rfind with position 0 tests for the prefix; with no address, or any other scheme, only the
  // disc is shown.
  if (!photoUrl_ || photoUrl_->rfind("https://", 0) != 0) return;
  // A cache hit fills photo_ at once, and no request is made.
  if (QPixmapCache::find(photoCacheKey(*photoUrl_), &photo_)) return;
  const std::shared_ptr<platform::HttpClient> http = Services::ports().http;
  if (!http) return;
  // The QPointer turns null if the view is destroyed before the answer arrives, and the callback
  // then does nothing.
  QPointer<PlayerAvatarCircle> self(this);
  const int request = photoRequest_;
  // The address and request number are copied because photoUrl_ and photoRequest_ may change
  // before the answer comes.
  const std::string url = *photoUrl_;
  http->get(url, kPhotoTimeout, [self, request, url](platform::HttpResponse response) {
    if (!self || self->photoRequest_ != request) return;
    // A cut body cannot be a whole picture; any failure leaves the disc.
    if (!response.ok || response.status != 200 || response.truncated) return;
    QPixmap photo;
    if (!photo.loadFromData(reinterpret_cast<const uchar*>(response.body.data()),
                            static_cast<uint>(response.body.size())))
      return;
    // The photo is cached under the captured address, the one that was asked for.
    QPixmapCache::insert(photoCacheKey(url), photo);
    self->photo_ = photo;
    self->update();
  });
}

double PlayerAvatarCircle::contentSide(double size, bool selected) {
  // For size 48, selected gives 48 − 6 = 42.
  return selected ? size - 2 * kRingWidth : size;
}

QSize PlayerAvatarCircle::sizeHint() const { return QSizeF(size_, size_).toSize(); }

void PlayerAvatarCircle::setAvatar(const PlayerAvatar& avatar, std::optional<std::string> photoUrl) {
  avatar_ = &avatar;
  const bool newPhoto = photoUrl != photoUrl_;
  photoUrl_ = std::move(photoUrl);
  if (newPhoto) fetchPhoto();
  const AvatarPainter next{QColor::fromRgba(avatar.color), QColor::fromRgba(avatar.secondColor)};
  // Only the colours decide; update still runs because the emoji or photo may have changed.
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
  // For size 48, selected, the side is 42 and the inset is 3, so the content starts right inside
  // the ring.
  const double inset = (size_ - side) / 2;
  if (selected_) {
    QPen ring(QColor::fromRgba(kRingColor), kRingWidth);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    const double half = kRingWidth / 2;
    // The pen is centred on the ellipse, so insetting it by half the width keeps the 3-wide stroke
    // between 0 and 3 from each edge.
    p.drawEllipse(QRectF(half, half, size_ - kRingWidth, size_ - kRingWidth));
  }
  const QRectF content(inset, inset, side, side);
  if (showsPhoto()) paintPhoto(p, content);
  else _emojiAvatar(p, content);
}

void PlayerAvatarCircle::paintPhoto(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(rect);
  painter.setClipPath(circle);
  // Covering the content, centred: a photo that is not square loses its edges, not its shape.
  QSizeF drawn = photo_.deviceIndependentSize();
  // For example, a 200×100 photo in a 42×42 rect becomes 84×42 and is centred, so 21 is cut off
  // each side and the clip keeps the circle.
  drawn.scale(rect.size(), Qt::KeepAspectRatioByExpanding);
  painter.drawPixmap(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo_,
                     QRectF(QPointF(0, 0), photo_.size()));
  painter.restore();
}

void PlayerAvatarCircle::_emojiAvatar(QPainter& painter, const QRectF& rect) const {
  painter.save();
  // The painter works at the origin, so the rect is translated in first.
  painter.translate(rect.topLeft());
  painter_.paint(painter, rect.size());
  // emojiSize takes the full view size, not the content side, so the emoji keeps its size whether
  // selected or not.
  painter.setFont(makeFont(kEmojiFamily, 400, emojiSize(size_)));
  painter.setPen(Qt::black);
  // The emoji bytes are decoded as UTF-8 with an explicit length.
  painter.drawText(QRectF(QPointF(0, 0), rect.size()), Qt::AlignCenter, QString::fromUtf8(avatar_->emoji.data(),
                                                                                           static_cast<qsizetype>(avatar_->emoji.size())));
  painter.restore();
}

}  // namespace trevalin
