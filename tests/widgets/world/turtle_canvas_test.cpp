/*
 * Checks what TurtleCanvas paints for a world: trails, fills, dots, writings, patch grids with
 * their legend, turtle icons and stamps, plus the widget's repaint pacing and the loading of its
 * pictures. CanvasFixture shares one RunWorld and one TurtlePictures with a single TurtleCanvas,
 * so a test changes turtles or grids and then renders; the canvas reads the world when it paints.
 * Rendering goes through paintCanvas into an image, and pixels are probed at canvas coordinates.
 * In the KeptDrawing tests, a canvas that painted after every step must end on the same picture as
 * a fresh canvas that paints the finished world once.
 */
#include "app/widgets/world/turtle_canvas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/data/image_catalog.h"
#include "app/widgets/fonts.h"
#include "tests/screens/shell_fixture.h"
#include "app/platform/asset_bundle.h"
#include "test_assets.h"
#include "app/theme.h"
#include "widgets/paint_work_probe.h"
#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

using testing::pixelAt;
using testing::renderWith;
// Passed for both edge arguments of every moveEdged and gotoEdged call below.
constexpr auto kFree = TurtleWorldEdgeMode::free;

// Opaque ARGB values; kWhite is the canvas background, so a probe that reads kWhite means nothing
// was painted there.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A picture whose top half is red and bottom half blue: which way it was turned shows.
QImage topRedBottomBlue(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  // Rows below side / 2 are red and the rest blue: for side 28, rows 0 to 13 are red and rows 14
  // to 27 are blue.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixel(x, y, y < side / 2 ? kRed : kBlue);
  return image;
}

// A single-colour square, used where a test only needs to see how far a picture reaches and not
// how it is turned.
QImage plain(int side, QRgb color) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// Tests that work on one shared world, one set of pictures and one canvas built over both.
class CanvasFixture : public ::testing::Test {
 protected:
  // The turtle goes into the shared world, so the next render shows it; the seed is handed to
  // TurtleState, and in the icon table further down it helps pick the turtle's picture.
  std::shared_ptr<TurtleState> addTurtle(std::uint32_t seed = 0) {
    auto turtle = std::make_shared<TurtleState>(seed);
    world->turtles.push_back(turtle);
    return turtle;
  }
  // Appends a wrapping grid to the world's grids, painted under the trails.
  std::shared_ptr<PatchGrid> addGrid(int rows, int cols) {
    auto grid = std::make_shared<PatchGrid>(rows, cols, PatchEdgeMode::wrap);
    world->patchGrids.push_back(grid);
    return grid;
  }
  // Paints the canvas once at the given size, 320 by 320 by default; at that size world (0, 0)
  // lands on canvas (160, 160) and one world unit is one canvas unit.
  QImage render(QSize size = {320, 320}) {
    return renderWith(size, [&](QPainter& p) { canvas.paintCanvas(p, QSizeF(size)); });
  }
  // Gives the full ARGB value, so comparisons with the colour constants check alpha as well.
  static QRgb rgb(const QImage& image, double x, double y) { return pixelAt(image, x, y).rgba(); }

  // Members are initialised in declaration order: world and pictures must stay above canvas, which
  // takes both in its initialiser.
  mini_python::RunWorldPtr world = std::make_shared<mini_python::RunWorld>();
  std::shared_ptr<TurtlePictures> pictures = std::make_shared<TurtlePictures>();
  TurtleCanvas canvas{world, pictures};
};

// ---- the kept drawing: frames that take in what changed ---------------------------------

// A program as steps on a world; step k draws the k-th piece.
struct DrawingScript {
  // Used only in messages, to say which script failed.
  const char* name;
  int steps;
  // Called once for each step from 0 to steps − 1 on the same world, so turtles, pens and trails
  // carry over from one call to the next.
  std::function<void(mini_python::RunWorld& world, int step)> step;
};

// Returns the turtle at the index, first adding any missing turtles up to it; each new one takes
// its own index as seed, stays invisible so no icon covers the drawing, and has pen width 2.
// Asking for index 3 while only one turtle exists adds three. Calling it again on later steps
// gives back the same turtle, so its trail keeps growing.
std::shared_ptr<TurtleState> turtleOf(mini_python::RunWorld& world, std::size_t index) {
  while (world.turtles.size() <= index) {
    auto t = std::make_shared<TurtleState>(static_cast<std::uint32_t>(world.turtles.size()));
    t->setVisible(false);
    t->setPenWidth(2);
    world.turtles.push_back(t);
  }
  return world.turtles[index];
}

// Long segments that cross each other: corners of a star around the origin.
void starStep(TurtleState& t, int step, double radius = 150, double turn = 0) {
  // Each step turns the corner by about 144 degrees, so consecutive segments are long chords that
  // cross the earlier ones, which is where translucent pens could darken twice.
  const double angle = step * 2.513 + turn;  // about 144 degrees
  // x comes from sin and y from cos: with step 0 and no turn, the turtle goes to (0, radius),
  // straight above the origin.
  t.gotoEdged(kFree, kFree, radius * std::sin(angle), radius * std::cos(angle));
}

// Reads both images as raw 32-bit scanlines over a's width and height, so b must have at least a's
// size and both must hold 32-bit pixels; unlike a plain colour check, alpha counts too.
int largestChannelDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = reinterpret_cast<const QRgb*>(a.constScanLine(y))[x];
      const QRgb q = reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return worst;
}

