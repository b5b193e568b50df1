// The drawing of one world's level path: the dashed connector under a stack of node boxes
// placed by `layoutWorldPath`, each node lifted by the home screen's one travelling wave.
//
// The views only draw and forward taps through `PathActions`; the home screen decides what a
// tap does. The path does not watch the stores: the home screen builds it again on every
// rebuild, and a new width only moves the boxes.
#pragma once

#include <QColor>
#include <QPointer>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/models/models.h"
#include "app/progression/level_path.h"

class QLabel;

namespace trevalin {

class IsometricLevelNode;
class PictureView;

// The wave's shared clock: 0 → 1 over 5 s, then again, always forwards. One per home screen.
class WaveClock : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCycleMs = 5000;
  static constexpr int kFrameMs = 33;
  explicit WaveClock(QObject* parent = nullptr);
  double value() const { return value_; }
  // Sets the value by hand (tests, screenshots) and tells the nodes.
  void setValue(double t);
  // Starts the clock; its ticks run while the widget that owns the clock (if any) is shown.
  void start();
  void stop();
  bool running() const { return timer_.isActive(); }

 Q_SIGNALS:
  void changed(double t);

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  QPointer<QObject> gate_;
  double value_ = 0;
};

// Lifts its child by the wave for its row; the child's resting place is its top at `restTop`.
// The child stands at the whole pixel above its place (where it takes the pointer) and the
// node draws it itself, from a picture of it taken once, the rest of the way down in eighths
// of a pixel: the two whole-pixel places mixed by how near each is, so a slow climb glides
// instead of stepping a pixel at a time. A mix keeps the picture's own opacity (an opaque
// pixel between two opaque ones stays opaque), and each eighth is mixed once and kept. The
// child's own painting is held back, so a move repaints the node's box and nothing else, and
// a node that has not moved by an eighth is not drawn again.
class WaveNode : public QWidget {
  Q_OBJECT
 public:
  // `restTop`: where the child's top rests, below the room the lift needs.
  WaveNode(WaveClock* wave, std::size_t row, QWidget* child, QWidget* parent = nullptr, double restTop = kLiftRoom);
  // Room above a node's tile for the wave's crest and a chest grown beyond its box.
  static constexpr int kLiftRoom = 12;
  // The drawn place moves in steps of this part of a pixel.
  static constexpr int kSteps = 8;
  QWidget* child() const { return child_; }
  double lift() const { return lift_; }
  // How far below its whole-pixel place the child is drawn, in [0, 1), a whole number of steps.
  double drawnShift() const { return static_cast<double>(step_) / kSteps; }
  // Scrolled out of sight, the node stops following the wave until it is drawn again.
  bool asleep() const { return asleep_; }
  // The child's look changed: its picture is taken again.
  void refresh();
  // Times the node has drawn itself (for the tests of what a tick costs).
  int paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(double t);
  bool inSight() const;
  void place(double lift);
  const QImage& blended();

  QWidget* child_;
  QPointer<WaveClock> wave_;
  std::size_t row_;
  double restTop_;
  double lift_ = -1;
  int drawnTop_ = -1;     // the drawn top, in steps
  int step_ = 0;          // steps below the child's whole pixel
  bool painted_ = false;  // drawn since it last moved
  bool asleep_ = false;
  bool grabbing_ = false;
  int paints_ = 0;
  QImage picture_;        // the child as it paints itself
  // The picture mixed for each step below its whole pixel (index 0 is the picture itself).
  std::array<QImage, kSteps> blended_;
};

// What the path's taps lead to.
struct PathActions {
  std::function<void(const home::PathNode&)> openChallenge;  // an open, done or boss node
  std::function<void(const home::PathNode&)> lockedChallenge;
  std::function<void(const home::PathNode&)> chest;
  std::function<void(const home::PathNode&)> masterChest;
};

