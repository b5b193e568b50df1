#include "app/engine/turtle_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace trevalin {

namespace {

// A fraction of the motion this small means the turtle already stands on the edge.
constexpr double kEdgeEpsilon = 1e-9;
constexpr double kNoFraction = std::numeric_limits<double>::infinity();

double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double toDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// A fresh 30-bit number per turtle from a generator that the program cannot seed.
std::uint32_t freshIconSeed() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<std::uint32_t>(generator()) & ((1u << 30) - 1u);
}

// Whether a move towards `target` leaves the square on an axis with this mode.
bool leavesSquare(TurtleWorldEdgeMode mode, double target) {
  return mode != TurtleWorldEdgeMode::free &&
         (target > TurtleState::kWorldHalf || target < -TurtleState::kWorldHalf);
}

// Fraction of the remaining motion `delta` at which an axis that leaves the square meets the
// edge it moves towards; 0 when it stands on (or beyond) that edge already.
double edgeFraction(bool leaves, double from, double delta) {
  if (!leaves || delta == 0.0) return kNoFraction;
  const double edge = delta > 0.0 ? TurtleState::kWorldHalf : -TurtleState::kWorldHalf;
  const double t = (edge - from) / delta;
  return t <= kEdgeEpsilon ? 0.0 : t;
}

}  // namespace

double normalizeHeading(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  // A tiny negative remainder plus 360 rounds to 360 itself, which is 0 again.
  if (r >= 360.0) r = 0.0;
  return r + 0.0;  // never -0.0
}

double headingOfVector(double x, double y) {
  if (x == 0.0 && y == 0.0) return 0.0;
  double degrees = toDegrees(std::atan2(x, y));
  if (degrees < 0.0) degrees += 360.0;
  if (degrees >= 360.0) degrees = 0.0;
  return degrees + 0.0;
}

TurtleState::TurtleState() : TurtleState(freshIconSeed()) {}

TurtleState::TurtleState(std::uint32_t iconSeed) : _iconSeed(iconSeed) {}

void TurtleState::setPosition(TurtlePoint point) {
  _position = point;
  if (_filling && _fillPoints) _fillPoints->push_back(point);
}

void TurtleState::moveEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY,
                            double distance) {
  const double h = toRadians(_heading);
  _traceEdged(modeX, modeY, std::sin(h) * distance, std::cos(h) * distance);
}

void TurtleState::gotoEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double x,
                            double y) {
  _traceTo(modeX, modeY, x - _position.x, y - _position.y, TurtlePoint{x, y});
}

void TurtleState::turn(double degrees) { _heading = normalizeHeading(_heading + degrees); }

void TurtleState::setHeading(double degrees) { _heading = normalizeHeading(degrees); }

void TurtleState::bounce(const TurtleState& other) {
  const double dx = _position.x - other._position.x;
  const double dy = _position.y - other._position.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return;
  const double nx = dx / length;
  const double ny = dy / length;
  const double h = toRadians(_heading);
  const double vx = std::sin(h);
  const double vy = std::cos(h);
  const double along = vx * nx + vy * ny;
  _heading = headingOfVector(vx - 2.0 * along * nx, vy - 2.0 * along * ny);
}

bool TurtleState::isTouching(const TurtleState& other) const {
  return distanceTo(other) <= kTouchDistance;
}

double TurtleState::distanceTo(const TurtleState& other) const {
  const double dx = _position.x - other._position.x;
  const double dy = _position.y - other._position.y;
  return std::sqrt(dx * dx + dy * dy);
}

double TurtleState::headingTowards(const TurtleState& other) const {
  return headingOfVector(other._position.x - _position.x, other._position.y - _position.y);
}

void TurtleState::stamp() { _stamps.push_back(TurtleStamp{_position, _heading}); }

void TurtleState::clearStamps() { _stamps.clear(); }

void TurtleState::dot(double size) { _dots.push_back(TurtleDot{_position, size, _colorHex}); }

void TurtleState::write(std::u16string text) {
  _writings.push_back(TurtleWriting{_position, std::move(text), _colorHex});
}

void TurtleState::beginFill() {
  _filling = true;
  _fillPoints = std::vector<TurtlePoint>{_position};
}