// Each script runs at two pixel ratios. One canvas paints after every step and keeps what it drew
// between frames; a second canvas over the same finished world paints once from nothing. The two
// last frames may differ by at most 2 in any channel.
TEST(KeptDrawing, FramesBetweenTheStepsEndOnThePictureOfOneWholePaint) {
  const DrawingScript scripts[] = {
      {"opaque pens in turns", 24,
       [](mini_python::RunWorld& w, int k) {
         auto t = turtleOf(w, 0);
         // The colour changes every three steps: steps 0 to 2 are blue, 3 to 5 red, then blue
         // again.
         t->setColorHex((k / 3) % 2 ? kRed : kBlue);
         starStep(*t, k);
       }},
      {"one translucent pen, long enough for the mask, then another", 44,
       [](mini_python::RunWorld& w, int k) {
         auto t = turtleOf(w, 0);
         // Thirty-six segments in translucent red, then a different translucent blue for the rest.
         t->setColorHex(k < 36 ? 0x80FF0000 : 0x600000FF);
         starStep(*t, k);
       }},
      {"a translucent pen that changes colour every segment", 24,
       [](mini_python::RunWorld& w, int k) {
         auto t = turtleOf(w, 0);
         // The alpha stays at 0x90 while the other three channels are k × 0x0A1B2C cut to 24 bits,
         // so step 1 draws with 0x900A1B2C and every step gets a new colour.
         t->setColorHex(0x90000000u | static_cast<std::uint32_t>(k * 0x0A1B2Cu & 0xFFFFFFu));
         starStep(*t, k);
       }},
      {"a fading trail", 20,
       [](mini_python::RunWorld& w, int k) {
         auto t = turtleOf(w, 0);
         // The fade is set before the first segment, so the whole trail fades.
         if (k == 0) t->fadeTrail(6);
         starStep(*t, k);
       }},
      {"a trail that starts fading after it drew", 20,
       [](mini_python::RunWorld& w, int k) {
         auto t = turtleOf(w, 0);
         // The fade begins once twelve segments are already drawn without it.
         if (k == 12) t->fadeTrail(4);
         starStep(*t, k);
       }},
      {"two turtles crossing each other in turns", 24,
       [](mini_python::RunWorld& w, int k) {
         // Even steps move turtle 0 in red on radius 150; odd steps move turtle 1 in blue on
         // radius 120, turned by 0.6.
         auto t = turtleOf(w, static_cast<std::size_t>(k % 2));
         t->setColorHex(k % 2 ? kBlue : kRed);
         starStep(*t, k, k % 2 ? 120 : 150, k % 2 ? 0.6 : 0);
       }},
      {"a fading turtle before a drawing one", 16,
       [](mini_python::RunWorld& w, int k) {
         auto fading = turtleOf(w, 0);
         // Turtle 0 fades and comes before turtle 1 in the world's order, so the green trail is
         // painted after a fading one.
         if (k == 0) fading->fadeTrail(5);
         starStep(*fading, k, 100);
         auto t = turtleOf(w, 1);
         t->setColorHex(kGreen);
         starStep(*t, k);
       }},
      {"translucent and opaque pens after a fading turtle, and a second fading one", 40,
       [](mini_python::RunWorld& w, int k) {
         auto fading = turtleOf(w, 0);
         if (k == 0) fading->fadeTrail(5);
         starStep(*fading, k, 100);
         auto clear = turtleOf(w, 1);
         // Translucent green for twenty steps; after that alpha is 0x70, red is 0xAA and blue
         // equals k, so the colour changes on every step.
         clear->setColorHex(k < 20 ? 0x8000AA00 : 0x70AA0000u | static_cast<std::uint32_t>(k));
         starStep(*clear, k, 140, 0.3);
         auto opaque = turtleOf(w, 2);
         opaque->setColorHex(k % 4 ? kBlue : kRed);
         starStep(*opaque, k, 150, 0.6);
         // Turtle 3 is created at step 25 with a three-segment fade and draws from then on, so a
         // second fading trail turns up partway through.
         if (k == 25) turtleOf(w, 3)->fadeTrail(3);
         if (k >= 25) starStep(*turtleOf(w, 3), k, 80, 1.1);
       }},
      {"dots and fills arriving after the segments", 24,
       [](mini_python::RunWorld& w, int k) {
         // Turtles alternate by parity: a fill begins when (k / 2) % 3 is 0 (steps 0, 1, 6, 7 …)
         // and ends when it is 2 (steps 4, 5, 10, 11 …), so each turtle opens and later closes its
         // own fills.
         auto t = turtleOf(w, static_cast<std::size_t>(k % 2));
         t->setColorHex(k % 2 ? 0xC000FF00 : kRed);
         t->setFillColorHex(k % 2 ? 0x800000FFu : 0xFFFFAA00u);
         if ((k / 2) % 3 == 0) t->beginFill();
         starStep(*t, k, 150, k % 2 ? 0.6 : 0);
         if ((k / 2) % 3 == 2) t->endFill();
         // Every fifth step adds a dot of size 30 after that step's segment.
         if (k % 5 == 0) t->dot(30);
       }},
      {"a new run after the old one was cleared", 20,
       [](mini_python::RunWorld& w, int k) {
         // From step 10 the run is cleared and drawing goes on; turtleOf adds turtle 0 again if
         // the clear removed it, and the kept drawing must not keep what came before.
         if (k == 10) w.clearRun();
         auto t = turtleOf(w, 0);
         t->setColorHex(k < 10 ? kRed : 0x800000FF);
         starStep(*t, k);
       }},
  };
  for (const DrawingScript& script : scripts) {
    // The third argument of renderWith is the ratio, so the kept images are checked at both pixel
    // densities.
    for (const double ratio : {1.0, 2.0}) {
      const QSize size(160, 140);
      auto world = std::make_shared<mini_python::RunWorld>();
      // No pictures are needed: every turtle made by turtleOf is invisible.
      TurtleCanvas framed(world, nullptr);
      QImage last;
      for (int k = 0; k < script.steps; ++k) {
        script.step(*world, k);
        // Painting after each step makes the canvas take in only what changed since the previous
        // frame; only the last frame is kept for the comparison.
        last = renderWith(size, [&](QPainter& p) { framed.paintCanvas(p, QSizeF(size)); }, ratio);
      }
      // A new canvas has nothing kept and draws the finished world all at once.
      TurtleCanvas whole(world, nullptr);
      const QImage reference = renderWith(size, [&](QPainter& p) { whole.paintCanvas(p, QSizeF(size)); }, ratio);
      EXPECT_LE(largestChannelDifference(last, reference), 2) << script.name << " at " << ratio;
    }
  }
}

