/*
 * Loads asset pictures through the services' asset port, keeping them in the process-wide
 * QPixmapCache, and shows one in a fixed-size view. PictureView fits the picture into the view
 * with its aspect ratio kept, centres it, then scales it about the view's centre by scale_ and
 * fades it by opacity_. The picture's last painted area, kept in updatedRect_, lets setScale
 * repaint only that area and only after a device-pixel change. For scales up to 1 a copy already
 * at device resolution is kept in fitted_.
 */
#include "app/widgets/picture_view.h"

#include <QPainter>
#include <QPixmapCache>
#include <cmath>

#include "app/services/service_ports.h"

namespace trevalin {

QPixmap loadPicture(std::string_view assetPath) {
  const QString key = QStringLiteral("picture|") + QString::fromUtf8(assetPath.data(), static_cast<int>(assetPath.size()));
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  const auto& assets = Services::ports().assets;
  // With no asset port, no file, or a failed load the result is a null pixmap and nothing is
  // cached, so a later call tries again; the view then paints nothing.
  if (!assets) return {};
  const std::string file = assets->filePath(std::string(assetPath));
  if (file.empty() || !pixmap.load(QString::fromStdString(file))) return {};
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

PictureView::PictureView(std::string_view assetPath, const QSizeF& box, QWidget* parent)
    : QWidget(parent), box_(box) {
  // The box is rounded up: 40.5 × 20.2 gives a 41 × 21 widget.
  setFixedSize(QSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height()))));
  setPicture(assetPath);
}

void PictureView::setPicture(std::string_view assetPath) {
  path_ = QString::fromUtf8(assetPath.data(), static_cast<int>(assetPath.size()));
  pixmap_ = loadPicture(assetPath);
  update();
}

void PictureView::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  // Only where the picture was or now is, and only once the change adds up to a device pixel:
  // a breathing picture repaints no more than itself, and not on every tick of its clock.
  const QRectF now = drawnRect();
  const qreal ratio = devicePixelRatioF();
  // Sizes are compared rounded to device pixels: at ratio 2, widths 100.0 and 100.2 both become
  // 200, so nothing repaints. updatedRect_ is left as it was, so small steps add up until they
  // reach a pixel.
  if ((now.size() * ratio).toSize() == (updatedRect_.size() * ratio).toSize()) return;
  // The 1 px margin takes in antialiased edges.
  update(updatedRect_.united(now).toAlignedRect().adjusted(-1, -1, 1, 1));
  updatedRect_ = now;
}

QRectF PictureView::drawnRect() const {
  const QRectF fitted = fittedRect();
  const QPointF centre(width() / 2.0, height() / 2.0);
  // Scales about the view's centre: a fitted left edge at 10 in a 100-wide view, scale 0.5, moves
  // to 50 + (10 − 50) × 0.5 = 30.
  return QRectF(centre + (fitted.topLeft() - centre) * scale_, fitted.size() * scale_);
}

void PictureView::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

QRectF PictureView::fittedRect() const {
  if (pixmap_.isNull()) return {};
  QSizeF picture = pixmap_.deviceIndependentSize();
  // A 200 × 100 picture in a 50 × 50 view becomes 50 × 25, set 12.5 down from the top.
  picture.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
  return QRectF((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture.width(), picture.height());
}

const QPixmap& PictureView::fittedPixmap() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (fittedRect().size() * ratio).toSize();
  // The copy is rebuilt when the device size, the ratio or the source pixmap changes; setPicture
  // gives a pixmap with another cacheKey.
  if (fitted_.size() != pixels || fitted_.devicePixelRatio() != ratio || fittedFrom_ != pixmap_.cacheKey()) {
    fitted_ = pixmap_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted_.setDevicePixelRatio(ratio);
    fittedFrom_ = pixmap_.cacheKey();
  }
  return fitted_;
}

void PictureView::paintEvent(QPaintEvent*) {
  if (pixmap_.isNull()) return;
  // Records what this paint covers, for setScale to compare against.
  updatedRect_ = drawnRect();
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(opacity_);
  p.translate(QPointF(width() / 2.0, height() / 2.0));
  p.scale(scale_, scale_);
  // Translate, scale, translate back: the same scaling about the centre that drawnRect computes.
  p.translate(-QPointF(width() / 2.0, height() / 2.0));
  // Shrinking starts from the picture at the view's own size; growing from the source, so a
  // large scale stays sharp.
  const QPixmap& source = scale_ <= 1 ? fittedPixmap() : pixmap_;
  p.drawPixmap(fittedRect(), source, QRectF(source.rect()));
}

}  // namespace trevalin
