/*
 * Tests PatchGrid on its own, without the interpreter: its starting state, bounds checks, change
 * counting, per-patch attributes, neighbour order under wall and wrap edges, diffusion of colours
 * and numbers, gradient angles, heat colours, and mapping a point to a patch. numberedGrid makes
 * every patch's number and colour encode its position as r * 100 + c. Because of that, positions()
 * and colorPositions() turn expected coordinates and returned colours into the same list of
 * numbers for direct comparison. Each test builds its own grid, so no state carries between them.
 */
#include "app/engine/patch_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace trevalin {
namespace {

using mini_python::Value;

// Colours are 32-bit with alpha in the top byte, so both constants are fully opaque.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;

// A grid whose patch (r, c) holds the number r * 100 + c and a colour that encodes the same,
// so that a neighbour list reads back as the positions it visited.
PatchGrid numberedGrid(int rows, int cols, PatchEdgeMode mode) {
  PatchGrid grid(rows, cols, mode);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // The encoding is unique only while a grid has at most 100 columns, which every numbered
      // grid here keeps.
      grid.setValue(r, c, r * 100 + c);
      // The position goes in the low 24 bits under a full alpha byte, so (1, 2) becomes
      // 0xFF000066.
      grid.setColor(r, c, 0xFF000000u | static_cast<std::uint32_t>(r * 100 + c));
    }
  }
  return grid;
}

std::vector<double> positions(std::initializer_list<std::pair<int, int>> rowCols) {
  std::vector<double> out;
  // Encodes each (row, column) the same way numberedGrid does, so (1, 0) becomes 100.
  for (const auto& [r, c] : rowCols) out.push_back(r * 100 + c);
  return out;
}

std::vector<double> colorPositions(const std::vector<std::uint32_t>& colors) {
  std::vector<double> out;
  // Masks off the alpha byte to recover the encoded position, so 0xFF000064 reads back as 100.
  for (const std::uint32_t color : colors) out.push_back(color & 0xFFFFFFu);
  return out;
}

// A new grid is light grey (0xFFE8E8E8) everywhere, with number 0, no sealed patch, no attribute,
// no legend and a change count of 0.
TEST(PatchGrid, StartsLightGreyWithZerosAndNothingElse) {
  const PatchGrid grid(10, 10, PatchEdgeMode::wrap);
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(grid.colorAt(r, c), 0xFFE8E8E8u);
      EXPECT_EQ(grid.valueAt(r, c), 0.0);
      EXPECT_FALSE(grid.isSealed(r, c));
      EXPECT_FALSE(grid.hasAttr(r, c, u"x"));
    }
  }
  EXPECT_FALSE(grid.legend().has_value());
  EXPECT_EQ(grid.changeCount(), 0);
}

// inBounds takes 64-bit indexes. 1 << 32 cut to a 32-bit int would become 0, which lies inside the
// grid, so the test checks that no cut happens.
TEST(PatchGrid, InBoundsTakesProgramIntegersWithoutTruncating) {
  const PatchGrid grid(3, 4, PatchEdgeMode::wall);
  EXPECT_TRUE(grid.inBounds(2, 3));
  EXPECT_FALSE(grid.inBounds(3, 0));
  EXPECT_FALSE(grid.inBounds(0, 4));
  EXPECT_FALSE(grid.inBounds(-1, 0));
  EXPECT_FALSE(grid.inBounds(std::int64_t{1} << 32, 0));  // would be 0 as a 32-bit int
}

// Only writes to colours, numbers and attributes, plus each diffusion call, count as changes. The
// count goes 3, stays 3 after sealing and setting a legend, then reaches 5 after one diffuse and
// one diffuseValue.
TEST(PatchGrid, CountsChangesOfColoursNumbersAttributesAndDiffusionsOnly) {
  PatchGrid grid(3, 3, PatchEdgeMode::wrap);
  grid.setColor(0, 0, kRed);
  grid.setValue(0, 1, 2.5);
  grid.setAttr(0, 2, u"energia", Value::integer(5));
  EXPECT_EQ(grid.changeCount(), 3);
  grid.setSealed(1, 1, true);
  grid.setLegend(PatchLegend{u"calor", 0, 10});
  EXPECT_EQ(grid.changeCount(), 3);
  grid.diffuse(0.5);
  grid.diffuseValue(0.5);
  EXPECT_EQ(grid.changeCount(), 5);
}

