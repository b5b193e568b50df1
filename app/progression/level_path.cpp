/*
 * Lays out one world's level path as numbers the home screen draws. pathItems fixes the row order
 * with the key chest inserted mid-world, zigZagFactor and rowCenterX place each row in a four-step
 * zig-zag, and layoutWorldPath combines these with the completion, lock and chest stores into
 * PathNodes. When a world has secret levels, its master chest is appended last on a row picked by
 * masterChestRow and mirrored across the centre line. connectorDashes and waveLift give the
 * drawing its dashed connector and travelling bounce, and nextLevelToPlay picks the challenge the
 * screen opens on.
 */
#include "app/progression/level_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/progression/chest_rules.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/level_lock.h"
#include "app/services/score_keeper.h"

namespace trevalin::home {

std::uint32_t worldColor(std::int64_t order) {
  static constexpr std::uint32_t kColors[4] = {0xFF306998, 0xFFE8B900, 0xFF4B8BBE, 0xFF1B4965};
  // The double modulo keeps C++'s negative remainder in range: order 5 gives index 0, and order 0
  // gives (−1 + 4) % 4 = 3.
  const std::int64_t index = (((order - 1) % 4) + 4) % 4;
  return kColors[index];
}

std::string chestIdFor(const World& world) { return "chest_" + world.worldId; }

std::vector<PathItem> pathItems(const World& world) {
  const std::size_t n = world.challenges.size();
  std::vector<PathItem> items;
  items.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    // With five challenges the chest goes in before challenge 2 and carries index 2, giving six
    // rows: c0, c1, chest, c2, c3, c4. A world with one challenge still gets a chest, placed ahead
    // of c0.
    if (i == n / 2) items.push_back({nullptr, chestIdFor(world), i});
    items.push_back({&world.challenges[i], std::nullopt, i});
  }
  return items;
}

std::size_t masterChestRow(std::size_t rowCount) {
  if (rowCount == 0) return 0;
  const auto L = static_cast<std::int64_t>(rowCount);
  // Example: six rows give s = 4; row 4 is centred, so at i = 1 row 5 is tried (5 % 4 = 1, below
  // 6) and returned. At each distance the later row is tried before the earlier one.
  const std::int64_t s = (2 * L) / 3;
  const auto offCentre = [L](std::int64_t a) { return a >= 0 && a < L && (a % 4 == 1 || a % 4 == 3); };
  for (std::int64_t i = 0; i < L; ++i) {
    if (offCentre(s + i)) return static_cast<std::size_t>(s + i);
    if (offCentre(s - i)) return static_cast<std::size_t>(s - i);
  }
  // Reached only when no row qualifies, as with a single row, where the answer is row 0.
  return static_cast<std::size_t>(s);
}

std::optional<std::size_t> keyGrantingIndex(std::size_t challengeCount) {
  if (challengeCount / 2 == 0) return std::nullopt;
  // Five challenges give index 1: the challenge just before the chest that pathItems puts ahead of
  // challenge 2.
  return challengeCount / 2 - 1;
}

bool grantsWorldKey(std::size_t challengeCount, std::size_t index) {
  const auto key = keyGrantingIndex(challengeCount);
  return key && *key == index;
}

double zigZagFactor(std::size_t row) {
  static constexpr double kFactors[4] = {0, 0.62, 0, -0.62};
  return kFactors[row % 4];
}

double rowCenterX(std::size_t row, double width) {
  const double a = (width - kPathSideMargin) / 2;
  // On a 400 px list a = 150, so row 1 is centred at 0.62 × 150 + 200 = 293 and row 3 at 107.
  return zigZagFactor(row) * a + width / 2;
}

double pathHeight(std::size_t rowCount) { return static_cast<double>(rowCount) * kRowHeight; }

NodeState nodeState(bool unlocked, bool done, bool hasBoss) {
  if (!unlocked) return NodeState::locked;
  if (done) return NodeState::done;
  return hasBoss ? NodeState::boss : NodeState::open;
}

std::vector<const Challenge*> secretLevels(const World& world) {
  std::vector<const Challenge*> levels;
  if (world.challenges.empty()) return levels;
  for (const std::string& id : world.secretChallengeIds) {
    const auto it = std::find_if(world.challenges.begin(), world.challenges.end(),
                                 [&id](const Challenge& c) { return c.id == id; });
    levels.push_back(it != world.challenges.end() ? &*it : &world.challenges.front());
  }
  return levels;
}

std::vector<DashSegment> dashedLine(PathPoint from, PathPoint to) {
  std::vector<DashSegment> dashes;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Written as !(length > 0) so that a zero length returns no dashes, and a NaN length does as
  // well.
  if (!(length > 0)) return dashes;
  const auto at = [&](double d) { return PathPoint{from.x + dx * d / length, from.y + dy * d / length}; };
  // A dash starts every 18 px: a 25 px line gives 0–10 and 18–25, the second one clipped at the
  // end.
  for (double d = 0; d < length; d += kDashPeriod) dashes.push_back({at(d), at(std::min(d + kDashLength, length))});
  return dashes;
}

