// A packaged picture fitted into a box, keeping its aspect ratio, optionally scaled about its
// centre (the splash logo breathes, chests grow) and drawn at an opacity.
//
// Pictures are read through the services' asset port by their asset path
// ("assets/images/cofre_cerrado_niveles.png") and kept in QPixmapCache; a picture that cannot
// be found or decoded draws nothing. The view keeps the picture resampled to its own size, so
// an animated scale (at most 1) costs a small resample per frame instead of a large one.
#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QWidget>
#include <string_view>

namespace trevalin {

// The decoded picture, or a null pixmap when it is missing.
QPixmap loadPicture(std::string_view assetPath);

class PictureView : public QWidget {
  Q_OBJECT
 public:
  // The view is `box` large; the picture is fitted inside it.
  PictureView(std::string_view assetPath, const QSizeF& box, QWidget* parent = nullptr);

  const QString& assetPath() const { return path_; }
  bool hasPicture() const { return !pixmap_.isNull(); }
  void setPicture(std::string_view assetPath);
  void setScale(double scale);
  double scale() const { return scale_; }
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }
  // The rectangle the picture is drawn in at scale 1.
  QRectF fittedRect() const;
  // The rectangle the picture covers at the current scale.
  QRectF drawnRect() const;

  QSize sizeHint() const override { return box_.toSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The picture at the fitted rectangle's device pixels, made again when either changes.
  const QPixmap& fittedPixmap();

  QString path_;
  QPixmap pixmap_;
  QPixmap fitted_;
  qint64 fittedFrom_ = 0;
  // Where the picture was when it was last painted or asked to be.
  QRectF updatedRect_;
  QSizeF box_;
  double scale_ = 1;
  double opacity_ = 1;
};

}  // namespace trevalin
