// The isometric level tile of the home path: a textured block seen from above, with a symbol
// (an icon in a colour, or an emoji) on its top face.
//
//            __          top face: a diamond whose upper corner is cut flat at y = a and
//        ___/  \___      steps up to y = 0; left and right faces below it; the outline
//       <   top    >     colour shows around and between them, and a small notch at the
//       |\        /|     bottom corner.
//       | \      / |
//        \_\_/\_/_/
//
// The painted tile is cached by its three colours, size and pixel ratio; the symbol is
// drawn over it on each paint.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QString>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "app/widgets/background_cache.h"

namespace trevalin {

// The four outlines of a tile of `size`.
struct IsometricTilePaths {
  QPainterPath top, left, right, silhouette;
};
IsometricTilePaths isometricTilePaths(const QSizeF& size);

// The drawing of a tile. (No leading underscore: before a capital letter it is reserved in C++.)
struct IsometricNodePainter {
  static constexpr double kTexelSize = 6;

  QColor topColor;
  QColor outlineColor;
  std::optional<QColor> secondColor;  // present: the faces mix two colours

  void paint(QPainter& painter, const QSizeF& size) const;
  bool shouldRepaint(const IsometricNodePainter& old) const;
  QString cacheKey() const;
};

class IsometricLevelNode : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kIconSize = 23.04;
  static constexpr double kEmojiSize = 24.48;

  // `icon` is tinted with `iconColor`; a non-empty `emoji` is shown instead of it.
  IsometricLevelNode(const QColor& topColor, const QColor& outlineColor, const QIcon& icon, const QColor& iconColor,
                     std::optional<QColor> secondColor = std::nullopt, double size = 72, const QString& emoji = {},
                     QWidget* parent = nullptr);

  const IsometricNodePainter& tilePainter() const { return painter_; }
  const QString& emoji() const { return emoji_; }
  const QColor& iconColor() const { return iconColor_; }
  double tileSize() const { return size_; }

  // The rectangle the symbol is drawn in: centred, 30 % of the free height from the top.
  QRectF symbolRect() const;

  // The whole tile (face and symbol together) drawn at `opacity`, as a locked node shows. The
  // faded tile is drawn once into a picture and that picture is drawn at the opacity, so a
  // tile the home's wave moves costs one picture copy rather than an offscreen render.
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintSymbol(QPainter& painter) const;

  IsometricNodePainter painter_;
  QIcon icon_;
  QColor iconColor_;
  double size_;
  QString emoji_;
  BackgroundCache background_;
  double opacity_ = 1;
  QPixmap faded_;  // face and symbol at full strength, for a tile drawn below it
};

}  // namespace trevalin