// getAttr returns null for an attribute never set. A second setAttr replaces the value and may
// change its type. Attributes belong to a single patch, so (1, 0) does not see the one at (1, 1).
// clearAttributes removes them all.
TEST(PatchGrid, KeepsAttributesPerPatchMadeOnFirstUse) {
  PatchGrid grid(2, 2, PatchEdgeMode::wall);
  EXPECT_EQ(grid.getAttr(1, 1, u"energia"), nullptr);
  grid.setAttr(1, 1, u"energia", Value::integer(5));
  grid.setAttr(1, 1, u"energia", Value::real(7.5));
  ASSERT_NE(grid.getAttr(1, 1, u"energia"), nullptr);
  EXPECT_EQ(grid.getAttr(1, 1, u"energia")->asReal(), 7.5);
  EXPECT_TRUE(grid.hasAttr(1, 1, u"energia"));
  EXPECT_FALSE(grid.hasAttr(1, 1, u"otra"));
  EXPECT_FALSE(grid.hasAttr(1, 0, u"energia"));
  grid.clearAttributes();
  EXPECT_FALSE(grid.hasAttr(1, 1, u"energia"));
}

// One neighbour scenario: the grid's shape and edge mode, the centre patch, and the expected eight
// and four neighbours, encoded as positions.
struct NeighborCase {
  const char* name;
  PatchEdgeMode mode;
  int rows;
  int cols;
  int row;
  int col;
  std::vector<double> eight;
  std::vector<double> four;
};

// The eight neighbours run row-major from the row above to the row below, skipping the centre. The
// four run row + 1, row - 1, column - 1, column + 1. A wall drops neighbours outside the grid,
// while wrap always returns the full count. On a one-row wrap grid the rows above and below are
// row 0 itself, so the centre (0, 1) appears among its own neighbours, twice in each list.
TEST(PatchNeighbors, ListPatchesInTheirOrderAndFollowTheEdgeMode) {
  using M = PatchEdgeMode;
  const NeighborCase cases[] = {
      {"wall corner", M::wall, 5, 5, 0, 0, positions({{0, 1}, {1, 0}, {1, 1}}),
       positions({{1, 0}, {0, 1}})},
      {"wall top-right corner", M::wall, 5, 5, 4, 4, positions({{3, 3}, {3, 4}, {4, 3}}),
       positions({{3, 4}, {4, 3}})},
      {"wall edge", M::wall, 5, 5, 0, 2, positions({{0, 1}, {0, 3}, {1, 1}, {1, 2}, {1, 3}}),
       positions({{1, 2}, {0, 1}, {0, 3}})},
      {"wall left edge", M::wall, 5, 5, 2, 0, positions({{1, 0}, {1, 1}, {2, 1}, {3, 0}, {3, 1}}),
       positions({{3, 0}, {1, 0}, {2, 1}})},
      {"wall interior", M::wall, 5, 5, 2, 2,
       positions({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}),
       positions({{3, 2}, {1, 2}, {2, 1}, {2, 3}})},
      {"wrap corner", M::wrap, 5, 5, 0, 0,
       positions({{4, 4}, {4, 0}, {4, 1}, {0, 4}, {0, 1}, {1, 4}, {1, 0}, {1, 1}}),
       positions({{1, 0}, {4, 0}, {0, 4}, {0, 1}})},
      {"wrap edge", M::wrap, 5, 5, 2, 4,
       positions({{1, 3}, {1, 4}, {1, 0}, {2, 3}, {2, 0}, {3, 3}, {3, 4}, {3, 0}}),
       positions({{3, 4}, {1, 4}, {2, 3}, {2, 0}})},
      {"wrap interior", M::wrap, 5, 5, 2, 2,
       positions({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}),
       positions({{3, 2}, {1, 2}, {2, 1}, {2, 3}})},
      {"wrap one row high", M::wrap, 1, 3, 0, 1,
       positions({{0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 2}, {0, 0}, {0, 1}, {0, 2}}),
       positions({{0, 1}, {0, 1}, {0, 0}, {0, 2}})},
  };
  // The colour neighbour lists must follow exactly the same order as the number lists.
  for (const NeighborCase& c : cases) {
    const PatchGrid grid = numberedGrid(c.rows, c.cols, c.mode);
    EXPECT_EQ(grid.neighborValues(c.row, c.col), c.eight) << c.name;
    EXPECT_EQ(grid.neighborValues4(c.row, c.col), c.four) << c.name;
    EXPECT_EQ(colorPositions(grid.neighborsColorHex(c.row, c.col)), c.eight) << c.name;
    EXPECT_EQ(colorPositions(grid.neighborsColorHex4(c.row, c.col)), c.four) << c.name;
  }
}

