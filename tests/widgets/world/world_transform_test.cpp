/*
 * Tests WorldTransform, which maps world units onto a canvas. It places the world origin at the
 * canvas centre and scales the 320-unit square so it fits the shorter side, with y growing
 * upwards. toWorld inverts toCanvas, and a size with no area gives an invalid transform with scale
 * 0.
 */
#include "app/widgets/world/world_transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace trevalin {
namespace {

// For 400x300 the scale is 300/320 and the origin is (200, 150), so (160, 160) maps to (200 + 150,
// 150 - 150) = (350, 0).
TEST(WorldTransform, PutsTheOriginAtTheCentreAndFitsTheSquareIntoTheShorterSide) {
  const struct {
    double w, h, x, y, cx, cy;
  } cases[] = {
      {400, 300, 160, 160, 350, 0},     // scale 300/320, origin at (200, 150)
      {400, 300, 0, 0, 200, 150},
      {400, 300, -160, -160, 50, 300},  // y grows upwards
      {320, 320, 10, 20, 170, 140},     // scale 1
      {200, 640, 160, 0, 200, 320},     // the width is the shorter side
      {400, 300, 320, 0, 500, 150},     // outside the square: not clipped
  };
  for (const auto& c : cases) {
    const WorldTransform to(c.w, c.h);
    const CanvasPoint p = to.toCanvas(c.x, c.y);
    EXPECT_DOUBLE_EQ(p.x, c.cx) << c.w << "x" << c.h << " (" << c.x << ", " << c.y << ")";
    EXPECT_DOUBLE_EQ(p.y, c.cy) << c.w << "x" << c.h << " (" << c.x << ", " << c.y << ")";
  }
}

// A round trip through toWorld and toCanvas holds within 1e-9 even for tiny, lopsided sizes and
// for points far outside the square.
TEST(WorldTransform, ToWorldIsTheInverseOfToCanvasBothWays) {
  const double sizes[][2] = {{400, 300}, {320, 320}, {130, 517}, {1, 1}, {0.5, 999}};
  const double points[][2] = {{0, 0}, {160, -160}, {-37.25, 12.5}, {1000, -2000}, {1e-9, 3}};
  for (const auto& s : sizes) {
    const WorldTransform to(s[0], s[1]);
    for (const auto& pt : points) {
      const CanvasPoint c = to.toCanvas(pt[0], pt[1]);
      const CanvasPoint back = to.toWorld(c.x, c.y);
      EXPECT_NEAR(back.x, pt[0], 1e-9) << s[0] << "x" << s[1];
      EXPECT_NEAR(back.y, pt[1], 1e-9) << s[0] << "x" << s[1];
      const CanvasPoint again = to.toCanvas(back.x, back.y);
      EXPECT_NEAR(again.x, c.x, 1e-9);
      EXPECT_NEAR(again.y, c.y, 1e-9);
    }
  }
}

TEST(WorldTransform, MapsPointerPositionsBackToWorldUnits) {
  const WorldTransform to(400, 200);
  // For 400x200 the shorter side is 200, so the scale is 200/320 = 0.625.
  EXPECT_DOUBLE_EQ(to.scale(), 0.625);
  EXPECT_EQ(to.toWorld(200, 100), (CanvasPoint{0, 0}));
  EXPECT_EQ(to.toWorld(0, 0), (CanvasPoint{-320, 160}));
  EXPECT_EQ(to.toWorld(400, 200), (CanvasPoint{320, -160}));
}

// Zero, negative and NaN sides all give an invalid transform whose scale is 0; any size of at
// least 1x1 is valid.
TEST(WorldTransform, ACanvasWithoutAreaIsNotValid) {
  const double sizes[][2] = {{0, 0}, {0, 300}, {400, 0}, {-10, 300}, {std::numeric_limits<double>::quiet_NaN(), 10}};
  for (const auto& s : sizes) {
    const WorldTransform to(s[0], s[1]);
    EXPECT_FALSE(to.valid()) << s[0] << "x" << s[1];
    EXPECT_EQ(to.scale(), 0);
  }
  EXPECT_TRUE(WorldTransform(1, 1).valid());
}

}  // namespace
}  // namespace trevalin