std::vector<DashSegment> connectorDashes(const std::vector<double>& centers) {
  std::vector<DashSegment> dashes;
  for (std::size_t i = 0; i + 1 < centers.size(); ++i) {
    const PathPoint from{centers[i], static_cast<double>(i) * kRowHeight + kConnectorYOffset};
    const PathPoint to{centers[i + 1], static_cast<double>(i + 1) * kRowHeight + kConnectorYOffset};
    const auto segment = dashedLine(from, to);
    dashes.insert(dashes.end(), segment.begin(), segment.end());
  }
  return dashes;
}

double waveLift(double t, std::size_t row) {
  const double c = std::cos(2 * std::numbers::pi * t - 0.55 * static_cast<double>(row));
  const double crest = std::max(0.0, c);
  // Cubing the clamped cosine sharpens the crest, and for half of each cycle the lift is 0. At t =
  // 0 row 0 is lifted the full 10 px, and each later row reaches its crest 0.55 radians
  // afterwards.
  return kWaveLift * crest * crest * crest;
}

WorldPath layoutWorldPath(const ContentPack& pack, std::size_t worldIndex, double width) {
  const World& world = pack.worlds.at(worldIndex);
  const std::vector<PathItem> items = pathItems(world);
  const std::size_t n = world.challenges.size();

  WorldPath path;
  path.color = worldColor(world.order);
  path.height = pathHeight(items.size());
  path.total = n;
  for (const Challenge& c : world.challenges)
    if (ScoreKeeper::isCompleted(c.id)) ++path.completed;

  for (std::size_t row = 0; row < items.size(); ++row) {
    const PathItem& item = items[row];
    const double center = rowCenterX(row, width);
    path.centers.push_back(center);
    PathNode node;
    node.row = row;
    node.left = center - kNodeBoxWidth / 2;
    node.top = static_cast<double>(row) * kRowHeight;
    node.index = item.index;
    // For the chest item this asks about the index it shares with the challenge after it, so the
    // chest opens together with that challenge.
    node.unlocked = LevelLock::isUnlocked(pack, worldIndex, item.index);
    if (item.challenge) {
      node.kind = PathNode::Kind::challenge;
      node.challenge = item.challenge;
      node.done = ScoreKeeper::isCompleted(item.challenge->id);
      node.grantsWorldKey = grantsWorldKey(n, item.index);
      node.state = nodeState(node.unlocked, node.done, item.challenge->boss.has_value());
    } else {
      node.kind = PathNode::Kind::chest;
      node.chestId = *item.chestId;
      node.opened = GemKeeper::isChestOpened(node.chestId);
    }
    path.nodes.push_back(std::move(node));
  }

  // Every world with secret levels has its master chest, one without challenges too (in row
  // 0 of a path that then has that one row).
  if (!world.secretChallengeIds.empty()) {
    const std::size_t m = masterChestRow(items.size());
    // Keeps the master chest's row inside the path; for a world without challenges the path grows
    // from 0 to one row of 136 px.
    path.height = std::max(path.height, pathHeight(m + 1));
    PathNode chest;
    chest.kind = PathNode::Kind::masterChest;
    chest.row = m;
    // The mirror image of the row's own node across the centre line.
    chest.left = width / 2 - zigZagFactor(m) * (width - kPathSideMargin) / 2 - kNodeBoxWidth / 2;
    chest.top = static_cast<double>(m) * kRowHeight;
    chest.chestId = masterChestId(world);
    chest.opened = KeyKeeper::isMasterChestOpened(chest.chestId);
    chest.unlocked = true;
    path.nodes.push_back(std::move(chest));
  }
  return path;
}

std::optional<PathPlace> nextLevelToPlay(const ContentPack& pack) {
  std::vector<PathPlace> places;
  std::optional<std::size_t> furthest;
  for (std::size_t w = 0; w < pack.worlds.size(); ++w) {
    const World& world = pack.worlds[w];
    for (std::size_t i = 0; i < world.challenges.size(); ++i) {
      const Challenge& c = world.challenges[i];
      const bool secret = std::find(world.secretChallengeIds.begin(), world.secretChallengeIds.end(), c.id) !=
                          world.secretChallengeIds.end();
      // The loop overwrites furthest, so it ends at the last completed non-secret challenge in
      // pack order, as a position in the flattened list of every challenge.
      if (!secret && ScoreKeeper::isCompleted(c.id)) furthest = places.size();
      places.push_back({w, i});
    }
  }
  if (places.empty()) return std::nullopt;
  if (!furthest) return places.front();
  // With two worlds of three challenges and 0:0 to 0:2 completed, furthest is 2 and the answer is
  // world 1, challenge 0. The min keeps the pack's last challenge when that one is the furthest.
  return places[std::min(*furthest + 1, places.size() - 1)];
}

}  // namespace trevalin::home
