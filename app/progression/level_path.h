// The level path of one world on the home screen, as plain data: which item stands on which
// row, where each row's node sits in a zig-zag column, what state each node shows, where the
// master chest goes, and the dashes of the connector and the lift of the travelling wave.
//
// Nothing here draws. `layoutWorldPath` reads the stores (completions, the level lock, opened
// chests) at the moment it is called; the home screen calls it again on every rebuild, so the
// path never observes the stores itself. Rows are 136 px apart; row r's node box is 100 px
// wide with its top at r × 136.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"

namespace trevalin::home {

inline constexpr double kRowHeight = 136;
inline constexpr double kNodeBoxWidth = 100;
inline constexpr double kTileSize = 72;
// The middle of a 72 px tile: where the connector meets each row.
inline constexpr double kConnectorYOffset = 36;
inline constexpr double kDashLength = 10;
inline constexpr double kDashPeriod = 18;  // a dash and its 8 px gap
inline constexpr double kWaveLift = 10;    // px, at the crest of the wave
// The horizontal margin left on each side of the zig-zag: a = (W − 100) / 2.
inline constexpr double kPathSideMargin = 100;

// ARGB of a world's colour, chosen by its `order`: index (order − 1) mod 4, never negative.
std::uint32_t worldColor(std::int64_t order);

// "chest_" + the world's id.
std::string chestIdFor(const World& world);

// One thing standing on the path: a challenge, or the world's key chest (which shares the
// index of the challenge right after it).
struct PathItem {
  const Challenge* challenge = nullptr;  // null for the chest
  std::optional<std::string> chestId;    // set for the chest only
  std::size_t index = 0;
};

// The challenges in order, with the chest placed right before challenge n ÷ 2. A world without
// challenges has no items (and so no chest). The pointers point into `world`.
std::vector<PathItem> pathItems(const World& world);

// The row of the master chest on a path of `rowCount` rows: the row nearest (2 × L) ÷ 3,
// looking further first, whose zig-zag is off-centre (row mod 4 is 1 or 3).
std::size_t masterChestRow(std::size_t rowCount);

// The challenge right before the chest earns the world's key; worlds with fewer than two
// challenges have none.
std::optional<std::size_t> keyGrantingIndex(std::size_t challengeCount);
bool grantsWorldKey(std::size_t challengeCount, std::size_t index);

// The zig-zag: centre, right, centre, left, by row mod 4.
double zigZagFactor(std::size_t row);
// Centre x of `row` on a path `width` px wide.
double rowCenterX(std::size_t row, double width);
double pathHeight(std::size_t rowCount);

// How a challenge node looks.
enum class NodeState { locked, done, boss, open };
NodeState nodeState(bool unlocked, bool done, bool hasBoss);

// The secret levels of a world, in the order of its `secretChallengeIds`: the first challenge
// with each id, or the world's first challenge for an id that matches none. Empty for a world
// without challenges.
std::vector<const Challenge*> secretLevels(const World& world);

struct PathPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};
struct DashSegment {
  PathPoint from, to;
};
// Dashes of 10 px with 8 px gaps from `from` towards `to`; the last one is cut at the end.
std::vector<DashSegment> dashedLine(PathPoint from, PathPoint to);
// The connector between neighbouring rows, at the tile middles of `centers` (one per row).
std::vector<DashSegment> connectorDashes(const std::vector<double>& centers);

// How far the node of `row` is lifted (px, never negative) at wave time t in [0, 1):
// 10 × max(0, cos(2π t − 0.55 r))³.
double waveLift(double t, std::size_t row);

// One node of a laid-out path.
struct PathNode {
  enum class Kind { challenge, chest, masterChest };
  Kind kind = Kind::challenge;
  std::size_t row = 0;
  double left = 0;  // of the 100 × 136 px box
  double top = 0;
  const Challenge* challenge = nullptr;  // challenge nodes
  std::size_t index = 0;                 // challenge and chest nodes
  std::string chestId;                   // chest nodes: "chest_…"; master chest: "masterchest_…"
  bool unlocked = false;                 // the level lock's answer (the chest: its successor's)
  bool done = false;                     // challenge completed
  bool opened = false;                   // chests
  bool grantsWorldKey = false;
  NodeState state = NodeState::locked;   // challenge nodes
  // The key badge shows on the key-granting challenge while it is open and not yet done.
  bool showsKeyBadge() const { return kind == Kind::challenge && grantsWorldKey && unlocked && !done; }
};

struct WorldPath {
  std::uint32_t color = 0;
  std::vector<double> centers;  // one per row
  double height = 0;
  std::vector<PathNode> nodes;  // rows in order, the master chest (if any) last
  std::size_t completed = 0;    // challenges of the world that are completed
  std::size_t total = 0;
  // Completed over total, 0 for a world without challenges.
  double progress() const { return total == 0 ? 0.0 : static_cast<double>(completed) / static_cast<double>(total); }
};

// Where the learner stands: a challenge of `pack.worlds[worldIndex]`.
struct PathPlace {
  std::size_t worldIndex = 0;
  std::size_t challengeIndex = 0;
  friend bool operator==(const PathPlace&, const PathPlace&) = default;
};

// The level the home opens on: the challenge right after the furthest one completed on the
// paths (the furthest itself when it is the pack's last), or the first challenge while none is
// completed. Secret levels are left out of "furthest": one won from its master chest stands
// further down its world's path than the learner has walked. None for a pack without challenges.
std::optional<PathPlace> nextLevelToPlay(const ContentPack& pack);

// The path of `pack.worlds[worldIndex]` on a list `width` px wide, from the stores as they are
// now. `worldIndex` must address a world of the pack.
WorldPath layoutWorldPath(const ContentPack& pack, std::size_t worldIndex, double width);

}  // namespace trevalin::home
