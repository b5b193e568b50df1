#include "app/widgets/world/world_transform.h"

#include <algorithm>
#include <cmath>

namespace trevalin {

WorldTransform::WorldTransform(double width, double height)
    : width_(width), height_(height), scale_(0.0) {
  const double side = std::min(width, height);
  // NaN and negative sizes count as "no area": the scale stays 0.
  if (std::isfinite(side) && side > 0) scale_ = side / kWorldSide;
}

CanvasPoint WorldTransform::toCanvas(double x, double y) const {
  return {width_ / 2 + x * scale_, height_ / 2 - y * scale_};
}

CanvasPoint WorldTransform::toWorld(double x, double y) const {
  if (!valid()) return {};
  return {(x - width_ / 2) / scale_, -(y - height_ / 2) / scale_};
}

}  // namespace trevalin
