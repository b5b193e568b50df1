// The shop's rules without a window: its texts, the pulse, and what each purchase does to the
// stores — and does not do when it is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/progression/shop_rules.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "fakes/fake_preference_store.h"

namespace trevalin::shop {
namespace {

// Each builder puts the amounts into fixed Spanish wording: key texts switch between "llave" and
// "llaves" by count, levelConfirmTitle quotes the title and adds the level price of 500 XP, and
// gemPackLabel shows the fourth pack's rarity.
TEST(ShopTexts, ReadAsTheShopShowsThem) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {refusalText(79, 80), "No te alcanza la experiencia (tienes 79 XP, necesitas 80)."},
      {spendQuestion(80), "¿Gastar 80 XP en esto?"},
      {gemConfirmTitle(20, 80), "20 gemas por 80 XP"},
      {gemDoneNotice(300), "¡Listo! +300 gemas"},
      {keyConfirmTitle(3, 60), "3 llaves por 60 XP"},
      {keyConfirmTitle(8, 150), "8 llaves por 150 XP"},
      {keyConfirmTitle(1, 20), "1 llave por 20 XP"},
      {keyDoneNotice(3), "¡Listo! +3 llaves"},
      {keyDoneNotice(8), "¡Listo! +8 llaves"},
      {keyDoneNotice(1), "¡Listo! +1 llave"},
      {levelConfirmTitle("Hola, Zentoria"), "Desbloquear \"Hola, Zentoria\" — 500 XP"},
      {levelDoneNotice("Hola, Zentoria"), "¡Listo! \"Hola, Zentoria\" ya está desbloqueado."},
      {priceLabel(2800), "2800 XP"},
      {gemPackLabel(gemPacks()[3]), "gemas · Rara"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Every gem pack and the big chest cost exactly 4 XP per gem; the first key pack costs 20 per key,
// and the second averages 18.75 per key.
TEST(ShopCatalogue, GemsCostFourXpEachAndKeysTwentyAndEighteenSeventyFive) {
  for (const GemPack& pack : gemPacks()) EXPECT_EQ(pack.price, 4 * pack.gems) << pack.id;
  EXPECT_EQ(kBigChestPrice, 4 * kBigChestGems);
  EXPECT_EQ(keyPacks()[0].price, 20 * keyPacks()[0].keys);
  EXPECT_DOUBLE_EQ(static_cast<double>(keyPacks()[1].price) / static_cast<double>(keyPacks()[1].keys), 18.75);
  // Phases follow the order shown: five gem packs, two key packs, then the two chests.
  int phase = 0;
  for (const GemPack& pack : gemPacks()) EXPECT_EQ(pack.phase, phase++);
  for (const KeyPack& pack : keyPacks()) EXPECT_EQ(pack.phase, phase++);
  EXPECT_EQ(kBigChestPhase, phase++);
  EXPECT_EQ(kLevelChestPhase, phase);
}

TEST(ShopPulse, SwingsBetweenTheLimitsAndEachCardTrailsTheOneBefore) {
  // Consistent with a sine of period 1 around 1.01 with amplitude 0.09: t = 0.25 gives the top
  // 1.10, t = 0.75 the bottom 0.92, and t = 0 the middle.
  EXPECT_NEAR(pulseScale(0.25, 0), 1.10, 1e-12);
  EXPECT_NEAR(pulseScale(0.75, 0), 0.92, 1e-12);
  EXPECT_NEAR(pulseScale(0, 0), 1.01, 1e-12);
  // Card i reaches a given scale 0.6 radians (of 2π per period) after card i − 1.
  const double lag = 0.6 / (2 * std::numbers::pi);
  // Shifting t by lag × phase undoes card phase's delay, so every card repeats card 0's scale.
  for (int phase = 1; phase <= 8; ++phase)
    EXPECT_NEAR(pulseScale(0.1 + lag * phase, phase), pulseScale(0.1, 0), 1e-12) << phase;
  // Sampled over one period for card 5, the scale never leaves [0.92, 1.10], with 1e-12 allowed
  // for rounding.
  for (double t = 0; t < 1; t += 0.01) {
    EXPECT_GE(pulseScale(t, 5), 0.92 - 1e-12);
    EXPECT_LE(pulseScale(t, 5), 1.10 + 1e-12);
  }
}

// Stores over a fake preference file, and a small pack: two worlds, a boss in the second.
struct ShopStores : ::testing::Test {
  // Each test gets its own fake store and a pack of w1 (a, b, c) and w2 (d, e), with ids unique
  // across the pack.
  void SetUp() override {
    ServicePorts ports;
    ports.preferences = prefs;
    Services::install(ports);
    for (const auto& [worldId, ids] : {std::pair<std::string, std::vector<std::string>>{"w1", {"a", "b", "c"}},
                                       {"w2", {"d", "e"}}}) {
      World world;
      world.worldId = worldId;
      world.title = "Mundo " + worldId;
      for (const std::string& id : ids) {
        Challenge c;
        c.id = id;
        c.title = "Reto " + id;
        world.challenges.push_back(c);
      }
      pack.worlds.push_back(world);
    }
  }
  // The locked challenge ids in returned order, for comparing whole lists.
  std::vector<std::string> lockedIds() const {
    std::vector<std::string> ids;
    for (const LockedLevel& level : lockedLevels(pack)) ids.push_back(level.challenge->id);
    return ids;
  }
  // Reads what the keepers wrote to the fake store, to check persistence under the real key names.
  std::optional<platform::PreferenceValue> stored(const std::string& key) const { return prefs->value(key); }

  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  ContentPack pack;
};

// 80 XP buys a pack priced at 80 and leaves exactly 0, so a balance equal to the price is enough.
TEST_F(ShopStores, APackBoughtWithExactlyItsPriceLeavesZeroXpAndIsStored) {
  ExperienceKeeper::awardForChallenge(80);
  EXPECT_EQ(buyGems(20, 80), Outcome::done);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
  EXPECT_EQ(GemKeeper::gems().value(), 20);
  EXPECT_EQ(stored("trevalin_xp"), platform::PreferenceValue(std::int64_t{0}));
  EXPECT_EQ(stored("trevalin_gems"), platform::PreferenceValue(std::int64_t{20}));
  // Spending is written before giving.
  std::vector<std::string> order;
  for (const auto& w : prefs->writes)
    if (w.key == "trevalin_xp" || w.key == "trevalin_gems") order.push_back(w.key);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], "trevalin_xp");
  EXPECT_EQ(order.back(), "trevalin_gems");

