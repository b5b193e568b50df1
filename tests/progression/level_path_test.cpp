// The level path as data: rows, the chest and the master chest, the zig-zag, node states from
// the stores and the level lock, the connector's dashes and the wave.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/progression/chest_rules.h"
#include "app/progression/level_path.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/stable_hash.h"
#include "app/services/service_ports.h"
#include "fakes/fake_preference_store.h"

namespace trevalin::home {
namespace {

// Builds a world with n challenges whose ids are the world id, "_" and the index (w_0, w_1, …);
// titles are filler and order defaults to 1.
World makeWorld(const std::string& id, std::size_t n, std::int64_t order = 1) {
  World w;
  w.worldId = id;
  w.title = id;
  w.order = order;
  for (std::size_t i = 0; i < n; ++i) {
    Challenge c;
    c.id = id + "_" + std::to_string(i);
    c.title = "Reto " + std::to_string(i);
    w.challenges.push_back(c);
  }
  return w;
}

// Each test gets a fresh fake store installed before it runs, so the score, gem and key keepers
// start empty.
class LevelPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicePorts ports;
    ports.preferences = prefs;
    Services::install(ports);
  }
  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
};

// Four colours cycle by order modulo 4, with negative remainders wrapped up: −1 gives 3, the same
// as order 3; −7 gives 1; 0 matches order 4.
TEST(WorldColor, FollowsTheOrderModuloFourWithANonNegativeRemainder) {
  const struct { std::int64_t order; std::uint32_t color; } cases[] = {
      {1, 0xFF306998}, {2, 0xFFE8B900}, {3, 0xFF4B8BBE}, {4, 0xFF1B4965},
      {5, 0xFF306998}, {0, 0xFF1B4965}, {-1, 0xFF4B8BBE}, {-7, 0xFF306998},
  };
  for (const auto& c : cases) EXPECT_EQ(worldColor(c.order), c.color) << c.order;
}

// The chest goes before challenge n / 2 and shares its index: with 10, rows 0–4 hold challenges
// 0–4, row 5 is chest_w with index 5, and rows 6–10 hold challenges 5–9. With one challenge 1 / 2
// = 0 puts the chest first; two put it between them; none give no items, not even a chest.
TEST(PathItems, PutTheChestRightBeforeTheMiddleChallengeSharingItsIndex) {
  const World ten = makeWorld("w", 10);
  const auto items = pathItems(ten);
  ASSERT_EQ(items.size(), 11u);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_EQ(items[row].challenge, &ten.challenges[row]) << row;
  EXPECT_EQ(items[5].challenge, nullptr);
  EXPECT_EQ(items[5].chestId, "chest_w");
  EXPECT_EQ(items[5].index, 5u);
  for (std::size_t row = 6; row < 11; ++row) {
    EXPECT_EQ(items[row].challenge, &ten.challenges[row - 1]) << row;
    EXPECT_EQ(items[row].index, row - 1);
  }

  const World one = makeWorld("uno", 1);
  const auto oneItems = pathItems(one);
  ASSERT_EQ(oneItems.size(), 2u);
  EXPECT_EQ(oneItems[0].chestId, "chest_uno");
  EXPECT_EQ(oneItems[1].challenge, &one.challenges[0]);

  const World two = makeWorld("dos", 2);
  const auto twoItems = pathItems(two);
  ASSERT_EQ(twoItems.size(), 3u);
  EXPECT_EQ(twoItems[0].challenge, &two.challenges[0]);
  EXPECT_TRUE(twoItems[1].chestId.has_value());
  EXPECT_EQ(twoItems[2].challenge, &two.challenges[1]);

  EXPECT_TRUE(pathItems(makeWorld("vacio", 0)).empty());
}

// The key comes from the challenge just before the chest, n / 2 − 1, and from none when n / 2 is
// 0: 10 gives 4, 11 gives 4 (11 / 2 = 5), 12 gives 5. grantsWorldKey is true for that index and no
// other.
TEST(PathItems, OnlyTheChallengeBeforeTheChestGrantsTheKey) {
  const struct { std::size_t n; std::optional<std::size_t> key; } cases[] = {
      {0, std::nullopt}, {1, std::nullopt}, {2, 0}, {3, 0}, {10, 4}, {11, 4}, {12, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyGrantingIndex(c.n), c.key) << c.n;
    for (std::size_t i = 0; i < c.n; ++i) EXPECT_EQ(grantsWorldKey(c.n, i), c.key == i) << c.n << " " << i;
  }
}