// Opaque segments settle into the kept drawing, a short translucent run is stroked again every
// frame, and a long one goes into the mask; none of this may rebuild the kept trail image.
TEST(KeptDrawing, AFrameStrokesOnlyTheOpenTranslucentRunAndRedrawsNothingSettled) {
  auto world = std::make_shared<mini_python::RunWorld>();
  TurtleCanvas canvas(world, nullptr);
  const auto frame = [&] { renderWith({320, 320}, [&](QPainter& p) { canvas.paintCanvas(p, QSizeF(320, 320)); }); };
  auto t = turtleOf(*world, 0);
  // Five hundred segments in the default pen, all settled by the first frame.
  for (int k = 0; k < 500; ++k) starStep(*t, k);
  frame();
  // Taken after the first frame, so the final check counts only rebuilds caused by the translucent
  // segments.
  const int rebuilds = canvas.trails().rebuilds();
  EXPECT_EQ(canvas.trails().liveSegments(), 0u);
  t->setColorHex(0x80FF0000);
  // Only three segments: too few for the mask, so they stay live.
  for (int k = 0; k < 3; ++k) starStep(*t, k);
  frame();
  EXPECT_EQ(canvas.trails().liveSegments(), 3u);  // the short open run
  for (int k = 0; k < 100; ++k) starStep(*t, k);
  frame();
  EXPECT_EQ(canvas.trails().liveSegments(), 0u);  // the long one went into the mask
  EXPECT_EQ(canvas.trails().rebuilds(), rebuilds);
}

// The canvas's frame with every trail stroked from nothing, turtles in order.
QImage strokedWhole(const mini_python::RunWorld& world, QSize size, double ratio) {
  return renderWith(
      size,
      [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath frame;
        // Uses the canvas's own corner radius, so the frame edges match the ones the canvas
        // paints.
        frame.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), TurtleCanvas::kCornerRadius, TurtleCanvas::kCornerRadius);
        p.fillPath(frame, Qt::white);
        p.setClipPath(frame);
        const WorldTransform to(size.width(), size.height());
        for (const auto& turtle : world.turtles) strokeTrailLive(p, to, *turtle);
      },
      ratio);
}

// A six-segment fading trail is followed in turtle order by two opaque turtles, all drawing for
// sixty steps with a frame at ratio 2 after each.
TEST(KeptDrawing, TurtlesAfterAFadingOneSettleAndMatchAStrokeOfEverything) {
  auto world = std::make_shared<mini_python::RunWorld>();
  TurtleCanvas canvas(world, nullptr);
  const QSize size(200, 180);
  QImage last;
  for (int k = 0; k < 60; ++k) {
    auto fading = turtleOf(*world, 0);
    if (k == 0) fading->fadeTrail(6);
    starStep(*fading, k, 90);
    for (std::size_t i = 1; i <= 2; ++i) {
      auto t = turtleOf(*world, i);
      t->setColorHex(i == 1 ? kGreen : kBlue);
      // Turtle 1 is turned by 0.7 and turtle 2 by 1.4, so the three stars cross each other.
      starStep(*t, k, 150, 0.7 * static_cast<double>(i));
    }
    last = renderWith(size, [&](QPainter& p) { canvas.paintCanvas(p, QSizeF(size)); }, 2.0);
  }
  // Only the fading trail is stroked in the frame; the others only took their newest segment.
  EXPECT_EQ(canvas.trails().liveSegments(), 6u);
  // The settled trails reach the canvas through one more composite, which rounds once more.
  EXPECT_LE(largestChannelDifference(last, strokedWhole(*world, size, 2.0)), 3);
}

// ---- trails, fills, dots ----------------------------------------------------------------

TEST_F(CanvasFixture, ASegmentIsStrokedInItsColourAlongItsLength) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(kRed);
  t->setPenWidth(2);  // 5 canvas units wide
  t->moveEdged(kFree, kFree, 100);  // (0, 0) up to (0, 100): canvas (160, 160) to (160, 60)
  const QImage image = render();
  EXPECT_EQ(rgb(image, 160, 110), kRed);
  EXPECT_EQ(rgb(image, 161.5, 70), kRed);
  EXPECT_EQ(rgb(image, 164, 110), kWhite);  // beyond half the width
  EXPECT_EQ(rgb(image, 160, 40), kWhite);   // beyond the end
  EXPECT_EQ(rgb(image, 160, 200), kWhite);  // below the start: y grows upwards
}