  // The same exact-price rule holds for keys.
  ExperienceKeeper::awardForChallenge(150);
  EXPECT_EQ(buyKeys(8, 150), Outcome::done);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
  EXPECT_EQ(KeyKeeper::keys().value(), 8);
  EXPECT_EQ(stored("trevalin_keys"), platform::PreferenceValue(std::int64_t{8}));
}

// With 79 XP all three purchases are refused, the 500-XP level among them; balances and unlocks
// stay as they were, and the write count is unchanged, so a refusal writes nothing.
TEST_F(ShopStores, APurchaseShortOfXpNowChangesNothing) {
  ExperienceKeeper::awardForChallenge(79);
  const std::size_t writes = prefs->writes.size();
  EXPECT_EQ(buyGems(20, 80), Outcome::shortOfXp);
  EXPECT_EQ(buyKeys(3, 60 * 2), Outcome::shortOfXp);
  EXPECT_EQ(buyLevelUnlock(pack, 0, 1), Outcome::shortOfXp);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 79);
  EXPECT_EQ(GemKeeper::gems().value(), 0);
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_TRUE(GemKeeper::unlockedChallenges().empty());
  EXPECT_EQ(prefs->writes.size(), writes);
}

// Only a, the pack's first challenge, starts open; d is locked though it begins w2, because the
// lock runs across worlds, and completing a opens b.
TEST_F(ShopStores, LockedLevelsAreEveryClosedChallengeInPackOrder) {
  EXPECT_EQ(lockedIds(), (std::vector<std::string>{"b", "c", "d", "e"}));
  ScoreKeeper::award("a", 10);
  EXPECT_EQ(lockedIds(), (std::vector<std::string>{"c", "d", "e"}));
  // Completed is never offered, even where its predecessor is not done.
  ScoreKeeper::award("e", 10);
  EXPECT_EQ(lockedIds(), (std::vector<std::string>{"c", "d"}));
  // Each entry carries its world and challenge index: c is index 2 in world 0, d index 0 in world
  // 1.
  const auto levels = lockedLevels(pack);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].worldIndex, 0u);
  EXPECT_EQ(levels[0].challengeIndex, 2u);
  EXPECT_EQ(levels[1].worldIndex, 1u);
  EXPECT_EQ(levels[1].challengeIndex, 0u);
  EXPECT_EQ(levels[1].world->title, "Mundo w2");
}

// Unlocking d costs 500 XP (1200 → 700), stores d as the only unlocked id, and drops it from the
// locked levels.
TEST_F(ShopStores, TheLevelChestUnlocksOnceAndNeverChargesForAnOpenLevel) {
  ExperienceKeeper::awardForChallenge(1200);
  EXPECT_EQ(buyLevelUnlock(pack, 1, 0), Outcome::done);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 700);
  EXPECT_TRUE(GemKeeper::isUnlockedOverride("d"));
  EXPECT_EQ(stored("trevalin_unlocked_challenges"), platform::PreferenceValue(std::vector<std::string>{"d"}));
  EXPECT_EQ(lockedIds(), (std::vector<std::string>{"b", "c", "e"}));

  // Again, and the first challenge (open from the start), and one out of range: all free.
  EXPECT_EQ(buyLevelUnlock(pack, 1, 0), Outcome::alreadyOpen);
  EXPECT_EQ(buyLevelUnlock(pack, 0, 0), Outcome::alreadyOpen);
  // World index 5 lies outside the pack yet counts as already open rather than an error; none of
  // the three calls charges, so XP stays 700.
  EXPECT_EQ(buyLevelUnlock(pack, 5, 0), Outcome::alreadyOpen);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 700);
}

}  // namespace
}  // namespace trevalin::shop