// Off-centre rows are the odd ones, since the zig-zag centres every even row. For 11 rows
// two-thirds is about 7.33, so row 7; for 12 it is row 8, which is centred, and of the tied rows 7
// and 9 the cases expect 9; for 3 rows the centred row 2 is rejected and row 3 does not exist, so
// row 1; 0 or 1 rows give 0.
TEST(MasterChestRow, IsTheNearestOffCentreRowToTwoThirdsOfThePath) {
  const struct { std::size_t rows; std::size_t row; } cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 5}, {11, 7}, {12, 9}, {13, 9},
  };
  for (const auto& c : cases) EXPECT_EQ(masterChestRow(c.rows), c.row) << c.rows;
}

// At width 400 the centre is 200 and the swing is 93 either way (293, 107), repeating every four
// rows; pathHeight(11) = 11 × 136 = 1496, 136 being the row pitch that the layout tests use for
// tops.
TEST(ZigZag, RunsCentreRightCentreLeftAcrossTheWidth) {
  const double expected[] = {200, 293, 200, 107, 200, 293, 200, 107};
  for (std::size_t row = 0; row < 8; ++row) EXPECT_DOUBLE_EQ(rowCenterX(row, 400), expected[row]) << row;
  EXPECT_DOUBLE_EQ(pathHeight(11), 1496);
}

// The first flag alone decides locked, whatever the other two say; once it is set, the second wins
// over the third, so only an open, unfinished boss shows as boss.
TEST(NodeState, LockedWinsThenDoneThenBoss) {
  EXPECT_EQ(nodeState(false, false, false), NodeState::locked);
  EXPECT_EQ(nodeState(false, true, true), NodeState::locked);
  EXPECT_EQ(nodeState(true, true, true), NodeState::done);  // a beaten boss looks done
  EXPECT_EQ(nodeState(true, false, true), NodeState::boss);
  EXPECT_EQ(nodeState(true, false, false), NodeState::open);
}

// Each secret id resolves to its challenge in listed order; an unknown id ("nadie") becomes the
// first challenge rather than being dropped, so the count matches the ids. A world without
// challenges yields no levels at all.
TEST(SecretLevels, FollowTheIdsAndStandInWithTheFirstChallengeForAnUnknownOne) {
  World w = makeWorld("w", 4);
  w.secretChallengeIds = {"w_3", "nadie", "w_1"};
  const auto levels = secretLevels(w);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0], &w.challenges[3]);
  EXPECT_EQ(levels[1], &w.challenges[0]);
  EXPECT_EQ(levels[2], &w.challenges[1]);

  World empty = makeWorld("v", 0);
  empty.secretChallengeIds = {"x"};
  EXPECT_TRUE(secretLevels(empty).empty());
}

// Dash 10, gap 8: a 40-px line gives dashes over 0–10, 18–28 and 36–40, the last cut at the end; a
// zero-length line gives none.
TEST(Connector, DashesAreTenLongWithEightPixelGapsAndTheLastIsCut) {
  const auto dashes = dashedLine({0, 0}, {0, 40});
  ASSERT_EQ(dashes.size(), 3u);  // 0-10, 18-28, 36-40
  EXPECT_EQ(dashes[0].from, (PathPoint{0, 0}));
  EXPECT_EQ(dashes[0].to, (PathPoint{0, 10}));
  EXPECT_EQ(dashes[1].from, (PathPoint{0, 18}));
  EXPECT_EQ(dashes[2].from, (PathPoint{0, 36}));
  EXPECT_EQ(dashes[2].to, (PathPoint{0, 40}));
  EXPECT_TRUE(dashedLine({5, 5}, {5, 5}).empty());

  // Between rows the connector meets each tile's middle, 36 px below the row's top.
  const auto joined = connectorDashes({200, 293});
  ASSERT_FALSE(joined.empty());
  // From (200, 36) to (293, 136 + 36): 136 is the row pitch and 36 the offset to a tile's middle;
  // a single centre has nothing to join.
  EXPECT_EQ(joined.front().from, (PathPoint{200, 36}));
  EXPECT_NEAR(joined.back().to.x, 293, 1e-9);
  EXPECT_NEAR(joined.back().to.y, 136 + 36, 1e-9);
  EXPECT_TRUE(connectorDashes({200}).empty());
}