// The look of a challenge tile in each state.
struct TileLook {
  QColor topColor;
  QColor outlineColor;
  std::optional<QColor> secondColor;
  enum class Symbol { lock, check, emoji, play } symbol = Symbol::play;
  QColor iconColor;
  double opacity = 1;
};
TileLook tileLook(home::NodeState state, const QColor& worldColor);

// `text` laid out in `font` on at most `maxLines` lines of `width`, the last one ending in an
// ellipsis when the text does not fit.
QString elideToLines(const QString& text, const QFont& font, double width, int maxLines);

// One challenge node: the tile on the wave, its title and its points.
class ChallengeNodeView : public QWidget {
  Q_OBJECT
 public:
  ChallengeNodeView(const home::PathNode& node, const QColor& worldColor, WaveClock* wave, const PathActions& actions,
                    QWidget* parent = nullptr);
  const home::PathNode& node() const { return node_; }
  IsometricLevelNode* tile() const { return tile_; }
  QWidget* keyBadge() const { return badge_; }
  QString titleText() const;
  QString pointsText() const;
  void tap();

 private:
  home::PathNode node_;
  PathActions actions_;
  IsometricLevelNode* tile_ = nullptr;
  QWidget* badge_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* points_ = nullptr;
};

// The world's key chest: its picture on the wave, the cost badge, the label and the reward.
class ChestNodeView : public QWidget {
  Q_OBJECT
 public:
  ChestNodeView(const home::PathNode& node, const World& world, WaveClock* wave, const PathActions& actions,
                QWidget* parent = nullptr);
  const home::PathNode& node() const { return node_; }
  PictureView* picture() const { return picture_; }
  QString labelText() const;
  QString rewardText() const;
  bool hasCostBadge() const { return badge_ != nullptr; }
  void tap();

 private:
  home::PathNode node_;
  PathActions actions_;
  PictureView* picture_ = nullptr;
  QWidget* badge_ = nullptr;
  QLabel* label_ = nullptr;
  QLabel* reward_ = nullptr;
};

// The world's master chest beside the column.
class MasterChestNodeView : public QWidget {
  Q_OBJECT
 public:
  MasterChestNodeView(const home::PathNode& node, const World& world, WaveClock* wave, const PathActions& actions,
                      QWidget* parent = nullptr);
  const home::PathNode& node() const { return node_; }
  PictureView* picture() const { return picture_; }
  QString labelText() const;
  void tap();
  // Right after the opening: the open picture fades and scales in over 400 ms while the
  // closed one (`outgoing`, until the end) fades and scales out.
  static constexpr int kOpeningMs = 400;
  void playOpening();
  PictureView* outgoing() const { return outgoing_; }

 private:
  home::PathNode node_;
  PathActions actions_;
  std::string variant_;
  PictureView* picture_ = nullptr;
  PictureView* outgoing_ = nullptr;
  QLabel* label_ = nullptr;
};

// The whole path of one world: as wide as the list, rows × 136 px high, and `reachAbove()`
// more above its first row, where a lifted node of that row may still be drawn. Its owner lays
// it out that much higher than where its rows begin, over what lies there: the view takes
// presses in that strip only where a node is, and shows through elsewhere.
class LevelPathView : public QWidget {
  Q_OBJECT
 public:
  LevelPathView(const ContentPack& pack, std::size_t worldIndex, WaveClock* wave, const PathActions& actions,
                QWidget* parent = nullptr);

  const home::WorldPath& path() const { return path_; }
  // The node views in the order of `path().nodes`.
  const std::vector<QWidget*>& nodeViews() const { return views_; }
  int connectorPaints() const { return connectorPaints_; }
  // The room above the first row: the lift's room when the path has nodes, else none.
  int reachAbove() const;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void relayout();

  const ContentPack& pack_;
  std::size_t worldIndex_;
  home::WorldPath path_;
  std::vector<QWidget*> views_;
  // The connector, painted again only when its colour or its centres change.
  QPixmap connector_;
  std::vector<double> connectorCenters_;
  int connectorPaints_ = 0;
};

}  // namespace trevalin