// Sealed patches leave the diffusible lists: of corner (0, 0)'s neighbours (0, 1), (1, 0) and (1,
// 1), only (1, 0), encoded 100, remains.
TEST(PatchNeighbors, DiffusibleNeighboursLeaveSealedPatchesOut) {
  PatchGrid grid = numberedGrid(3, 3, PatchEdgeMode::wall);
  grid.setSealed(0, 1, true);
  grid.setSealed(1, 1, true);
  EXPECT_EQ(grid._diffusibleNeighborValues(0, 0), positions({{1, 0}}));
  EXPECT_EQ(colorPositions(grid._diffusibleNeighborColors(0, 0)), positions({{1, 0}}));
}

// At rate 1.0 each patch becomes the mean of its neighbours as they were before the call. The
// centre turns white even though it was red. Corner (0, 0) averages three neighbours with one red,
// so green and blue are 510 / 3 = 170 = 0xAA. Edge (0, 1) averages five, so 1020 / 5 = 204 = 0xCC.
// Updating in place would change these results.
TEST(PatchDiffusion, MixesEveryPatchFromTheColoursBeforeTheCall) {
  PatchGrid grid(3, 3, PatchEdgeMode::wall);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setColor(r, c, kWhite);
  grid.setColor(1, 1, kRed);
  grid.diffuse(1.0);
  EXPECT_EQ(grid.colorAt(1, 1), kWhite);        // mean of 8 white neighbours
  EXPECT_EQ(grid.colorAt(0, 0), 0xFFFFAAAAu);   // 3 neighbours, one of them red
  EXPECT_EQ(grid.colorAt(0, 1), 0xFFFFCCCCu);   // 5 neighbours, one of them red
}

// The sealed patch keeps its colour, translucent alpha included, and is left out of its
// neighbours' means. The white patches therefore average only white and stay white.
TEST(PatchDiffusion, ASealedPatchKeepsItsColourAndStaysOutOfItsNeighboursMeans) {
  PatchGrid grid(3, 3, PatchEdgeMode::wall);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setColor(r, c, kWhite);
  grid.setColor(1, 1, 0x80FF0000u);  // translucent red stays as it is
  grid.setSealed(1, 1, true);
  grid.diffuse(1.0);
  EXPECT_EQ(grid.colorAt(1, 1), 0x80FF0000u);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (r != 1 || c != 1) {
        EXPECT_EQ(grid.colorAt(r, c), kWhite) << r << ", " << c;
      }
    }
  }
}

// At rate 0.5 on two patches, each becomes half its own colour and half its neighbour's. Blue
// averages (0 + 1) / 2 = 0.5, which rounds up to 1. Alpha is set to 0xFF whatever it was before.
// Even rate 0.0 makes a colour opaque, turning 0x12345678 into 0xFF345678.
TEST(PatchDiffusion, RoundsHalvesAwayFromZeroAndMakesColoursOpaque) {
  PatchGrid grid(1, 2, PatchEdgeMode::wall);
  grid.setColor(0, 0, 0x00000000u);
  grid.setColor(0, 1, 0x40000001u);
  grid.diffuse(0.5);  // blue 0.5 either way
  EXPECT_EQ(grid.colorAt(0, 0), 0xFF000001u);
  EXPECT_EQ(grid.colorAt(0, 1), 0xFF000001u);

  PatchGrid still(2, 2, PatchEdgeMode::wrap);
  still.setColor(0, 0, 0x12345678u);
  still.diffuse(0.0);
  EXPECT_EQ(still.colorAt(0, 0), 0xFF345678u);
}