// Row 0 peaks at 10 at time 0 and is 0 at half a cycle; over 1000 samples of one cycle for row 3
// the lift stays in [0, 10] and is positive about half the time, so the downward half of the wave
// is clipped to 0.
TEST(Wave, LiftsEachNodeForHalfACycleAndNeverPushesItDown) {
  EXPECT_DOUBLE_EQ(waveLift(0, 0), 10);
  EXPECT_NEAR(waveLift(0.5, 0), 0, 1e-12);
  int lifted = 0;
  for (int i = 0; i < 1000; ++i) {
    const double lift = waveLift(i / 1000.0, 3);
    EXPECT_GE(lift, 0);
    EXPECT_LE(lift, 10);
    if (lift > 0) ++lifted;
  }
  EXPECT_NEAR(lifted, 500, 2);
  // The crest travels down the path: a later row peaks later in the cycle.
  EXPECT_NEAR(waveLift(0.55 * 4 / (2 * std::numbers::pi), 4), 10, 1e-9);
  EXPECT_LT(waveLift(0, 4), 10);
}

// Ten challenges and the chest make 11 rows, hence height 1496 and 11 centres, and with the master
// chest appended last there are 12 nodes. Each node's left lies 50 left of its row's centre and
// its top is row × 136; the master chest takes row 7, masterChestRow(11), on the side opposite
// that row's node.
TEST_F(LevelPathTest, TenChallengesMakeElevenRowsWithTheMasterChestMirroredAtRowSeven) {
  ContentPack pack;
  pack.worlds.push_back(makeWorld("w", 10));
  pack.worlds[0].secretChallengeIds = {"w_8"};
  const WorldPath path = layoutWorldPath(pack, 0, 400);
  EXPECT_DOUBLE_EQ(path.height, 1496);
  ASSERT_EQ(path.nodes.size(), 12u);
  ASSERT_EQ(path.centers.size(), 11u);
  EXPECT_EQ(path.nodes[5].kind, PathNode::Kind::chest);
  EXPECT_EQ(path.nodes[4].challenge->id, "w_4");
  EXPECT_TRUE(path.nodes[4].grantsWorldKey);
  EXPECT_FALSE(path.nodes[3].grantsWorldKey);
  EXPECT_EQ(path.nodes[6].challenge->id, "w_5");
  for (std::size_t row = 0; row < 11; ++row) {
    EXPECT_DOUBLE_EQ(path.nodes[row].left, rowCenterX(row, 400) - 50) << row;
    EXPECT_DOUBLE_EQ(path.nodes[row].top, row * 136.0) << row;
  }
  const PathNode& master = path.nodes.back();
  EXPECT_EQ(master.kind, PathNode::Kind::masterChest);
  EXPECT_EQ(master.row, 7u);
  EXPECT_EQ(master.chestId, "masterchest_w");
  EXPECT_DOUBLE_EQ(master.left + 50, 293);  // row 7 sits left at 107; its mirror is 293
  EXPECT_DOUBLE_EQ(path.nodes[7].left + 50, 107);
  EXPECT_DOUBLE_EQ(master.top, 7 * 136.0);
}

