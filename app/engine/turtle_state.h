// One turtle of the turtle world: where it stands, where it faces, its pen, and everything it
// has drawn, kept as plain records that the turtle canvas paints oldest first.
//
// The world is the square from -160 to 160 on both axes, y upwards; headings are degrees with
// 0 up (+y) and positive turns clockwise. A move meets the square's edges according to one
// `TurtleWorldEdgeMode` per axis; `_traceEdged` splits it into legs at the edges it reaches.
// This class draws nothing, waits for nothing and notifies nobody: the interpreter does that.
// Every coordinate is a double and is never converted to an integer here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trevalin {

// What a move does when it reaches an edge of the world square, chosen per axis.
// Declared in this order on purpose: free, wrap, bounce, wall.
enum class TurtleWorldEdgeMode {
  free,    // nothing happens; the turtle may leave the square
  wrap,    // it reappears at the opposite edge and goes on
  bounce,  // the motion is reflected at the edge and goes on
  wall,    // the move stops at the edge
};

struct TurtlePoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const TurtlePoint&, const TurtlePoint&) = default;
};

// One straight stretch of pen trail.
struct TurtleSegment {
  TurtlePoint from;
  TurtlePoint to;
  std::uint32_t colorHex = 0;  // ARGB
  double width = 1.0;
};

// A filled polygon; its corners in the order the turtle visited them.
struct TurtleFill {
  std::vector<TurtlePoint> points;
  std::uint32_t colorHex = 0;
};

// A copy of the turtle's figure left behind.
struct TurtleStamp {
  TurtlePoint position;
  double heading = 0.0;
};

struct TurtleDot {
  TurtlePoint position;
  double size = 0.0;  // the diameter the program asked for
  std::uint32_t colorHex = 0;
};

struct TurtleWriting {
  TurtlePoint position;
  std::u16string text;
  std::uint32_t colorHex = 0;
};

class TurtleState {
 public:
  // Half the side of the world square: edges lie at -kWorldHalf and +kWorldHalf.
  static constexpr double kWorldHalf = 160.0;
  // A move under wrap or bounce ends after this many legs; the rest of the motion is dropped.
  static constexpr int kMaxLegs = 256;
  // Two turtles touch at this distance or closer.
  static constexpr double kTouchDistance = 20.0;
  static constexpr std::uint32_t kDefaultColor = 0xFF1B5E20;  // dark green

  // A new turtle at the origin, facing up, pen down; its icon seed comes from an unseeded
  // generator, so it never depends on the program's random_seed.
  TurtleState();
  // The same with a chosen icon seed (for reproducible pictures).
  explicit TurtleState(std::uint32_t iconSeed);

  const TurtlePoint& position() const { return _position; }
  double heading() const { return _heading; }
  bool penDown() const { return _penDown; }
  std::uint32_t colorHex() const { return _colorHex; }
  const std::optional<std::uint32_t>& fillColorHex() const { return _fillColorHex; }
  double penWidth() const { return _penWidth; }
  const std::deque<TurtleSegment>& trail() const { return _trail; }
  const std::optional<std::int64_t>& trailLimit() const { return _trailLimit; }
  const std::vector<TurtleStamp>& stamps() const { return _stamps; }
  const std::vector<TurtleFill>& fills() const { return _fills; }
  const std::vector<TurtleDot>& dots() const { return _dots; }
  const std::vector<TurtleWriting>& writings() const { return _writings; }
  bool filling() const { return _filling; }
  const std::optional<std::vector<TurtlePoint>>& fillPoints() const { return _fillPoints; }
  bool visible() const { return _visible; }
  const std::optional<std::string>& shape() const { return _shape; }
  std::uint32_t iconSeed() const { return _iconSeed; }

  // Setting the position while a fill is open also records the point as a corner.
  void setPosition(TurtlePoint point);
  void setPenDown(bool down) { _penDown = down; }
  void setVisible(bool visible) { _visible = visible; }
  void setShape(std::optional<std::string> shape) { _shape = std::move(shape); }
  void setPenWidth(double width) { _penWidth = width; }
  void setColorHex(std::uint32_t argb) { _colorHex = argb; }
  void setFillColorHex(std::optional<std::uint32_t> argb) { _fillColorHex = argb; }

  // Moves along the heading; a negative distance moves backwards.
  void moveEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double distance);
  // Moves in a straight line towards (x, y) under the same edge rules as a move.
  void gotoEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double x, double y);
  void turn(double degrees);
  void setHeading(double degrees);

  // Reflects this turtle's heading off the other turtle as if off a mirror through its
  // centre; the other turtle is not changed. Nothing happens when both stand on one point.
  void bounce(const TurtleState& other);
  bool isTouching(const TurtleState& other) const;
  double distanceTo(const TurtleState& other) const;
  // Heading from here to the other turtle, in [0, 360); 0 when both stand on one point.
  double headingTowards(const TurtleState& other) const;

  void stamp();
  void clearStamps();
  void dot(double size);
  void write(std::u16string text);
  void beginFill();
  // Closes the open fill; records a polygon only when it has 3 corners or more.
  void endFill();
  // Keeps only the newest `limit` segments from now on (limit >= 1, checked by the caller).
  void fadeTrail(std::int64_t limit);

  // How many drawing records this turtle holds now: segments, stamps, dots, writings, and
  // every corner of its fills (open or closed). The interpreter bounds the sum per run.
  std::size_t recordCount() const;

  void _addTrailSegment(const TurtleSegment& segment);
  void _trimTrail();
  void _traceEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double dx, double dy);

 private:
  // Traces a move; a goto passes the point it names so that it lands there exactly.
  void _traceTo(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double dx, double dy,
                std::optional<TurtlePoint> exactTarget);
  // Adds the segment of one leg when the pen is down.
  void _drawLeg(TurtlePoint from, TurtlePoint to);

  TurtlePoint _position;
  double _heading = 0.0;
  bool _penDown = true;
  std::uint32_t _colorHex = kDefaultColor;
  // None means fills take the pen colour.
  std::optional<std::uint32_t> _fillColorHex;
  double _penWidth = 1.0;
  std::deque<TurtleSegment> _trail;
  // None means the trail keeps every segment.
  std::optional<std::int64_t> _trailLimit;
  std::vector<TurtleStamp> _stamps;
  std::vector<TurtleFill> _fills;
  std::vector<TurtleDot> _dots;
  std::vector<TurtleWriting> _writings;
  bool _filling = false;
  // The corners of the open fill; none while no fill is open.
  std::optional<std::vector<TurtlePoint>> _fillPoints;
  bool _visible = true;
  // None means the painter's default figure.
  std::optional<std::string> _shape;
  // Picks the picture variant of the shape; independent of the program's random numbers.
  std::uint32_t _iconSeed = 0;
  // Corners held by the closed fills, so that recordCount stays O(1).
  std::size_t _closedFillCorners = 0;
};

// Degrees of the direction (x, y) as a heading: atan2(x, y) in [0, 360), 0 for no direction.
double headingOfVector(double x, double y);
// degrees modulo 360, in [0, 360) for every finite real, negative ones included.
double normalizeHeading(double degrees);

}  // namespace trevalin
