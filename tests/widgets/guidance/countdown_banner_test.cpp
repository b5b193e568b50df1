// The countdown banner as drawn: the time takes the colour of its state (white for a
// challenge's own boss, the secret zone's pink, yellow once time runs low), read from pixels.
#include <gtest/gtest.h>

#include "app/widgets/fonts.h"
#include "app/widgets/guidance/guidance_widgets.h"
#include "app/widgets/outlined_label.h"
#include "tests/widgets/pixel_probes.h"
#include "tests/screens/shell_fixture.h"
#include "tests/widgets/shots.h"

namespace trevalin::testing {
namespace {

// How many pixels of the banner's time are drawn exactly in `rgba`.
int timePixelsOf(CountdownBanner& banner, QRgb rgba) {
  const QImage image = renderWidget(banner);
  const auto* time = banner.findChild<OutlinedLabel*>("bossTime");
  const QRect area(time->mapTo(&banner, QPoint(0, 0)), time->size());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == rgba) ++count;
  return count;
}

TEST(CountdownBannerPixels, TheTimeIsDrawnInTheColourOfItsState) {
  // The game's own faces, whose strokes are wide enough to show the colour solid.
  SourceAssetBundle assets;
  registerFonts(&assets);
  constexpr QRgb kWhite = 0xFFFFFFFF, kPink = 0xFFFF2BD6, kYellow = 0xFFFFFF00;
  const struct {
    bool ownBoss;
    std::int64_t limit, left;
    QRgb drawn;
  } cases[] = {
      {true, 40, 40, kWhite},  {true, 40, 9, kYellow},    // a challenge's own boss
      {false, 90, 90, kPink},  {false, 90, 22, kYellow},  // the secret zone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ownBoss << " " << c.left);
    CountdownBanner banner(BossInfo{"Jefe", "🗿", "Rápido.", c.limit}, c.ownBoss);
    banner.resize(480, banner.sizeHint().height());
    banner.setSecondsLeft(c.left);
    saveShotIfAsked(&banner, (std::string("countdown_") + (c.ownBoss ? "boss_" : "zone_") + std::to_string(c.left)).c_str());
    for (const QRgb colour : {kWhite, kPink, kYellow}) {
      const int pixels = timePixelsOf(banner, colour);
      if (colour == c.drawn) {
        EXPECT_GT(pixels, 8) << std::hex << colour;
      } else {
        EXPECT_EQ(pixels, 0) << std::hex << colour;
      }
    }
  }
}

}  // namespace
}  // namespace trevalin::testing