// World a has a boss at a_2 with a_0 and a_1 done; world b (order 2) has b_1 bought with gems, 50
// being enough here. In a the first unfinished challenge after the done ones shows as boss and a_3
// stays locked behind it; progress counts challenges only, 2 of 4 = 0.5.
TEST_F(LevelPathTest, NodeStatesFollowCompletionsUnlocksAndBosses) {
  ContentPack pack;
  pack.worlds.push_back(makeWorld("a", 4));
  pack.worlds[0].challenges[2].boss = BossInfo{"Jefe", "👾", "", 120};
  pack.worlds.push_back(makeWorld("b", 2, 2));
  ScoreKeeper::award("a_0", 10);
  ScoreKeeper::award("a_1", 10);
  GemKeeper::addGems(50);
  ASSERT_TRUE(GemKeeper::unlockWithGems("b_1"));

  const WorldPath a = layoutWorldPath(pack, 0, 400);
  // Rows: a_0, a_1, chest, a_2 (boss), a_3.
  EXPECT_EQ(a.nodes[0].state, NodeState::done);
  EXPECT_EQ(a.nodes[1].state, NodeState::done);
  EXPECT_EQ(a.nodes[2].kind, PathNode::Kind::chest);
  EXPECT_TRUE(a.nodes[2].unlocked);  // opens with the challenge after it
  EXPECT_EQ(a.nodes[3].state, NodeState::boss);
  EXPECT_EQ(a.nodes[4].state, NodeState::locked);
  EXPECT_EQ(a.completed, 2u);
  EXPECT_DOUBLE_EQ(a.progress(), 0.5);
  EXPECT_FALSE(a.nodes[1].showsKeyBadge());  // key-granting, but already done
  EXPECT_EQ(a.color, 0xFF306998u);

  // b_0 stays locked until a's last challenge is done, so the lock runs across worlds; b's colour
  // is order 2's.
  const WorldPath b = layoutWorldPath(pack, 1, 400);
  // Rows: b_0, chest, b_1. b_0 waits for a_3; b_1 was bought with gems.
  EXPECT_EQ(b.nodes[0].state, NodeState::locked);
  EXPECT_FALSE(b.nodes[0].showsKeyBadge());
  EXPECT_TRUE(b.nodes[1].unlocked);  // the chest follows b_1, bought out of order
  EXPECT_EQ(b.nodes[2].state, NodeState::open);
  EXPECT_EQ(b.color, 0xFFE8B900u);

  // Completing a_3 opens b_0, which, with 2 challenges, is index 0, the one just before the chest;
  // it grants the key and is not done yet, so its badge shows.
  ScoreKeeper::award("a_3", 10);
  const WorldPath b2 = layoutWorldPath(pack, 1, 400);
  EXPECT_EQ(b2.nodes[0].state, NodeState::open);
  EXPECT_TRUE(b2.nodes[0].showsKeyBadge());
}

// The home picks the place after the furthest completed challenge in pack order, skipping worlds
// with no challenges and ignoring completed secret levels (b_3 in the fifth case); once everything
// is done it stays on the pack's last challenge, and an empty pack gives none.
TEST_F(LevelPathTest, TheHomeOpensOnTheLevelAfterTheFurthestOneCompleted) {
  ContentPack pack;
  pack.worlds.push_back(makeWorld("a", 3));
  pack.worlds.push_back(makeWorld("empty", 0, 2));
  pack.worlds.push_back(makeWorld("b", 4, 3));
  pack.worlds[2].secretChallengeIds = {"b_3"};
  const struct {
    std::vector<std::string> completed;
    PathPlace expected;
  } cases[] = {
      {{}, {0, 0}},                              // a fresh start
      {{"a_0", "a_1"}, {0, 2}},
      {{"a_0", "a_1", "a_2"}, {2, 0}},           // across a world without challenges
      {{"a_0", "b_1"}, {2, 2}},                  // a level bought with gems and played
      {{"a_0", "a_1", "b_3"}, {0, 2}},           // a secret level won from its chest
      {{"a_0", "a_1", "a_2", "b_0", "b_1", "b_2", "b_3"}, {2, 3}},  // all done: the pack's last
  };
  for (const auto& c : cases) {
    // Completions are cleared between cases, since all cases share this test's store.
    ScoreKeeper::_resetState();
    for (const std::string& id : c.completed) ScoreKeeper::award(id, 10);
    EXPECT_EQ(nextLevelToPlay(pack), std::optional<PathPlace>(c.expected)) << testing::PrintToString(c.completed);
  }
  EXPECT_EQ(nextLevelToPlay(ContentPack{}), std::nullopt);
}