// A move of length 0 still leaves a round dot, one pen width across, for opaque, translucent and
// fading pens, and after a long translucent run.
TEST_F(CanvasFixture, AStrokeOfNoLengthLeavesItsRoundDotWhateverThePen) {
  const struct {
    const char* name;
    QRgb color;
    bool fading;
    int before;  // segments of some length first (a translucent run long enough for the mask)
  } cases[] = {
      {"opaque", kRed, false, 0},
      {"translucent alone", 0x80FF0000, false, 0},
      {"translucent run", 0x80FF0000, false, 40},
      {"fading", kRed, true, 0},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the earlier cases' trails do not show.
    world->turtles.clear();
    auto t = addTurtle();
    t->setVisible(false);
    t->setColorHex(c.color);
    t->setPenWidth(4);  // 10 canvas units wide: a dot of radius 5
    if (c.fading) t->fadeTrail(5);
    // The pen is lifted for the jump to (-150, -150), so the lead-in segments are drawn far from
    // the dot and the jump itself draws nothing.
    t->setPenDown(false);
    t->setPosition({-150, -150});
    t->setPenDown(true);
    // Alternating moves of 1 and −1 go back and forth on one spot, adding c.before segments.
    for (int i = 0; i < c.before; ++i) t->moveEdged(kFree, kFree, i % 2 ? 1 : -1);
    t->setPenDown(false);
    t->setPosition({0, 0});
    t->setPenDown(true);
    t->moveEdged(kFree, kFree, 0);  // canvas (160, 160)
    // The zero move must have been recorded as a segment whose ends coincide.
    ASSERT_EQ(t->trail().back().from, t->trail().back().to) << c.name;
    const QImage image = render();
    // For opaque red, every inside point must have red's green channel of 0; for the other pens,
    // every inside point must match the centre, so the dot has no seam.
    for (const QPointF& inside : {QPointF(160, 160), QPointF(163, 160), QPointF(160, 157)})
      EXPECT_EQ(qGreen(rgb(image, inside.x(), inside.y())), qGreen(c.color == kRed ? kRed : rgb(image, 160, 160)))
          << c.name;
    // The centre must be clearly darker than white in green, so a dot was drawn at all.
    EXPECT_LT(qGreen(rgb(image, 160, 160)), 160) << c.name;
    // Canvas x 167 is 7 from the centre, past the radius of 5.
    EXPECT_EQ(rgb(image, 167, 160), kWhite) << c.name;  // beyond the radius
  }
}

TEST_F(CanvasFixture, TrailsStayInsideTheRoundedFrameSettledOrLive) {
  // The second turtle's trail comes after a fading one: the canvas strokes it in a layer of
  // its own, not in the kept trail image.
  for (const bool afterFading : {false, true}) {
    world->turtles.clear();
    if (afterFading) {
      auto fading = addTurtle();
      fading->setVisible(false);
      fading->fadeTrail(3);
      // The fading turtle draws a short trail first, which moves the red turtle's trail into a
      // layer of its own.
      fading->moveEdged(kFree, kFree, 10);
    }
    auto t = addTurtle();
    t->setVisible(false);
    t->setColorHex(kRed);
    t->setPenWidth(8);  // 20 canvas units wide
    // Going to (-1000, 1000) sends the wide stroke out through the top-left corner and far beyond
    // the canvas.
    t->gotoEdged(kFree, kFree, -1000, 1000);  // out through the top-left corner
    for (const double ratio : {1.0, 2.0}) {
      const QImage image = renderWith({320, 320}, [&](QPainter& p) { canvas.paintCanvas(p, QSizeF(320, 320)); }, ratio);
      // The corner pixel lies outside the rounded frame, so it must stay transparent even though
      // the stroke crosses it.
      EXPECT_EQ(pixelAt(image, 0.5, 0.5).alpha(), 0) << afterFading << " at " << ratio;
      // World (-120, 120) lies on the path and maps to canvas (40, 40), inside the frame.
      EXPECT_EQ(pixelAt(image, 40, 40).rgba(), kRed) << afterFading << " at " << ratio;
    }
  }
}

// Two segments of one translucent pen cross at the origin; the crossing must look like a part
// covered only once, within 2 per channel.
TEST_F(CanvasFixture, SegmentsOfOneTranslucentPenDoNotDarkenWhereTheyCross) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(0x80FF0000);
  t->setPenWidth(2);
  t->setPenDown(false);
  t->setPosition({0, -50});
  t->setPenDown(true);
  t->moveEdged(kFree, kFree, 100);  // vertical through the origin
  t->setPenDown(false);
  t->setPosition({-50, 0});
  // Heading 90 points right, so the second segment runs from (-50, 0) to (50, 0).
  t->setHeading(90);
  t->setPenDown(true);
  t->moveEdged(kFree, kFree, 100);  // horizontal through the origin
  ASSERT_EQ(t->trail().size(), 2u);
  const QImage image = render();
  const QColor crossing = pixelAt(image, 160, 160);
  // Canvas (160, 130) is world (0, 30), on the vertical segment only.
  const QColor single = pixelAt(image, 160, 130);
  EXPECT_NE(single.rgba(), kWhite);
  EXPECT_NEAR(crossing.green(), single.green(), 2);
  EXPECT_NEAR(crossing.red(), single.red(), 2);
}

// With a fade of four, the newest segment is drawn fully opaque and each older one a quarter less,
// whatever alpha the pen holds.
TEST_F(CanvasFixture, AFadingTrailReplacesEachSegmentsOpacityByItsAge) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(0x00FF0000);  // alpha 0: the fade replaces it
  t->setPenWidth(2);
  t->fadeTrail(4);
  t->setPenDown(false);
  t->setPosition({-80, 0});
  t->setHeading(90);
  t->setPenDown(true);
  for (int i = 0; i < 4; ++i) t->moveEdged(kFree, kFree, 40);
  ASSERT_EQ(t->trail().size(), 4u);
  const QImage image = render();
  // Midpoints at canvas x 100, 140, 180, 220; red over white at opacity 0.25 … 1.
  const double xs[] = {100, 140, 180, 220};
  for (int i = 0; i < 4; ++i) {
    const QColor c = pixelAt(image, xs[i], 160);
    const double opacity = (i + 1) / 4.0;
    EXPECT_EQ(c.red(), 255) << i;
    // Red over white keeps red at 255 and lowers green by the opacity: the oldest segment, at
    // 0.25, should read about 191.
    EXPECT_NEAR(c.green(), 255 * (1 - opacity), 3) << i;
  }
}

