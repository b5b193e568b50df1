/*
 * Checks the block label widget. Its size hint is its text's font metrics rounded up, it paints
 * the text in the style's colour, and it grows when the text lengthens. Shadows add a dark outline
 * around the text without changing the size hint.
 */
#include "app/widgets/program/block_label.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include "app/widgets/fonts.h"
#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

using testing::renderWidget;

// Columns of the middle row that hold a colour close to `target`.
int countColour(const QImage& image, QRgb target, int tolerance) {
  // Counts every fully opaque pixel of the whole image whose red, green and blue each lie within
  // `tolerance` of `target`; the target's alpha is not looked at.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 255 && std::abs(c.red() - qRed(target)) <= tolerance &&
          std::abs(c.green() - qGreen(target)) <= tolerance && std::abs(c.blue() - qBlue(target)) <= tolerance)
        ++n;
    }
  return n;
}

TEST(BlockLabelView, IsAsLargeAsItsTextAndDrawsItInTheStyleColour) {
  // Registers the app's fonts before the style's font is measured.
  registerFonts(nullptr);
  const TextStyle style = blockTextStyle("salida");
  BlockLabel label("print(\"Hola\")", style);
  const QFontMetricsF metrics(style.font());
  // Width and height are the text advance and the line height, each rounded up to whole pixels.
  EXPECT_EQ(label.sizeHint().width(), static_cast<int>(std::ceil(metrics.horizontalAdvance("print(\"Hola\")"))));
  EXPECT_EQ(label.sizeHint().height(), static_cast<int>(std::ceil(metrics.height())));
  const QImage image = renderWidget(label);
  EXPECT_GT(countColour(image, 0xFF3C2E00, 8), 20);

  const QSize before = label.sizeHint();
  label.setText("print(\"Hola mundo\")");
  EXPECT_GT(label.sizeHint().width(), before.width());
}

TEST(BlockLabelView, ShadowsOutlineTheTextWithoutChangingItsSize) {
  BlockLabel label("XP", TextStyle{kInterfaceFamily, 800, 24, Qt::white});
  const QSize plain = label.sizeHint();
  const QImage withoutShadows = renderWidget(label);
  label.setShadows(pixelTextOutline(2));
  EXPECT_EQ(label.sizeHint(), plain);
  const QImage withShadows = renderWidget(label);
  // The plain white text has no near-black pixels, so black pixels counted after setShadows come
  // from the outline. More than 20 white pixels show the text itself still shows.
  EXPECT_EQ(countColour(withoutShadows, 0xFF000000, 30), 0);
  EXPECT_GT(countColour(withShadows, 0xFF000000, 30), 30);
  EXPECT_GT(countColour(withShadows, 0xFFFFFFFF, 30), 20);
}

}  // namespace
}  // namespace trevalin
