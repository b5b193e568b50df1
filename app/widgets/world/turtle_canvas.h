// The turtle world of a run, painted by hand: patch grids, every turtle's fills, dots and pen
// trail, its stamps and writings, the turtles as pictures or marks, and a colour legend per
// grid that has one.
//
// The canvas only reads the world the workspace shares with the interpreter (the same lists
// the run appends to) and never changes it. The run reports its changes; whoever receives
// them calls worldChanged(), which schedules one coalesced repaint. Patch grids are cached as
// one small image per grid (a pixel per patch), rebuilt only when the grid's change counter
// moved, and scaled up without smoothing, so 40,000 patches cost one image draw per frame.
// Fills, dots and pen trails are kept as images that only take what the run appended
// (TrailRaster), so a frame after a long drawing costs about what a frame after a short one does.
// Pictures are decoded once (TurtlePictures) and shared by every canvas that shows them.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/engine/mini_python/run_world.h"
#include "app/widgets/world/trail_raster.h"
#include "app/widgets/world/world_transform.h"

class QPainter;

namespace trevalin {

namespace platform {
class AssetBundle;
}

// What stands for a turtle on the canvas: one of the packaged pictures, or a drawn mark.
struct TurtleIcon {
  enum class Kind { picture, point, arrow };
  Kind kind = Kind::picture;
  std::string_view path;  // the picture's asset path, for Kind::picture
  bool turns = false;     // turned by the turtle's heading; else drawn upright
  friend bool operator==(const TurtleIcon&, const TurtleIcon&) = default;
};

// The icon of a shape name ("wolf", "flecha", …; none counts as "turtle"). Shapes with several
// pictures pick one by the turtle's seed, which is fixed for its life, so it keeps its picture.
TurtleIcon _iconFor(const std::optional<std::string>& shape, std::uint32_t iconSeed);

// The decoded pictures of the canvas, by asset path. A picture that is missing or cannot be
// decoded is simply absent: turtles of that shape are not drawn (marks need no picture).
class TurtlePictures {
 public:
  // The 32 pictures the canvas uses: the shapes' pictures and the stamp.
  static std::span<const std::string_view> assetPaths();
  // Decodes every picture the bundle has. `assets` may be null (then none is loaded).
  static std::shared_ptr<TurtlePictures> load(platform::AssetBundle* assets);

  void insert(std::string_view path, QImage image);
  // The picture, or null when it was never loaded.
  const QImage* find(std::string_view path) const;
  std::size_t size() const { return images_.size(); }

 private:
  std::map<std::string, QImage, std::less<>> images_;
};

// A legend bound as the legend shows it: without decimals when whole, else with one.
QString legendBoundText(double value);

class TurtleCanvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kCornerRadius = 10;
  static constexpr double kIconSide = 28;
  static constexpr double kStampSide = 14;
  // Canvas units of pen per unit of the turtle's pen width, whatever the scale.
  static constexpr double kPenWidthFactor = 2.5;

  // `world` is the shared world of the runs; `pictures` may be null (no pictures).
  // Without `height` the canvas takes the height its parent gives it.
  TurtleCanvas(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
               std::optional<int> height = std::nullopt, QWidget* parent = nullptr);

  // A run reports every move, and a frame of a large canvas costs milliseconds: the canvas
  // repaints at most once a frame, and leaves kIdleShare times its last paint's time between
  // two paints, so painting takes a small share of a fast run; but never more than
  // kLongestGapMs, so a long drawing still grows before the learner's eyes.
  static constexpr int kFrameIntervalMs = 16;
  static constexpr double kIdleShare = 8;
  static constexpr int kLongestGapMs = 200;

  // The run changed a turtle or a grid: repaint at the next frame.
  void worldChanged();
  // Whether a change waits for the next frame.
  bool framePending() const { return frame_.isActive(); }

  // The mapping of the canvas at its current size.
  WorldTransform transform() const { return WorldTransform(width(), height()); }

  // Paints the whole canvas, all layers, into a box of `size` logical pixels.
  void paintCanvas(QPainter& painter, const QSizeF& size);

  // How many grid images were rebuilt so far (each grid counts when its counter moved).
  int gridImageBuilds() const { return gridImageBuilds_; }
  // A line of a writing is drawn up to what can reach the right edge from its start, counted
  // from no further left than this many canvas widths: one that starts further off draws no
  // more (at any real glyph width that still crosses the canvas).
  static constexpr double kWritingReach = 4;
  // The settled drawings (tests and benchmarks look at what it redraws).
  const TrailRaster& trails() const { return trails_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // One grid as an image of a pixel per patch, and the change counter it was made at.
  struct GridImage {
    std::shared_ptr<const PatchGrid> grid;
    std::int64_t changeCount = -1;
    QImage image;
  };

  void paintGrids(QPainter& p, const WorldTransform& to);
  void paintTrails(QPainter& p, const WorldTransform& to, const QPainterPath& frame);
  void paintStamps(QPainter& p, const WorldTransform& to) const;
  void paintWritings(QPainter& p, const WorldTransform& to, const QSizeF& size) const;
  void paintTurtles(QPainter& p, const WorldTransform& to) const;
  void paintLegends(QPainter& p, const QSizeF& size) const;
  const QImage& gridImage(std::size_t index, const std::shared_ptr<PatchGrid>& grid);
  // Draws the picture centred on `centre` in a square of `side`, turned clockwise by
  // `degrees` (to the nearest whole degree).
  void _drawRotatedIcon(QPainter& p, const QImage& picture, QPointF centre, double side, double degrees) const;
  // The picture at `side` logical units for a device of `scale` pixels per unit, turned by
  // whole `degrees`: made once, then copied onto the canvas each frame.
  const QImage& turnedPicture(const QImage& picture, double side, int degrees, double scale) const;

  mini_python::RunWorldPtr world_;
  std::shared_ptr<const TurtlePictures> pictures_;
  std::optional<int> height_;
  // In grid order; holding the grid keeps its address from being reused by a new one.
  std::vector<GridImage> gridImages_;
  int gridImageBuilds_ = 0;
  TrailRaster trails_;
  QTimer frame_;
  QElapsedTimer sinceLastPaint_;
  double lastPaintMs_ = 0;
  // Pictures ready to copy, by (picture, device side, whole degrees); emptied when full.
  using IconKey = std::tuple<qint64, int, int>;
  static constexpr std::size_t kMaxTurnedPictures = 4096;
  mutable std::map<IconKey, QImage> turnedPictures_;
};

}  // namespace trevalin
