/*
 * Keeps one painted background pixmap per view, with QPixmapCache as a second, shared level. A
 * call reuses its own pixmap while the full key is unchanged, otherwise looks in the shared cache,
 * and only then paints.
 */
#include "app/widgets/background_cache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <atomic>
#include <cmath>

namespace trevalin {
namespace {

std::atomic<std::uint64_t> g_paintCount{0};

}  // namespace

void BackgroundCache::draw(QPainter& painter, const QString& key, const QSize& size, const Paint& paint) {
  if (size.isEmpty()) return;
  const QPaintDevice* device = painter.device();
  const double ratio = device ? device->devicePixelRatio() : 1.0;
  // For example, key "tortuga" at 120x40 on a ratio-2 screen becomes "tortuga|120x40@2".
  const QString fullKey = QStringLiteral("%1|%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(ratio);
  if (fullKey != key_ || pixmap_.isNull()) {
    key_ = fullKey;
    if (!QPixmapCache::find(fullKey, &pixmap_)) {
      // Device size is rounded up: a width of 101 at ratio 1.5 gives 152 pixels.
      QPixmap pixmap(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
      pixmap.setDevicePixelRatio(ratio);
      pixmap.fill(Qt::transparent);
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      paint(p);
      p.end();
      ++g_paintCount;
      QPixmapCache::insert(fullKey, pixmap);
      pixmap_ = pixmap;
    }
  }
  painter.drawPixmap(QPointF(0, 0), pixmap_);
}

void BackgroundCache::clear() {
  key_.clear();
  pixmap_ = QPixmap();
}

std::uint64_t BackgroundCache::paintCount() { return g_paintCount.load(); }

}  // namespace trevalin