// A lone patch has no neighbours to average. It keeps its colour unchanged, alpha 0x11 included,
// unlike the rate 0.0 case above, and it keeps its number too.
TEST(PatchDiffusion, APatchWithoutUnsealedNeighboursKeepsItsColourAndNumber) {
  PatchGrid grid(1, 1, PatchEdgeMode::wall);
  grid.setColor(0, 0, 0x11223344u);
  grid.setValue(0, 0, 3.0);
  grid.diffuse(1.0);
  grid.diffuseValue(1.0);
  EXPECT_EQ(grid.colorAt(0, 0), 0x11223344u);
  EXPECT_EQ(grid.valueAt(0, 0), 3.0);
}

// A single 10 in a grid of zeros becomes 10 * 0.5 + 0 * 0.5 = 5 at a corner, an edge or the
// interior alike, whether it has 3, 5 or 8 neighbours.
TEST(PatchDiffusion, ValuesMoveHalfwayTowardsTheMeanWhateverTheNeighbourCount) {
  for (const auto& [row, col] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{2, 2}}) {
    PatchGrid grid(5, 5, PatchEdgeMode::wall);
    grid.setValue(row, col, 10.0);
    grid.diffuseValue(0.5);
    EXPECT_EQ(grid.valueAt(row, col), 5.0) << row << ", " << col;
  }
}

// The fixed seed makes the starting numbers repeatable. On a wrap grid every patch has eight
// neighbours, so diffusion should keep the total up to rounding while the spread shrinks.
TEST(PatchDiffusion, ConservesTheTotalOnAWrapGrid) {
  PatchGrid grid(20, 30, PatchEdgeMode::wrap);
  std::mt19937 generator(1337);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 30; ++c) grid.setValue(r, c, static_cast<double>(generator() % 1000));
  // Returns the total of all 600 numbers and their population variance, the mean of squares minus
  // the squared mean.
  const auto sumAndSpread = [&grid] {
    double sum = 0.0;
    double squares = 0.0;
    for (int r = 0; r < 20; ++r) {
      for (int c = 0; c < 30; ++c) {
        sum += grid.valueAt(r, c);
        squares += grid.valueAt(r, c) * grid.valueAt(r, c);
      }
    }
    const double mean = sum / 600;
    return std::pair{sum, squares / 600 - mean * mean};
  };
  const auto [totalBefore, varianceBefore] = sumAndSpread();
  for (int step = 0; step < 50; ++step) grid.diffuseValue(0.3);
  const auto [totalAfter, varianceAfter] = sumAndSpread();
  EXPECT_NEAR(totalAfter, totalBefore, totalBefore * 1e-12);
  EXPECT_LT(varianceAfter, varianceBefore / 10);  // it did mix
}

// "Above" is row + 1 and "below" is row - 1. The angle is in degrees clockwise from above: right
// is 90, below 180, left 270, and equal rises above and right give 45. When opposite sides are
// equal there is no slope, and the angle is 0.
TEST(PatchGradient, PointsWhereTheNumbersGrowFastest) {
  const struct {
    double above;
    double below;
    double left;
    double right;
    double angle;
  } cases[] = {{0, 0, 0, 1, 90}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 180}, {0, 0, 1, 0, 270},
               {1, 0, 0, 1, 45}, {2, 2, 3, 3, 0}};
  for (const auto& c : cases) {
    PatchGrid grid(3, 3, PatchEdgeMode::wall);
    grid.setValue(2, 1, c.above);
    grid.setValue(0, 1, c.below);
    grid.setValue(1, 0, c.left);
    grid.setValue(1, 2, c.right);
    EXPECT_NEAR(grid.gradientAngle(1, 1), c.angle, 1e-9) << c.angle;
  }
}

