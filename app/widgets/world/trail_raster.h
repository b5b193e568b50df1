// The turtles' fills, dots and pen trails, painted as the canvas paints them but kept as
// images at device resolution, so a frame after a long program costs a copy of those images
// plus whatever changed since the last frame, not a stroke per segment ever drawn.
//
// The paint order is the canvas's: every fill (turtles in order), then every dot, then every
// turtle's pen segments. Each of the three passes has its own image and only grows: records
// that the run appended since the last frame are painted on top. A record that would belong
// *below* something already painted (a new fill of an earlier turtle, a new segment of an
// earlier turtle crossing a later one's trail, a turtle list that is not the old one plus
// new turtles) paints that pass again from nothing, so the picture is always the one a full
// repaint gives.
//
// Not everything can settle. A translucent pen's run of one colour and width must look like
// one stroke (it does not darken where it crosses itself), and the last run of a turtle may
// still grow; a fading trail changes every segment's opacity with every new segment. So the
// first turtle with such a live tail is the frontier: what comes before it settles, its open
// run is kept in an opaque mask laid on at the pen's opacity (appended to, frame by frame),
// and the segments of the turtles after it settle in a raster of their own laid on above it
// (which has its frontier in turn, up to kMaxLayersAbove deep; beyond that they are stroked
// live). A fading trail costs what it keeps.
//
//   fills | dots | segments before the frontier, mask | frontier's live tail | raster above …
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "app/engine/turtle_state.h"
#include "app/widgets/world/world_transform.h"

class QPainter;

namespace trevalin {

// Strokes trail[begin, end) live, as one run of its first segment's colour and width.
void strokeTrailRun(QPainter& p, const WorldTransform& to, const std::deque<TurtleSegment>& trail,
                    std::size_t begin, std::size_t end);
// Strokes a whole trail live: runs of one colour and width, or each segment faded by its age.
void strokeTrailLive(QPainter& p, const WorldTransform& to, const TurtleState& turtle);

class TrailRaster {
 public:
  using Turtles = std::span<const std::shared_ptr<TurtleState>>;
  // An open translucent run shorter than this is stroked live each frame; a longer one goes
  // into the mask, which then only takes its new segments.
  static constexpr std::size_t kMaskedRunLength = 32;
  // Rasters stacked above frontiers; each may hold two images of the canvas's size.
  static constexpr int kMaxLayersAbove = 3;

  TrailRaster() = default;

  // Paints the fills, dots and trails of `turtles` on `p`, in canvas coordinates (the canvas's
  // top-left at the origin). `frame` is the canvas's clip, in the same coordinates; `scale` the
  // device pixels per canvas unit of `p`.
  void paint(QPainter& p, const WorldTransform& to, const QPainterPath& frame, double scale, Turtles turtles);

  // How often a pass was painted again from nothing, here and above (tests and benchmarks read it).
  int rebuilds() const { return rebuilds_ + (above_ ? above_->rebuilds() : 0); }
  // Segments painted live in the last frame (the frontiers' tails and what no raster took).
  std::size_t liveSegments() const { return liveSegments_; }

 private:
  // A raster above a frontier: the segments of the turtles after it, nothing else.
  explicit TrailRaster(int depth) : depth_(depth) {}

  // What one turtle has given to the images so far.
  struct Entry {
    std::shared_ptr<const TurtleState> turtle;
    std::size_t fills = 0;
    std::size_t dots = 0;
    // Segments in the trail image or in the mask; the last of them, to see the trail is the
    // same trail (a fading trail drops old segments).
    std::size_t segments = 0;
    TurtleSegment lastSegment;
    // Where those segments reach on the canvas (pen included).
    QRectF segmentBounds;
  };
  // The open translucent run of the frontier turtle, stroked opaque.
  struct Mask {
    QImage image;
    std::ptrdiff_t turtle = -1;  // none
    std::uint32_t colorHex = 0;
    double width = 0;
    QRectF bounds;  // canvas units reached so far
  };

  struct Frontier {
    std::size_t turtle = 0;  // the turtles' count when there is none
    bool fading = false;     // its whole trail is live; else only its last run is open
  };

  bool sameWorld(Turtles turtles) const;
  void resetAll();
  // A pass image of the canvas's size at device resolution, transparent, made on first use.
  void makeImage(QImage& image) const;
  // A painter on the pass image (made on first use) at device resolution, clipped to the
  // frame when `clipped` (else the image is laid on through the frame's clip).
  void beginLayer(QPainter& lp, QImage& image, bool clipped = true);
  void updateFills(const WorldTransform& to, Turtles turtles);
  void updateDots(const WorldTransform& to, Turtles turtles);
  static Frontier findFrontier(Turtles turtles);
  // Brings the trail image and the mask up to the frontier; false when a segment would have
  // to go below what the image already holds (the caller starts the pass again).
  bool updateSegments(const WorldTransform& to, Turtles turtles, const Frontier& frontier);
  bool segmentsStillValid(Turtles turtles) const;
  // The frontier's live tail, then the turtles after it: in the raster above, or live.
  void paintPastFrontier(QPainter& p, const WorldTransform& to, Turtles turtles, const Frontier& frontier);
  void resetSegments();
  // Settles turtle i's segments from what it gave so far up to `end`; with `keepOpen`, its
  // last run stays in the mask (or live, when short) instead of settling.
  void absorbSegments(const WorldTransform& to, std::size_t i, std::size_t end, bool keepOpen);
  // An opaque run straight into the trail image's pixels.
  void strokeOpaqueRun(const WorldTransform& to, const std::deque<TurtleSegment>& trail, std::size_t begin,
                       std::size_t end);
  void addToMask(const WorldTransform& to, const std::deque<TurtleSegment>& trail, std::size_t begin,
                 std::size_t end);
  // Lays the mask on the trail image at the run's opacity and empties it.
  void flushMask(QPainter& layer);
  void paintMask(QPainter& p) const;
  void paintMaskPart(QPainter& p) const;

  // 0 for the canvas's own raster, which also keeps the fills and dots.
  int depth_ = 0;
  std::unique_ptr<TrailRaster> above_;
  QSizeF size_;
  double scale_ = 0;
  QPainterPath frame_;
  std::vector<Entry> entries_;
  QImage fills_, dots_, segments_;
  // The last turtle with something in each image: growth before it goes below.
  std::ptrdiff_t fillFront_ = -1, dotFront_ = -1, segmentFront_ = -1;
  Mask mask_;
  int rebuilds_ = 0;
  std::size_t liveSegments_ = 0;
};

}  // namespace trevalin
