// The mapping between the turtle world and a canvas of W by H logical pixels, both ways.
//
// The world is the square from -160 to 160 on both axes, y upwards; the canvas has its origin
// at the top left, y downwards. The world's origin sits at the canvas centre and the world
// square fills the canvas's shorter side: scale = min(W, H) / 320 canvas units per world unit.
// Points outside the square map on (nothing is clipped here). The canvas draws with toCanvas
// and the turtle view reads the pointer with toWorld, so the two can never disagree.
// Plain numbers only: no Qt, so a test checks it without a window.
#pragma once

namespace trevalin {

struct CanvasPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

class WorldTransform {
 public:
  // Side of the world square, in world units.
  static constexpr double kWorldSide = 320.0;
  static constexpr double kWorldHalf = kWorldSide / 2;

  WorldTransform(double width, double height);

  double width() const { return width_; }
  double height() const { return height_; }
  // Canvas units per world unit; 0 for a canvas that has no area yet.
  double scale() const { return scale_; }
  // A canvas with no area (not laid out yet) maps nothing sensibly: callers skip it.
  bool valid() const { return scale_ > 0; }

  // World (x, y) to canvas: (W/2 + x·scale, H/2 − y·scale).
  CanvasPoint toCanvas(double x, double y) const;
  // Canvas (x, y) to world, the inverse of toCanvas; only meaningful when valid().
  CanvasPoint toWorld(double x, double y) const;

 private:
  double width_;
  double height_;
  double scale_;
};

}  // namespace trevalin
