/*
 * Checks TurtleState, the model of one turtle: position, heading in degrees, pen, trail segments,
 * stamps, dots, writings, fills and a count of records. Moves go through moveEdged and gotoEdged,
 * which take a TurtleWorldEdgeMode for each axis; the expected values place the world's edges at
 * plus and minus 160. Heading 0 points toward +y and 90 toward +x. A move is split into legs at
 * each edge it meets; each leg is one trail segment while the pen is down, and a move stops after
 * 256 legs. Fills collect corners while open and become a polygon on endFill.
 */
#include "app/engine/turtle_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace trevalin {
namespace {

using Mode = TurtleWorldEdgeMode;
// Allows the rounding that sine and cosine leave in positions and headings.
constexpr double kTolerance = 1e-9;

// Compares both coordinates within kTolerance, for points reached through trigonometry.
void expectNear(const TurtlePoint& actual, const TurtlePoint& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// Builds a turtle with icon seed 7 and places it without drawing: the move tests count the trail
// from zero after this.
TurtleState turtleAt(double x, double y, double heading) {
  TurtleState turtle(7u);
  turtle.setPosition({x, y});
  turtle.setHeading(heading);
  return turtle;
}

// A default turtle has no fill colour, shape, trail limit, open fill or records; its drawn icon
// seed stays below 2^30.
TEST(TurtleState, StartsAtTheOriginFacingUpWithThePenDown) {
  const TurtleState turtle;
  EXPECT_EQ(turtle.position(), (TurtlePoint{0.0, 0.0}));
  EXPECT_EQ(turtle.heading(), 0.0);
  EXPECT_TRUE(turtle.penDown());
  EXPECT_EQ(turtle.colorHex(), 0xFF1B5E20u);
  EXPECT_FALSE(turtle.fillColorHex().has_value());
  EXPECT_EQ(turtle.penWidth(), 1.0);
  EXPECT_TRUE(turtle.visible());
  EXPECT_FALSE(turtle.shape().has_value());
  EXPECT_FALSE(turtle.filling());
  EXPECT_FALSE(turtle.fillPoints().has_value());
  EXPECT_FALSE(turtle.trailLimit().has_value());
  EXPECT_TRUE(turtle.trail().empty());
  EXPECT_EQ(turtle.recordCount(), 0u);
  EXPECT_LT(turtle.iconSeed(), 1u << 30);
}

// Twenty more default turtles give a chance match of the seed little room; a seed passed to the
// constructor is kept as given.
TEST(TurtleState, DrawsAFreshIconSeedForEveryTurtle) {
  const std::uint32_t first = TurtleState().iconSeed();
  bool differs = false;
  for (int i = 0; i < 20 && !differs; ++i) differs = TurtleState().iconSeed() != first;
  EXPECT_TRUE(differs);
  EXPECT_EQ(TurtleState(12345u).iconSeed(), 12345u);
}

// Fixes the numeric order free, wrap, bounce, wall.
TEST(TurtleState, DeclaresTheEdgeModesFreeWrapBounceWall) {
  EXPECT_EQ(static_cast<int>(Mode::free), 0);
  EXPECT_EQ(static_cast<int>(Mode::wrap), 1);
  EXPECT_EQ(static_cast<int>(Mode::bounce), 2);
  EXPECT_EQ(static_cast<int>(Mode::wall), 3);
}

// One move case: an edge mode for each axis, start, heading and distance, the expected end
// position and heading, and the number of trail segments.
struct MoveCase {
  const char* name;
  Mode modeX;
  Mode modeY;
  TurtlePoint start;
  double heading;
  double distance;
  TurtlePoint end;
  double endHeading;
  std::size_t segments;
};

// Worked examples at edges of ±160. Wrap 200 from 0: 160 to the edge, jump to -160, 40 more,
// ending at -120 with 2 segments. Wrap 1000: legs of 160, 320, 320 and 200 end at 40. Bounce 900:
// 160 right, 320 left, 320 right, 100 back to 60 facing 270. Bounce at an angle from (150, 0) at
// 45: x meets 160 after 10√2, the heading turns to 315, and x then falls by the remaining 100/√2 −
// 10. A wall at a corner ends the move there, before a bounce on the other axis.
TEST(TurtleMoves, FollowTheEdgeRulesOfEachAxis) {
  const double diagonal10 = 10.0 * std::sqrt(2.0);
  const MoveCase cases[] = {
      {"free leaves the square", Mode::free, Mode::free, {0, 0}, 90, 500, {500, 0}, 90, 1},
      {"free x beside a wall y", Mode::free, Mode::wall, {0, 0}, 90, 500, {500, 0}, 90, 1},
      {"wall stops at the edge", Mode::wall, Mode::free, {0, 0}, 90, 200, {160, 0}, 90, 1},
      {"wall outward goes nowhere", Mode::wall, Mode::free, {160, 0}, 90, 10, {160, 0}, 90, 1},
      {"wall inward moves", Mode::wall, Mode::free, {160, 0}, 270, 10, {150, 0}, 270, 1},
      {"wall backwards", Mode::wall, Mode::free, {0, 0}, 90, -200, {-160, 0}, 90, 1},
      {"wall top", Mode::free, Mode::wall, {0, 0}, 0, 200, {0, 160}, 0, 1},
      {"wrap jumps without a segment", Mode::wrap, Mode::free, {0, 0}, 90, 200, {-120, 0}, 90,
       2},
      {"wrap bottom to top", Mode::free, Mode::wrap, {0, 0}, 180, 200, {0, 120}, 180, 2},
      {"wrap several times", Mode::wrap, Mode::free, {0, 0}, 90, 1000, {40, 0}, 90, 4},
      {"wrap through a corner", Mode::wrap, Mode::wrap, {150, 150}, 45, 2 * diagonal10,
       {-150, -150}, 45, 2},
      {"bounce reverses", Mode::bounce, Mode::free, {0, 0}, 90, 200, {120, 0}, 270, 2},
      {"bounce at an angle", Mode::bounce, Mode::free, {150, 0}, 45, 100,
       {160 - 100 / std::sqrt(2.0) + 10, 100 / std::sqrt(2.0)}, 315, 2},
      {"bounce into a corner", Mode::bounce, Mode::bounce, {150, 150}, 45, 2 * diagonal10,
       {150, 150}, 225, 2},
      {"bounce from the corner", Mode::bounce, Mode::bounce, {160, 160}, 45, diagonal10,
       {150, 150}, 225, 2},
      {"bounce three times across", Mode::bounce, Mode::free, {0, 0}, 90, 900, {60, 0}, 270,
       4},
      {"wall corner ends before a bounce", Mode::bounce, Mode::wall, {150, 150}, 45, 100,
       {160, 160}, 45, 1},
      {"wall after a bounce faces the bounced way", Mode::bounce, Mode::wall, {150, 0}, 45, 300,
       {10, 160}, 315, 2},
  };
  for (const MoveCase& c : cases) {
    TurtleState turtle = turtleAt(c.start.x, c.start.y, c.heading);
    turtle.moveEdged(c.modeX, c.modeY, c.distance);
    EXPECT_NEAR(turtle.position().x, c.end.x, kTolerance) << c.name;
    EXPECT_NEAR(turtle.position().y, c.end.y, kTolerance) << c.name;
    EXPECT_NEAR(turtle.heading(), c.endHeading, kTolerance) << c.name;
    EXPECT_EQ(turtle.trail().size(), c.segments) << c.name;
  }
}

// The jump from 160 to -160 leaves a gap in the trail, so no segment crosses the square.
TEST(TurtleMoves, WrapDrawsOneSegmentPerLegAndNoneForTheJump) {
  TurtleState turtle = turtleAt(0, 0, 90);
  turtle.moveEdged(Mode::wrap, Mode::free, 200);
  ASSERT_EQ(turtle.trail().size(), 2u);
  expectNear(turtle.trail()[0].from, {0, 0});
  expectNear(turtle.trail()[0].to, {160, 0});
  expectNear(turtle.trail()[1].from, {-160, 0});
  expectNear(turtle.trail()[1].to, {-120, 0});
}

// Each segment keeps the colour and width set when it was drawn.
TEST(TurtleMoves, SegmentsCarryThePenColourAndWidth) {
  TurtleState turtle = turtleAt(0, 0, 0);
  turtle.setColorHex(0x80FF0000u);
  turtle.setPenWidth(3.5);
  turtle.moveEdged(Mode::free, Mode::free, 10);
  ASSERT_EQ(turtle.trail().size(), 1u);
  EXPECT_EQ(turtle.trail()[0].colorHex, 0x80FF0000u);
  EXPECT_EQ(turtle.trail()[0].width, 3.5);
}

TEST(TurtleMoves, EndAfterTheLegCapWhenAMoveCrossesTooManyEdges) {
  TurtleState wrapping = turtleAt(0, 0, 90);
  // 320000 is 1000 full crossings of the 320-wide square, more than 256 legs can cover.
  wrapping.moveEdged(Mode::wrap, Mode::free, 320.0 * 1000);
  EXPECT_EQ(wrapping.trail().size(), 256u);
  // The 256th leg reaches the right edge and jumps; the rest of the motion is dropped.
  EXPECT_NEAR(wrapping.position().x, -160, 1e-6);
  EXPECT_EQ(wrapping.heading(), 90);

  TurtleState bouncing = turtleAt(0, 0, 90);
  // The extra 80 moves the end past the 256th leg, so reaching -160 shows the cap stopped the
  // move.
  bouncing.moveEdged(Mode::bounce, Mode::free, 320.0 * 1000 + 80);
  EXPECT_EQ(bouncing.trail().size(), 256u);
  // Leg 256 ends on the left edge (odd legs end on the right) and turns back to the right.
  EXPECT_NEAR(bouncing.position().x, -160, 1e-6);
  EXPECT_EQ(bouncing.heading(), 90);
}

TEST(TurtleMoves, WithThePenUpMoveWithoutDrawing) {
  TurtleState turtle = turtleAt(0, 0, 90);
  turtle.setPenDown(false);
  // Same motion as the 1000-step wrap case, ending at 40, but with no segments.
  turtle.moveEdged(Mode::wrap, Mode::free, 1000);
  EXPECT_TRUE(turtle.trail().empty());
  EXPECT_NEAR(turtle.position().x, 40, kTolerance);
}

TEST(TurtleMoves, ATurtleBeyondAWallMovingAlongItTakesOneLeg) {
  // Only a position set from outside can lie beyond a wall; the move must not repeat empty
  // legs up to the cap.
  TurtleState turtle = turtleAt(200, 0, 0);
  // Only y changes: x stays at 200 outside the wall, and the move still ends after a single leg.
  turtle.moveEdged(Mode::wall, Mode::free, 10);
  EXPECT_EQ(turtle.trail().size(), 1u);
  EXPECT_EQ(turtle.position(), (TurtlePoint{200, 10}));
}

TEST(TurtleMoves, NonFiniteDistancesEndWithoutLooping) {
  // Each of these must finish with no more than two segments instead of running to the 256-leg
  // cap.
  for (const double distance : {INFINITY, -INFINITY, NAN}) {
    TurtleState turtle = turtleAt(0, 0, 30);
    turtle.moveEdged(Mode::bounce, Mode::wrap, distance);
    EXPECT_LE(turtle.trail().size(), 2u) << distance;
  }
}

TEST(TurtleGoto, LandsExactlyOnThePointItNames) {
  TurtleState free = turtleAt(0.1, 0.7, 0);
  // Compared with exact equality, not within kTolerance.
  free.gotoEdged(Mode::free, Mode::free, 0.3, 0.1);
  EXPECT_EQ(free.position(), (TurtlePoint{0.3, 0.1}));

  TurtleState walled = turtleAt(0.1, 0.7, 0);
  walled.gotoEdged(Mode::wall, Mode::wall, 0.3, 0.1);
  EXPECT_EQ(walled.position(), (TurtlePoint{0.3, 0.1}));
  // A goto does not change the heading, even though the path runs down and to the right.
  EXPECT_EQ(walled.heading(), 0);
}

TEST(TurtleGoto, FollowsTheEdgeRulesAndTurnsWhenItBounces) {
  TurtleState bouncing = turtleAt(0, 0, 0);
  // The path toward x = 200 meets the edge at 160 and bounces back 40 to 120; the heading becomes
  // 270, the reflected direction of travel, not the 0 it started with.
  bouncing.gotoEdged(Mode::bounce, Mode::free, 200, 0);
  EXPECT_NEAR(bouncing.position().x, 120, kTolerance);
  EXPECT_EQ(bouncing.heading(), 270);

  TurtleState walled = turtleAt(0, 0, 0);
  // The line from the origin to (300, 150) has slope 0.5 and meets x = 160 at y = 80, where the
  // wall stops it.
  walled.gotoEdged(Mode::wall, Mode::wall, 300, 150);
  EXPECT_NEAR(walled.position().x, 160, kTolerance);
  EXPECT_NEAR(walled.position().y, 80, kTolerance);

  // A point beyond a wrapping edge is not landed on: the motion wraps like a move's.
  TurtleState wrapping = turtleAt(0, 0, 0);
  wrapping.gotoEdged(Mode::wrap, Mode::free, 200, 0);
  expectNear(wrapping.position(), {-120, 0});
  EXPECT_EQ(wrapping.trail().size(), 2u);
  EXPECT_EQ(wrapping.heading(), 0);
}

// Headings stay in [0, 360) and are never -0. Turning 10 by -30 gives 340. Adding -1e-20 to 0 must
// give 0, as 360 − 1e-20 is 360 in a double.
TEST(TurtleHeading, TurnsAndSetsModulo360) {
  const struct {
    double start;
    double turn;
    double expected;
  } turns[] = {{10, -30, 340}, {350, 20, 10}, {0, 720, 0}, {0, -360, 0}, {0, -1e-20, 0}};
  for (const auto& c : turns) {
    TurtleState turtle = turtleAt(0, 0, c.start);
    turtle.turn(c.turn);
    EXPECT_EQ(turtle.heading(), c.expected) << c.start << " + " << c.turn;
    EXPECT_FALSE(std::signbit(turtle.heading()));
  }
  TurtleState turtle;
  turtle.setHeading(-450);
  // -450 plus two full turns is 270.
  EXPECT_EQ(turtle.heading(), 270);
  turtle.setHeading(-1e-20);  // would round to 360 itself
  EXPECT_EQ(turtle.heading(), 0);
}

TEST(TurtleOthers, MeasureDistanceTouchingAndDirection) {
  const TurtleState origin = turtleAt(0, 0, 0);
  // Turtles 20 apart are touching, so the limit is inclusive.
  EXPECT_TRUE(origin.isTouching(turtleAt(20, 0, 0)));
  EXPECT_FALSE(origin.isTouching(turtleAt(20.000001, 0, 0)));
  EXPECT_EQ(origin.distanceTo(turtleAt(3, 4, 0)), 5.0);

  const struct {
    TurtlePoint other;
    double heading;
  } towards[] = {{{0, 10}, 0}, {{10, 0}, 90}, {{0, -10}, 180}, {{-10, 0}, 270},
                 {{-10, 10}, 315}, {{0, 0}, 0}, {{-0.0, -0.0}, 0}};
  for (const auto& c : towards) {
    const double heading = origin.headingTowards(turtleAt(c.other.x, c.other.y, 0));
    EXPECT_EQ(heading, c.heading) << c.other.x << ", " << c.other.y;
    EXPECT_FALSE(std::signbit(heading));
  }
}

// The heading is reflected along the line to the other turtle, whichever way it points; the other
// turtle's heading is never changed.
TEST(TurtleOthers, BounceReflectsTheHeadingOffTheOtherTurtle) {
  const struct {
    TurtlePoint self;
    double heading;
    TurtlePoint other;
    double expected;
  } cases[] = {
      {{0, 0}, 90, {10, 0}, 270},   // head-on
      {{0, 0}, 270, {10, 0}, 90},   // moving away is reflected too
      {{0, 0}, 0, {0, 10}, 180},
      {{0, 0}, 45, {10, 0}, 315},   // glancing: only the x component turns
      {{0, 0}, 60, {0, 0}, 60},     // same point: nothing happens
  };
  for (const auto& c : cases) {
    TurtleState turtle = turtleAt(c.self.x, c.self.y, c.heading);
    const TurtleState other = turtleAt(c.other.x, c.other.y, 123);
    turtle.bounce(other);
    EXPECT_NEAR(turtle.heading(), c.expected, kTolerance) << c.heading;
    EXPECT_EQ(other.heading(), 123);
  }
}

TEST(TurtleRecords, StampsDotsAndWritingsKeepPlaceHeadingAndColour) {
  TurtleState turtle = turtleAt(5, 6, 30);
  turtle.setColorHex(0xFF112233u);
  turtle.stamp();
  // Size 12.5 is kept as given, together with the current pen colour.
  turtle.dot(12.5);
  turtle.write(u"¡hola!");
  ASSERT_EQ(turtle.stamps().size(), 1u);
  EXPECT_EQ(turtle.stamps()[0].position, (TurtlePoint{5, 6}));
  EXPECT_EQ(turtle.stamps()[0].heading, 30);
  ASSERT_EQ(turtle.dots().size(), 1u);
  EXPECT_EQ(turtle.dots()[0].size, 12.5);
  EXPECT_EQ(turtle.dots()[0].colorHex, 0xFF112233u);
  ASSERT_EQ(turtle.writings().size(), 1u);
  EXPECT_EQ(turtle.writings()[0].text, u"¡hola!");
  EXPECT_EQ(turtle.writings()[0].position, (TurtlePoint{5, 6}));
  // One stamp, one dot and one writing make three records; clearStamps drops only the stamp.
  EXPECT_EQ(turtle.recordCount(), 3u);
  turtle.clearStamps();
  EXPECT_TRUE(turtle.stamps().empty());
  EXPECT_EQ(turtle.recordCount(), 2u);
}

TEST(TurtleFills, RecordAPolygonOnlyFromThreeCorners) {
  // A single leg gives just two corners: endFill records nothing but still closes the fill and
  // drops its points.
  TurtleState one = turtleAt(0, 0, 90);
  one.beginFill();
  one.moveEdged(Mode::free, Mode::free, 50);
  one.endFill();
  EXPECT_TRUE(one.fills().empty());
  EXPECT_FALSE(one.filling());
  EXPECT_FALSE(one.fillPoints().has_value());

  TurtleState two = turtleAt(0, 0, 90);
  two.beginFill();
  two.moveEdged(Mode::free, Mode::free, 50);
  // From heading 90 a right turn of 90 faces 180, so the second leg runs down to (50, -50).
  two.turn(90);
  two.moveEdged(Mode::free, Mode::free, 50);
  two.setColorHex(0xFF0000FFu);  // the colour at the end of the fill counts
  two.endFill();
  ASSERT_EQ(two.fills().size(), 1u);
  ASSERT_EQ(two.fills()[0].points.size(), 3u);
  expectNear(two.fills()[0].points[0], {0, 0});
  expectNear(two.fills()[0].points[1], {50, 0});
  expectNear(two.fills()[0].points[2], {50, -50});
  EXPECT_EQ(two.fills()[0].colorHex, 0xFF0000FFu);
  // The closed fill still counts its corners after endFill.
  EXPECT_EQ(two.recordCount(), 2u + 3u);  // two segments, three corners
}

TEST(TurtleFills, AnOpenFillCountsItsCornersAsRecords) {
  TurtleState turtle = turtleAt(0, 0, 90);
  turtle.setPenDown(false);
  turtle.beginFill();
  // Each 300-step move wraps once; the pen is up, so corners are the only records.
  for (int i = 0; i < 4; ++i) turtle.moveEdged(Mode::wrap, Mode::wrap, 300);
  ASSERT_TRUE(turtle.fillPoints().has_value());
  // Each move: one corner at the edge, one after the jump, one at its end.
  EXPECT_EQ(turtle.fillPoints()->size(), 1u + 4u * 3u);
  EXPECT_EQ(turtle.recordCount(), turtle.fillPoints()->size());
}

TEST(TurtleFills, UseTheFillColourAndRecordWrapJumpsAsCorners) {
  // From x = 100 the move reaches 160 after 60, jumps to -160 and goes 40 more to -120.
  TurtleState turtle = turtleAt(100, 0, 90);
  turtle.setFillColorHex(0xFFABCDEFu);
  turtle.beginFill();
  turtle.moveEdged(Mode::wrap, Mode::free, 100);
  turtle.endFill();
  ASSERT_EQ(turtle.fills().size(), 1u);
  const auto& points = turtle.fills()[0].points;
  ASSERT_EQ(points.size(), 4u);  // start, edge, opposite edge, end
  expectNear(points[1], {160, 0});
  expectNear(points[2], {-160, 0});
  expectNear(points[3], {-120, 0});
  // The fill colour set before the fill is used in place of the pen colour.
  EXPECT_EQ(turtle.fills()[0].colorHex, 0xFFABCDEFu);
}

TEST(TurtleTrail, FadingKeepsOnlyTheNewestSegments) {
  TurtleState turtle = turtleAt(0, 0, 90);
  // Ten unit moves leave segments from x = 0 to 10; fading to 3 keeps those starting at 7, 8 and
  // 9.
  for (int i = 0; i < 10; ++i) turtle.moveEdged(Mode::free, Mode::free, 1);
  turtle.fadeTrail(3);
  ASSERT_EQ(turtle.trail().size(), 3u);
  EXPECT_NEAR(turtle.trail().front().from.x, 7, kTolerance);
  // Past the limit each new segment pushes out the oldest one.
  turtle.moveEdged(Mode::free, Mode::free, 1);
  ASSERT_EQ(turtle.trail().size(), 3u);
  EXPECT_NEAR(turtle.trail().front().from.x, 8, kTolerance);
  EXPECT_NEAR(turtle.trail().back().to.x, 11, kTolerance);
  // Every leg of an edged move counts as a segment of its own.
  turtle.fadeTrail(1);
  turtle.setPosition({150, 0});
  // The move leaves two legs, 150 to 160 and -160 to -150, and the limit keeps only the second.
  turtle.moveEdged(Mode::wrap, Mode::free, 20);
  ASSERT_EQ(turtle.trail().size(), 1u);
  expectNear(turtle.trail().front().from, {-160, 0});
}

}  // namespace
}  // namespace trevalin
