// A painted background kept as a pixmap and drawn again until what it depends on changes.
//
// Each view holds one cache; the pixmap is also shared through QPixmapCache under the same
// key, so views of the same look and size (two "tortuga" blocks of one width) paint it once.
// The key must name every drawn value; the size and device pixel ratio are added here.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

namespace trevalin {

class BackgroundCache {
 public:
  using Paint = std::function<void(QPainter&)>;

  // Draws the background at (0, 0), painting it with `paint` first when no pixmap of this
  // key, size and pixel ratio is at hand.
  void draw(QPainter& painter, const QString& key, const QSize& size, const Paint& paint);
  void clear();

  // How many backgrounds were painted (not drawn from a cache) in this process: lets tests
  // and benchmarks see the cache at work.
  static std::uint64_t paintCount();

 private:
  QString key_;
  QPixmap pixmap_;
};

}  // namespace trevalin