void TurtleState::endFill() {
  _filling = false;
  std::optional<std::vector<TurtlePoint>> points = std::move(_fillPoints);
  _fillPoints.reset();
  if (!points || points->size() < 3) return;
  _closedFillCorners += points->size();
  _fills.push_back(TurtleFill{std::move(*points), _fillColorHex.value_or(_colorHex)});
}

void TurtleState::fadeTrail(std::int64_t limit) {
  _trailLimit = limit;
  _trimTrail();
}

std::size_t TurtleState::recordCount() const {
  return _trail.size() + _stamps.size() + _dots.size() + _writings.size() + _closedFillCorners +
         (_fillPoints ? _fillPoints->size() : 0);
}

void TurtleState::_addTrailSegment(const TurtleSegment& segment) {
  _trail.push_back(segment);
  _trimTrail();
}

void TurtleState::_trimTrail() {
  if (!_trailLimit) return;
  const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(*_trailLimit, 0));
  while (_trail.size() > keep) _trail.pop_front();
}

void TurtleState::_traceEdged(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double dx,
                              double dy) {
  _traceTo(modeX, modeY, dx, dy, std::nullopt);
}

void TurtleState::_drawLeg(TurtlePoint from, TurtlePoint to) {
  if (_penDown) _addTrailSegment(TurtleSegment{from, to, _colorHex, _penWidth});
}

// A move is cut into legs at the edges it reaches:
//
//   start ──leg──▶ edge │ (wrap: jump to the opposite edge, no segment)
//                       │ (bounce: reflect the rest of the motion on that axis)
//                       │ (wall: stop here)
//
// Each leg goes as far as the nearer edge hit (a fraction t of the remaining motion), or to
// the end of the motion when no edge is in the way.
void TurtleState::_traceTo(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, double dx,
                           double dy, std::optional<TurtlePoint> exactTarget) {
  using Mode = TurtleWorldEdgeMode;
  if (modeX == Mode::free && modeY == Mode::free) {
    const TurtlePoint start = _position;
    const TurtlePoint target = exactTarget.value_or(TurtlePoint{start.x + dx, start.y + dy});
    _drawLeg(start, target);
    setPosition(target);
    return;
  }
  bool bounced = false;
  // The direction of travel, reflected with every bounce. The remaining motion always points
  // this way, and the direction survives a remainder that rounds to nothing.
  double directionX = dx;
  double directionY = dy;
  for (int leg = 0; leg < kMaxLegs; ++leg) {
    const TurtlePoint start = _position;
    TurtlePoint target{start.x + dx, start.y + dy};
    const bool outX = leavesSquare(modeX, target.x);
    const bool outY = leavesSquare(modeY, target.y);
    if (!outX && !outY) {
      // Only the first leg still heads for the point a goto named.
      if (leg == 0 && exactTarget) target = *exactTarget;
      _drawLeg(start, target);
      setPosition(target);
      break;
    }
    const double tX = edgeFraction(outX, start.x, dx);
    const double tY = edgeFraction(outY, start.y, dy);
    const double t = std::clamp(std::min(tX, tY), 0.0, 1.0);
    const TurtlePoint end{start.x + dx * t, start.y + dy * t};
    _drawLeg(start, end);
    setPosition(end);
    const bool hitX = tX <= t + kEdgeEpsilon;
    const bool hitY = tY <= t + kEdgeEpsilon;
    // An axis that lies beyond the square but does not move towards an edge has no fraction:
    // this leg then took the whole motion, and nothing is left to trace.
    if (!hitX && !hitY) break;
    if ((hitX && modeX == Mode::wall) || (hitY && modeY == Mode::wall)) {
      // The turtle keeps facing the way it was travelling when it reached the wall, also
      // when that direction came from an earlier bounce of this move.
      if (bounced) _heading = headingOfVector(directionX, directionY);
      return;
    }
    dx *= 1.0 - t;
    dy *= 1.0 - t;
    if (hitX) {
      if (modeX == Mode::wrap) setPosition(TurtlePoint{-_position.x, _position.y});
      if (modeX == Mode::bounce) {
        dx = -dx;
        directionX = -directionX;
        bounced = true;
      }
    }
    if (hitY) {
      if (modeY == Mode::wrap) setPosition(TurtlePoint{_position.x, -_position.y});
      if (modeY == Mode::bounce) {
        dy = -dy;
        directionY = -directionY;
        bounced = true;
      }
    }
  }
  if (bounced) _heading = headingOfVector(directionX, directionY);
}

}  // namespace trevalin