// The same zero alpha that the fade overrides in the previous test draws nothing when the trail
// does not fade.
TEST_F(CanvasFixture, APenWithoutAlphaDrawsNothingWhenTheTrailDoesNotFade) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(0x00FF0000);
  t->setPenWidth(2);
  t->moveEdged(kFree, kFree, 100);
  EXPECT_EQ(rgb(render(), 160, 110), kWhite);
}

TEST_F(CanvasFixture, AFillIsAClosedPolygonInItsColour) {
  auto t = addTurtle();
  t->setVisible(false);
  // With the pen up, the square is filled but not outlined.
  t->setPenDown(false);
  t->setFillColorHex(kBlue);
  t->beginFill();
  for (int side = 0; side < 4; ++side) {  // a square from (0, 0) up, right, down, left
    t->moveEdged(kFree, kFree, 80);
    t->turn(90);
  }
  t->endFill();
  ASSERT_EQ(t->fills().size(), 1u);
  const QImage image = render();
  // World (40, 40) maps to canvas (160 + 40, 160 − 40).
  EXPECT_EQ(rgb(image, 200, 120), kBlue);  // world (40, 40)
  EXPECT_EQ(rgb(image, 163, 83), kBlue);   // near the top-left corner, inside
  EXPECT_EQ(rgb(image, 150, 120), kWhite);  // left of the square
  EXPECT_EQ(rgb(image, 200, 170), kWhite);  // below it
}

// The dot's size is its diameter: size 20 gives a radius of 10 canvas units at size 320.
TEST_F(CanvasFixture, ADotIsACircleOfItsSizeInWorldUnits) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(kGreen);
  t->dot(20);
  QImage image = render();
  // Canvas (168, 160) lies 8 from the centre, inside; (172, 160) lies 12 away, outside.
  EXPECT_EQ(rgb(image, 168, 160), kGreen);
  EXPECT_EQ(rgb(image, 160, 152), kGreen);
  EXPECT_EQ(rgb(image, 172, 160), kWhite);
  image = render({160, 160});  // scale 0.5: radius 5
  EXPECT_EQ(rgb(image, 83, 80), kGreen);
  EXPECT_EQ(rgb(image, 87, 80), kWhite);
}

// A writing at the origin must start at least 4 right of canvas x 160 and have its top at least 10
// above canvas y 160.
TEST_F(CanvasFixture, AWritingStartsRightOfAndAboveItsPosition) {
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(0xFF000000);
  t->write(u"HOLA");
  const QImage image = render();
  int dark = 0;
  for (int y = 140; y < 170; ++y)
    for (int x = 140; x < 240; ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        ++dark;
        EXPECT_GE(x, 164) << "text left of its start";
        EXPECT_GE(y, 150) << "text above its top";
      }
  EXPECT_GT(dark, 20);
}

