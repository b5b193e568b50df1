// A faded tile (a locked node) is the whole tile, face and symbol together, at the opacity: over
// white every pixel is the full tile's pixel mixed with white, the symbol included.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "app/widgets/isometric_level_node.h"
#include "app/widgets/pictograms.h"

namespace trevalin {
namespace {

QImage drawnOverWhite(double opacity) {
  QWidget page;
  page.setAutoFillBackground(true);
  QPalette palette = page.palette();
  palette.setColor(QPalette::Window, Qt::white);
  page.setPalette(palette);
  page.resize(100, 100);
  auto* tile = new IsometricLevelNode(QColor(0xFFBDBDBD), QColor(0xFF8E8E8E), pictograms::lock(), QColor(0xFF616161),
                                      std::nullopt, 72, {}, &page);
  tile->setGeometry(10, 10, 80, 80);
  tile->setOpacity(opacity);
  return page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(IsometricLevelNode, AFadedTileIsTheWholeTileMixedWithWhatLiesBelow) {
  const QImage full = drawnOverWhite(1);
  const QImage faded = drawnOverWhite(0.55);
  ASSERT_EQ(full.size(), faded.size());
  int inked = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      const QColor a = full.pixelColor(x, y);
      const QColor b = faded.pixelColor(x, y);
      if (a != QColor(Qt::white)) ++inked;
      const auto mixed = [](int channel) { return static_cast<int>(255 * 0.45 + channel * 0.55); };
      ASSERT_NEAR(b.red(), mixed(a.red()), 3) << x << "," << y;
      ASSERT_NEAR(b.green(), mixed(a.green()), 3) << x << "," << y;
      ASSERT_NEAR(b.blue(), mixed(a.blue()), 3) << x << "," << y;
    }
  EXPECT_GT(inked, 1000) << "the tile drew nothing";
}

}  // namespace
}  // namespace trevalin
