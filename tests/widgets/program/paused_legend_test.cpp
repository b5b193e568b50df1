// The pause legend over the workspace box: its text keeps the legend's 10 px of padding on the
// right too, under the application's own font (whose letter spacing the legend must not take).
#include <gtest/gtest.h>

#include <QApplication>

#include "app/theme.h"
#include "app/widgets/program/workspace_box.h"
#include "tests/widgets/pixel_probes.h"

namespace trevalin::testing {
namespace {

TEST(PausedLegend, TheTextEndsTenPixelsBeforeTheRightEdge) {
  const QFont before = QApplication::font();
  QApplication::setFont(buildTheme().bodyText.font());  // as the game sets it
  PausedLegend legend;
  legend.resize(legend.sizeHint());
  const QImage image = renderWidget(legend);
  QApplication::setFont(before);

  // The text's dark brown ink, and the amber edge on the middle row.
  int inkRight = -1, edgeRight = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 200 && c.red() < 0x90 && c.green() < 0x70 && c.blue() < 0x30) inkRight = x;
    }
    const QColor mid = image.pixelColor(x, image.height() / 2 - 1);
    if (mid.alpha() > 200 && mid.red() > 0xE0 && mid.green() > 0x90 && mid.green() < 0xC8 && mid.blue() < 0x80) edgeRight = x;
  }
  ASSERT_GE(inkRight, 0);
  ASSERT_GT(edgeRight, inkRight);
  EXPECT_GE(edgeRight - inkRight, 8) << "the text runs into the right edge";
  EXPECT_LE(edgeRight - inkRight, 14);
}

}  // namespace
}  // namespace trevalin::testing
