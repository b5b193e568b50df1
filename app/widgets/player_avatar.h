// The round avatar of a player: the account photo, or the catalogue entry's emoji on a
// two-tone pixel disc whose darker shade shows as a crescent along the bottom.
//
// The view is size × size. Selected, it draws a gold ring 3 wide along its edge and its content
// shrinks to size − 6, right inside the ring; the emoji keeps half the full size either way.
// A photo address (the signed-in account's picture, so never while nobody signs in) is fetched
// through the HTTP port and drawn over the content, clipped to a circle; until it arrives, and
// when it cannot be fetched or decoded, the painted disc shows. Only https: addresses are
// fetched, and a fetched photo is kept for the rest of the run.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "app/data/avatars.h"
#include "app/widgets/background_cache.h"

namespace trevalin {

// The painter of the avatar disc. (No leading underscore: before a capital letter it is
// reserved in C++.)
struct AvatarPainter {
  static constexpr double kCrescentHeight = 3;
  static constexpr double kTexelSize = 5;

  QColor color;
  QColor secondColor;

  // Fills the oval of `size` with the dark shade, then the oval 3 shorter with the texture.
  void paint(QPainter& painter, const QSizeF& size) const;
  bool shouldRepaint(const AvatarPainter& old) const;
};

class PlayerAvatarCircle : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRingWidth = 3;
  static constexpr QRgb kRingColor = 0xFFE8B900;

  PlayerAvatarCircle(const PlayerAvatar& avatar, std::optional<std::string> photoUrl, double size, bool selected,
                     QWidget* parent = nullptr);

  // Side of the content (disc or photo) for a view of `size`.
  static double contentSide(double size, bool selected);
  // Pixel size of the emoji for a view of `size`.
  static double emojiSize(double size) { return size * 0.5; }

  const PlayerAvatar& avatar() const { return *avatar_; }
  const std::optional<std::string>& photoUrl() const { return photoUrl_; }
  double side() const { return size_; }
  bool selected() const { return selected_; }
  const AvatarPainter& avatarPainter() const { return painter_; }
  // Whether the content is the photo (it has arrived and decoded).
  bool showsPhoto() const { return !photo_.isNull(); }

  void setAvatar(const PlayerAvatar& avatar, std::optional<std::string> photoUrl);
  void setSelected(bool selected);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Paints the disc and its emoji in `rect`.
  void _emojiAvatar(QPainter& painter, const QRectF& rect) const;
  // Paints the photo covering `rect`, clipped to its circle.
  void paintPhoto(QPainter& painter, const QRectF& rect) const;
  // Asks for the photo of `photoUrl_`, unless it is already at hand.
  void fetchPhoto();

  const PlayerAvatar* avatar_;
  std::optional<std::string> photoUrl_;
  double size_;
  bool selected_;
  AvatarPainter painter_;
  QPixmap photo_;
  // Counts requests, so a late answer for an address no longer shown is dropped.
  int photoRequest_ = 0;
};

}  // namespace trevalin