TEST(PatchGradient, TakesThePatchItselfBeyondAWallAndWrapsOtherwise) {
  // At (0, 0) of a wall grid, below and left lie outside and read the patch's own 5. Above is also
  // 5, so there is no vertical slope, and the right side's 6 makes the angle 90.
  PatchGrid wall(3, 3, PatchEdgeMode::wall);
  wall.setValue(0, 0, 5.0);
  wall.setValue(0, 1, 6.0);  // right is higher; left lies beyond the wall and reads as 5
  wall.setValue(1, 0, 5.0);  // above equals the own number read for below
  EXPECT_EQ(wall.gradientAngle(0, 0), 90.0);

  // On a wrap grid the left of column 0 is column 2, which holds 6, while the right side holds 0,
  // so the number grows leftward: 270.
  PatchGrid wrap(3, 3, PatchEdgeMode::wrap);
  wrap.setValue(0, 2, 6.0);  // the column left of column 0 is the last one
  EXPECT_EQ(wrap.gradientAngle(0, 0), 270.0);
}

// Colours run from (20, 60, 220) at min through white at the midpoint to (220, 30, 20) at max.
// Values outside the range clamp to the ends. NaN anywhere, or min >= max, gives blue. At a
// quarter, 2.5, each channel sits halfway between blue and white: (20 + 255) / 2 = 137.5 rounds to
// 138, and likewise 158 and 238.
TEST(PatchHeatColor, RunsFromBlueThroughWhiteToRed) {
  const struct {
    double value;
    double min;
    double max;
    HeatColor color;
  } cases[] = {
      {5, 0, 10, {255, 255, 255}},  {0, 0, 10, {20, 60, 220}},   {10, 0, 10, {220, 30, 20}},
      {-5, 0, 10, {20, 60, 220}},   {50, 0, 10, {220, 30, 20}},  {42, 1, 1, {20, 60, 220}},
      {42, 5, 1, {20, 60, 220}},    {2.5, 0, 10, {138, 158, 238}},  // halves away from zero
      {7.5, 0, 10, {238, 143, 138}}, {NAN, 0, 10, {20, 60, 220}}, {5, NAN, 10, {20, 60, 220}},
      {INFINITY, 0, 10, {220, 30, 20}}, {-INFINITY, 0, 10, {20, 60, 220}},
      {0, -INFINITY, INFINITY, {20, 60, 220}},
  };
  for (const auto& c : cases) {
    // heatColor is static, so no grid is needed.
    const HeatColor color = PatchGrid::heatColor(c.value, c.min, c.max);
    EXPECT_EQ(color, c.color) << c.value << " in " << c.min << " .. " << c.max << ": "
                              << color.red << ", " << color.green << ", " << color.blue;
  }
}

// Rows grow with y and columns grow with x. A point just left of the centre of the 10x10 grid
// lands in column 4. Points beyond the grid clamp to the nearest border patch, infinities
// included, and NaN coordinates give (0, 0). Both the square and the wide grid are tested.
TEST(PatchRowColAt, FindsThePatchUnderAPointAndClampsToTheBorder) {
  const PatchGrid square(10, 10, PatchEdgeMode::wrap);
  const PatchGrid wide(4, 8, PatchEdgeMode::wall);
  const struct {
    const PatchGrid* grid;
    double x;
    double y;
    PatchRowCol expected;
  } cases[] = {
      {&square, -160, -160, {0, 0}}, {&square, 160, 160, {9, 9}},   {&square, 0, 0, {5, 5}},
      {&square, -0.001, 0.001, {5, 4}}, {&square, 1000, -1000, {0, 9}},
      {&square, NAN, NAN, {0, 0}},   {&square, INFINITY, -INFINITY, {0, 9}},
      {&wide, -150, 150, {3, 0}},    {&wide, 150, -150, {0, 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.grid->rowColAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace trevalin