// A writing of several lines sets them where one text of those lines would stand.
TEST_F(CanvasFixture, AWritingOfSeveralLinesStandsAsOneTextWould) {
  testing::SourceAssetBundle assets;  // the game's own faces, as the canvas draws with them
  // Registers the faces from the source assets, so the expected drawing below uses the same font
  // as the canvas.
  registerFonts(&assets);
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(0xFF000000);
  t->setPenDown(false);
  // The pen is up so the move draws nothing; world (-100, 100) is canvas (60, 60).
  t->gotoEdged(kFree, kFree, -100, 100);
  t->write(u"uno\ndos\n\ntres");
  const QImage image = render();
  const QImage expected = renderWith({320, 320}, [&](QPainter& p) {
    p.fillRect(QRect(0, 0, 320, 320), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(makeFont(QString::fromLatin1(kInterfaceFamily), 700, 12));
    p.setPen(Qt::black);
    // A zero-sized rectangle at (64, 50) with TextDontClip places the text's top-left corner 4
    // right of and 10 above the turtle, as the previous test found.
    p.drawText(QRectF(QPointF(160 - 100 + 4, 160 - 100 - 10), QSizeF(0, 0)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("uno\ndos\n\ntres"));
  });
  // Inside the rounded frame the two agree.
  EXPECT_EQ(largestChannelDifference(image.copy(20, 20, 280, 280), expected.copy(20, 20, 280, 280)), 0);
}

// Twenty writings of a text of a million characters, on one line or on many, hand the painter
// what fits the canvas: as much as for a text sixty times shorter.
TEST_F(CanvasFixture, HugeWritingsPaintWhatFitsHoweverLongTheirTexts) {
  const QSize size(400, 300);
  // Builds a text of at least `length` code units by repeating the piece, writes it at twenty
  // staggered positions, paints one frame into a GlyphCounter and returns how many units were
  // handed to the painter.
  const auto unitsOfAFrame = [&](std::u16string_view piece, std::size_t length) {
    world->turtles.clear();
    auto t = addTurtle();
    t->setVisible(false);
    t->setPenDown(false);
    std::u16string text;
    while (text.size() < length) text += piece;
    for (int i = 0; i < 20; ++i) {
      t->gotoEdged(kFree, kFree, -150 + 15 * i, 100 - 10 * i);
      t->write(text);
    }
    testing::GlyphCounter device(size);
    QPainter p(&device);
    canvas.paintCanvas(p, QSizeF(size));
    return device.units();
  };
  const struct {
    const char* name;
    std::u16string_view piece;
    std::uint64_t most;  // what twenty writings can show at most
  } cases[] = {
      {"one line", u"a", 20 * (400 + 2)},
      {"many lines", u"línea\n", 20 * (300 / 10 + 2) * 5},
  };
  for (const auto& c : cases) {
    // 1 << 14 is 16384 units and 1 << 20 is 1048576, sixty-four times as many; the painter must be
    // handed the same amount for both.
    const std::uint64_t shorter = unitsOfAFrame(c.piece, std::size_t{1} << 14);
    const std::uint64_t huge = unitsOfAFrame(c.piece, std::size_t{1} << 20);
    EXPECT_GT(huge, 0u) << c.name;
    EXPECT_EQ(huge, shorter) << c.name;
    EXPECT_LE(huge, c.most) << c.name;
  }
}

// ---- patch grids ------------------------------------------------------------------------

TEST_F(CanvasFixture, PatchRowZeroIsTheBottomAndTheGridFillsTheWorldSquare) {
  // Row 0, column 0 is the bottom-left patch, so the rows count upwards as the world's y does.
  auto grid = addGrid(2, 2);
  grid->setColor(0, 0, kBlue);   // bottom left
  grid->setColor(0, 1, kGreen);  // bottom right
  grid->setColor(1, 1, kRed);    // top right
  // 400 x 300: the world square spans x 50 … 350 and y 0 … 300.
  const QImage image = render({400, 300});
  EXPECT_EQ(rgb(image, 125, 225), kBlue);
  EXPECT_EQ(rgb(image, 275, 225), kGreen);
  EXPECT_EQ(rgb(image, 275, 75), kRed);
  EXPECT_EQ(rgb(image, 125, 75), PatchGrid::kDefaultColor);
  // The two rows meet at canvas y 150: half a pixel below it is the bottom row, half a pixel above
  // it the top row.
  EXPECT_EQ(rgb(image, 50.5, 150.5), kBlue);  // just inside the bottom-left corner patch
  EXPECT_EQ(rgb(image, 50.5, 149.5), PatchGrid::kDefaultColor);
  EXPECT_EQ(rgb(image, 20, 150), kWhite);   // left of the square: the canvas
  EXPECT_EQ(rgb(image, 380, 150), kWhite);  // right of it
}

TEST_F(CanvasFixture, AOneByOneGridFillsTheWholeSquareEdgeToEdge) {
  auto grid = addGrid(1, 1);
  grid->setColor(0, 0, kGreen);
  const QImage image = render({400, 300});
  // The four probes are the square's top-left, bottom-right and bottom-left corners and its
  // centre, each half a pixel inside.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{50.5, 0.5}, {349.5, 299.5}, {200, 150}, {50.5, 299.5}})
    EXPECT_EQ(rgb(image, x, y), kGreen) << x << "," << y;
  EXPECT_EQ(rgb(image, 49.5, 150), kWhite);
  EXPECT_EQ(rgb(image, 350.5, 150), kWhite);
}

// The canvas keeps one image per grid and rebuilds it only when the grid changed or was replaced;
// two renders in a row build once.
TEST_F(CanvasFixture, AGridImageIsRebuiltOnlyWhenItsChangeCounterMoved) {
  auto grid = addGrid(3, 3);
  render();
  render();
  EXPECT_EQ(canvas.gridImageBuilds(), 1);
  grid->setColor(1, 1, kRed);
  EXPECT_EQ(rgb(render(), 160, 160), kRed);
  EXPECT_EQ(canvas.gridImageBuilds(), 2);
  // A new run's grid in place of the old one is a new grid, whatever its counter.
  world->patchGrids.clear();
  addGrid(3, 3);
  // Replacing the grid with a new one of the same size must rebuild the image even if its change
  // counter matches the old one's.
  EXPECT_EQ(rgb(render(), 160, 160), PatchGrid::kDefaultColor);
  EXPECT_EQ(canvas.gridImageBuilds(), 3);
}

// A red trail on a green grid: on the trail the pen shows, and beside it the grid.
TEST_F(CanvasFixture, TrailsArePaintedOverTheGrids) {
  auto grid = addGrid(1, 1);
  grid->setColor(0, 0, kGreen);
  auto t = addTurtle();
  t->setVisible(false);
  t->setColorHex(kRed);
  t->setPenWidth(2);
  t->moveEdged(kFree, kFree, 100);
  const QImage image = render();
  EXPECT_EQ(rgb(image, 160, 110), kRed);
  EXPECT_EQ(rgb(image, 140, 110), kGreen);
}

TEST_F(CanvasFixture, ALegendSitsBottomLeftAndShowsItsBounds) {
  testing::SourceAssetBundle assets;  // the game's own faces, as the canvas draws with them
  registerFonts(&assets);
  auto grid = addGrid(1, 1);
  grid->setColor(0, 0, kWhite);
  // Before a legend is set, the spot where it will appear is the grid's white.
  EXPECT_EQ(rgb(render(), 12, 308), kWhite);
  // Legend bounds of 0 and 1.5; the next test covers how they are written.
  grid->setLegend(PatchLegend{u"calor", 0, 1.5});
  const QImage image = render();
  // Black at 55 % over white.
  EXPECT_NEAR(qGray(rgb(image, 12, 308)), 255 * 0.45, 4);
  EXPECT_EQ(rgb(image, 4, 308), kWhite);    // 8 from the left edge
  EXPECT_EQ(rgb(image, 12, 315), kWhite);   // 8 from the bottom edge
  // The bar runs from blue at its left to red at its right, 120 wide, 16 right of the edge.
  int barRow = -1;
  // Scans up from row 200 at canvas x 18 for the first clearly blue pixel, taken as the bar's left
  // end.
  for (int y = 200; y < 312 && barRow < 0; ++y) {
    const QColor c = pixelAt(image, 18, y);
    if (c.blue() > 150 && c.red() < 120) barRow = y;
  }
  ASSERT_GE(barRow, 0) << "no blue end of the bar";
  // Canvas x 134 is near the right end of a 120-wide bar starting at x 16.
  const QColor right = pixelAt(image, 134, barRow);
  EXPECT_GT(right.red(), 150);
  EXPECT_LT(right.blue(), 120);
}

TEST(LegendBounds, AreWholeWithoutDecimalsElseWithOne) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {1.5, "1.5"}, {-3, "-3"}, {100, "100"}, {0.04, "0.0"}, {2.75, "2.8"}, {-0.0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(legendBoundText(c.value).toStdString(), c.text) << c.value;
}

// ---- turtle shapes ----------------------------------------------------------------------

TEST(TurtleIcons, PickTheShapesPictureBySeedAndTurnOnlyTheTurningShapes) {
  using K = TurtleIcon::Kind;
  namespace img = images;
  // Each case gives a shape, or none, and a seed, and the icon expected: its kind, its picture and
  // whether it turns with the heading; 4294967295 is the largest seed a uint32 holds.
  const struct {
    std::optional<std::string> shape;
    std::uint32_t seed;
    TurtleIcon icon;
  } cases[] = {
      {std::nullopt, 7, {K::picture, img::kTortugaIconoAzul, true}},
      {"turtle", 6, {K::picture, img::kTortugaIcono, true}},
      {"wolf", 8, {K::picture, img::kLoboIconoGris, false}},
      {"sheep", 13, {K::picture, img::kObejaIconoRosa, false}},
      {"bee", 3, {K::picture, img::kAbejaIcono, true}},
      {"ant", 0, {K::picture, img::kHormigaIcono, true}},
      {"bird", 0, {K::picture, img::kAveIcono, true}},
      {"arbol", 0, {K::picture, img::kArbolIconoA, false}},
      {"vehiculo", 5, {K::picture, img::kVehiculoIconoA, true}},
      {"persona", 4, {K::picture, img::kHumanoIconoHombre, false}},
      {"computadora", 4294967295u, {K::picture, img::kPcComputadoraVerde, false}},
      {"servidor", 1, {K::picture, img::kServidorComputadora, false}},
      {"dragon", 2, {K::picture, img::kTortugaIconoRosa, false}},
      {"point", 0, {K::point, {}, false}},
      {"flecha", 0, {K::arrow, {}, true}},
  };
  // _iconFor is pure, so each case checks only the mapping; the shape is printed as "(none)" when
  // absent.
  for (const auto& c : cases) EXPECT_EQ(_iconFor(c.shape, c.seed), c.icon) << c.shape.value_or("(none)");
}

// The turtle's 28 by 28 picture is red on top and blue below, so the probes show which way it was
// turned: clockwise with the heading.
TEST_F(CanvasFixture, ATurningPictureFollowsTheHeadingClockwise) {
  pictures->insert(images::kTortugaIcono, topRedBottomBlue(28));
  auto t = addTurtle(0);
  t->setPenDown(false);
  QImage image = render();
  EXPECT_EQ(rgb(image, 160, 152), kRed);  // heading 0: the top points up
  EXPECT_EQ(rgb(image, 160, 168), kBlue);
  t->setHeading(90);
  image = render();
  EXPECT_EQ(rgb(image, 168, 160), kRed);  // heading 90: the top points right
  EXPECT_EQ(rgb(image, 152, 160), kBlue);
  t->setHeading(180);
  image = render();
  EXPECT_EQ(rgb(image, 160, 168), kRed);
  // Canvas x 175.5 is 15.5 from the centre, beyond the half side of 14 at any right-angle turn.
  EXPECT_EQ(rgb(image, 175.5, 160), kWhite);  // a 28 by 28 square: half a side is 14
}

// Shapes marked not turning in the icon table must show their picture upright even at heading 90.
TEST_F(CanvasFixture, PicturesOfUprightShapesIgnoreTheHeading) {
  pictures->insert(images::kTortugaIcono, topRedBottomBlue(28));
  pictures->insert(images::kLoboIcono, topRedBottomBlue(28));
  for (const char* shape : {"dragon", "wolf"}) {
    world->turtles.clear();
    auto t = addTurtle(0);
    t->setShape(shape);
    t->setHeading(90);
    const QImage image = render();
    EXPECT_EQ(rgb(image, 160, 152), kRed) << shape;
    // Unturned, the picture's left and right sides at the middle row hold the same colour.
    EXPECT_EQ(rgb(image, 168, 160), rgb(image, 152, 160)) << shape;
  }
}

TEST_F(CanvasFixture, TheArrowPointsAlongTheHeadingInThePenColour) {
  auto t = addTurtle();
  t->setShape("flecha");
  t->setColorHex(kRed);
  t->setHeading(90);  // tip at (169.6, 160), base at x 153.6, 10 wide
  QImage image = render();
  EXPECT_EQ(rgb(image, 163, 160), kRed);
  EXPECT_EQ(rgb(image, 155, 163), kRed);
  EXPECT_EQ(rgb(image, 151, 160), kWhite);
  EXPECT_EQ(rgb(image, 160, 152), kWhite);  // where the tip is at heading 0
  t->setHeading(0);
  image = render();
  EXPECT_EQ(rgb(image, 160, 157), kRed);
  EXPECT_EQ(rgb(image, 166, 160), kWhite);
}

// The point is a square whose side is the pen width scaled as for strokes: pen width 4 gives 10
// canvas units.
TEST_F(CanvasFixture, ThePointShapeIsASquareOfTheScaledPenWidth) {
  auto t = addTurtle();
  t->setShape("point");
  t->setColorHex(kGreen);
  t->setPenWidth(4);  // side 10
  const QImage image = render();
  EXPECT_EQ(rgb(image, 164, 156), kGreen);
  // Canvas x 166 is 6 from the centre, past the half side of 5.
  EXPECT_EQ(rgb(image, 166, 160), kWhite);
}

// The stamp copies the stamp picture at the origin, while the visible turtle's own picture is
// drawn where it stands; hiding the turtle must remove only its icon.
TEST_F(CanvasFixture, AnInvisibleTurtleLeavesItsDrawingsButNoIcon) {
  pictures->insert(images::kTortugaIcono, topRedBottomBlue(28));
  pictures->insert(images::kHuellaIconoStamp, plain(14, kGreen));
  auto t = addTurtle(0);
  t->setColorHex(0xFF000000);
  t->setPenWidth(2);
  t->setHeading(90);
  t->stamp();  // at the origin, turned by 90
  t->moveEdged(kFree, kFree, 100);  // ends at canvas (260, 160)
  QImage image = render();
  // The turtle ends at canvas (260, 160) facing right, so its red top half lies at x 268.
  EXPECT_EQ(rgb(image, 268, 160), kRed);
  t->setVisible(false);
  image = render();
  EXPECT_EQ(rgb(image, 268, 160), kWhite);
  EXPECT_EQ(rgb(image, 210, 160), 0xFF000000u);   // the trail
  // The stamp is 14 by 14, so (160, 155) lies inside it and (160, 150) lies above it.
  EXPECT_EQ(rgb(image, 160, 155), kGreen);        // the stamp, 14 by 14
  EXPECT_EQ(rgb(image, 160, 150), kWhite);
}

// No pictures are inserted, so neither the stamp nor the visible turtle's icon may draw anything,
// not even a placeholder.
TEST_F(CanvasFixture, NothingIsDrawnForAPictureThatNeverLoaded) {
  auto t = addTurtle(0);
  t->stamp();
  const QImage image = render();
  for (int y = 140; y < 180; ++y)
    for (int x = 140; x < 180; ++x) ASSERT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
}

// ---- the widget -------------------------------------------------------------------------

TEST(TurtleCanvasWidget, PaintsAWhiteRoundedBoxOfTheGivenHeightAndRepaintsOnChange) {
  auto world = std::make_shared<mini_python::RunWorld>();
  // The third argument sets the widget's height; its size-hint width is 320.
  TurtleCanvas canvas(world, nullptr, 130);
  QImage image = testing::renderWidget(canvas);  // at its size hint, 320 wide
  EXPECT_EQ(image.height(), 130);
  EXPECT_EQ(pixelAt(image, 160, 65).rgba(), kWhite);
  EXPECT_EQ(pixelAt(image, 0, 0).alpha(), 0);  // outside the rounded corner
  auto t = std::make_shared<TurtleState>(0u);
  t->setVisible(false);
  t->setColorHex(kRed);
  t->setPenWidth(2);
  t->moveEdged(kFree, kFree, 100);  // scale 130/320: up to canvas y 65 − 40.6
  world->turtles.push_back(t);
  // The world was changed directly, so worldChanged is what tells the canvas to repaint.
  canvas.worldChanged();
  image = testing::renderWidget(canvas);
  EXPECT_EQ(pixelAt(image, 160, 45).rgba(), kRed);
}

// A run reports a change every few steps: the shown canvas paints once a frame at most, and
// the last change is always painted.
TEST(TurtleCanvasWidget, PaintsAFloodOfChangesOnceAFrameAndNeverLosesTheLast) {
  // Counts paint events on the canvas and returns false, so every event still reaches the widget.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  auto world = std::make_shared<mini_python::RunWorld>();
  TurtleCanvas canvas(world, nullptr, 130);
  canvas.resize(320, 130);
  canvas.show();
  canvas.installEventFilter(&counter);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 50) QCoreApplication::processEvents();
  counter.paints = 0;
  clock.restart();
  // Reports a change on every pass for 160 ms, far more often than one frame.
  while (clock.elapsed() < 160) {
    canvas.worldChanged();
    QCoreApplication::processEvents();
  }
  const qint64 flood = clock.elapsed();
  // At most one paint per frame interval over the flood, with one more allowed for a frame already
  // due when it began.
  EXPECT_LE(counter.paints, flood / TurtleCanvas::kFrameIntervalMs + 1);
  EXPECT_GE(counter.paints, 1);
  // One more change after the flood reaches the screen once its frame comes.
  const int before = counter.paints;
  canvas.worldChanged();
  clock.restart();
  // Waits for the one paint, giving it twice the longest gap the canvas allows and blocking at
  // most 5 ms per pass.
  while (counter.paints == before && clock.elapsed() < 2 * TurtleCanvas::kLongestGapMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_EQ(counter.paints, before + 1);
  // After that paint, no further frame may remain scheduled.
  EXPECT_FALSE(canvas.framePending());
}

// The files the sprite tool generates for the canvas, read as the game reads them.
class SourceAssets : public platform::AssetBundle {
 public:
  // No text is ever read; only file paths are given out.
  std::optional<std::string> readText(const std::string&) override { return std::nullopt; }
  // Resolves each asset path to its file in the test assets, so the pictures are decoded from the
  // real files.
  std::string filePath(const std::string& path) const override { return testing::assetFile(path).string(); }
};

TEST(TurtlePicturesLoad, DecodesEveryCanvasPictureOfTheAssets) {
  SourceAssets assets;
  // Loads every path listed in assetPaths through the bundle.
  const auto pictures = TurtlePictures::load(&assets);
  EXPECT_EQ(pictures->size(), TurtlePictures::assetPaths().size());
  for (const std::string_view path : TurtlePictures::assetPaths()) {
    const QImage* picture = pictures->find(path);
    ASSERT_NE(picture, nullptr) << path;
    // Each picture must have decoded to at least 28 pixels wide, the size the turtle icons are
    // drawn at in the tests above.
    EXPECT_GE(picture->width(), 28) << path;
  }
  // Without a bundle, loading gives an empty set of pictures instead of failing.
  EXPECT_EQ(TurtlePictures::load(nullptr)->size(), 0u);
}

}  // namespace
}  // namespace trevalin