// chest_a, opened through GemKeeper, shows opened on its node, row 1 in a 3-challenge world (3 / 2
// = 1), while the master chest stays closed.
TEST_F(LevelPathTest, OpenedChestsShowOpenAndAWorldWithoutChallengesHasOnlyItsMasterChest) {
  ContentPack pack;
  pack.worlds.push_back(makeWorld("a", 3));
  pack.worlds[0].secretChallengeIds = {"a_2"};
  World empty = makeWorld("v", 0);
  empty.secretChallengeIds = {"x"};
  pack.worlds.push_back(empty);
  GemKeeper::openChest("chest_a");

  const WorldPath a = layoutWorldPath(pack, 0, 400);
  EXPECT_TRUE(a.nodes[1].opened);
  EXPECT_FALSE(a.nodes.back().opened);
  EXPECT_EQ(a.nodes.back().kind, PathNode::Kind::masterChest);

  // Secret levels but no challenges: no chest, no rows of challenges, but the master chest, in
  // row 0 beside the centre line (row 0 is centred, so its mirror is the centre too), and the
  // path keeps that row's room.
  const WorldPath v = layoutWorldPath(pack, 1, 400);
  ASSERT_EQ(v.nodes.size(), 1u);
  EXPECT_EQ(v.nodes[0].kind, PathNode::Kind::masterChest);
  EXPECT_EQ(v.nodes[0].row, 0u);
  EXPECT_DOUBLE_EQ(v.nodes[0].top, 0);
  // 150 is the centre 200 minus the usual 50.
  EXPECT_DOUBLE_EQ(v.nodes[0].left, 150);
  EXPECT_EQ(v.nodes[0].chestId, "masterchest_v");
  EXPECT_DOUBLE_EQ(v.height, 136);
  EXPECT_TRUE(v.centers.empty());  // no connector
  EXPECT_DOUBLE_EQ(v.progress(), 0);

  // Without secret levels either, the path is empty.
  pack.worlds[1].secretChallengeIds.clear();
  const WorldPath none = layoutWorldPath(pack, 1, 400);
  EXPECT_TRUE(none.nodes.empty());
  EXPECT_DOUBLE_EQ(none.height, 0);
}

// Both costs grow with the world order and never fall below 1: the chest cases fit one key per
// three orders rounded up (4 and 6 give 2, 7 and 9 give 3), and order 0 or −9 is raised to 1.
TEST(ChestRules, CostsFollowTheOrderAndNeverDropBelowOne) {
  const struct { std::int64_t order; std::int64_t keys; std::int64_t masterKeys; } cases[] = {
      {1, 1, 2}, {3, 1, 3}, {4, 2, 3}, {6, 2, 4}, {7, 3, 5}, {9, 3, 6}, {0, 1, 2}, {-9, 1, 1},
  };
  for (const auto& c : cases) {
    World w;
    w.order = c.order;
    EXPECT_EQ(chestKeyCost(w), c.keys) << c.order;
    EXPECT_EQ(masterChestKeyCost(w), c.masterKeys) << c.order;
  }
}

// Opened takes precedence over unlocked; a closed, locked chest reads Bloqueado; otherwise the key
// count picks "llave" or "llaves". The reward line is empty once opened.
TEST(ChestRules, NodeTextsFollowTheChestState) {
  EXPECT_EQ(chestLabel(true, true, 1), "Cofre abierto");
  EXPECT_EQ(chestLabel(false, false, 2), "Bloqueado");
  EXPECT_EQ(chestLabel(false, true, 1), "Usa 1 llave");
  EXPECT_EQ(chestLabel(false, true, 2), "Usa 2 llaves");
  EXPECT_EQ(chestRewardLine(false, 35), "+35 💎");
  EXPECT_EQ(chestRewardLine(true, 35), "");
  EXPECT_EQ(masterChestLabel(false), "¿Llave maestra?");
  EXPECT_EQ(masterChestLabel(true), "Nivel secreto");
}

// The world id's stable hash modulo 3 picks "a", "b" or "c", in that order.
TEST(ChestRules, TheMasterChestVariantIsTheIdsHashModuloThreeInOrder) {
  // The hash is asserted before the variant, so a change in stableHash fails at the hash rather
  // than surfacing as a wrong variant; the last two cases repeat residues 0 and 2 on other ids.
  const struct { const char* worldId; std::uint32_t hash; const char* variant; } cases[] = {
      {"a", 170824770, "a"},       // ≡ 0
      {"mundo_1", 94698268, "b"},  // ≡ 1
      {"mundo_2", 297505610, "c"}, // ≡ 2
      {"mundo_4", 709706862, "a"},
      {"mundo_8", 42464444, "c"},
  };
  for (const auto& c : cases) {
    World w;
    w.worldId = c.worldId;
    ASSERT_EQ(stableHash(std::string_view(c.worldId)), c.hash) << c.worldId;
    EXPECT_EQ(masterChestVariant(w), c.variant) << c.worldId;
  }
}

}  // namespace
}  // namespace trevalin::home
