// The progress and economy stores: results, in-memory values and the exact preference writes
// of every operation, on a recording fake store.
#include <gmock/gmock.h>

#include <functional>

#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/services/stable_hash.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

using ::testing::ElementsAre;

// Each case is hashed through both the UTF-8 and the UTF-16 overload against one expected number,
// so the UTF-8 overload must hash the same UTF-16 code units the text would have: "ñ" is two bytes
// but one code unit, and the snake is four bytes but two code units.
TEST(StableHash, MatchesFixedValuesOnUtf16CodeUnits) {
  const struct {
    const char* utf8;
    std::u16string utf16;
    std::uint32_t hash;
  } cases[] = {
      {"", u"", 1},  // the hash of nothing is 0, which becomes 1
      {"a", u"a", 170824770},
      {"chest_mundo_1", u"chest_mundo_1", 660930126},
      {"masterchest_mundo_1", u"masterchest_mundo_1", 407372061},
      {"ñ", u"ñ", 394112695},
      {"niño", u"niño", 421784004},
      {"🐍", u"🐍", 745059464},  // two code units: a surrogate pair
      {"py🐍", u"py🐍", 713646282},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stableHash(std::string_view(c.utf8)), c.hash) << c.utf8;
    EXPECT_EQ(stableHash(std::u16string_view(c.utf16)), c.hash) << c.utf8;
  }
}

TEST(StableHash, StaysBelowTwoToTheThirtyAndCountsBadBytesAsReplacementCharacters) {
  // A long id that mixes many characters still lands under 2^30, the bound the test name sets.
  EXPECT_LT(stableHash(std::string_view("un id largo que mezcla muchos bits ~~~~")), 1u << 30);
  // The literal is split in two because a hex escape takes every following hex digit, so "\xFFb"
  // would be one escape rather than the byte 0xFF followed by 'b'. The lone 0xFF must hash like
  // U+FFFD.
  EXPECT_EQ(stableHash(std::string_view("a\xFF" "b")), stableHash(std::u16string_view(u"a\uFFFDb")));
  // A lead byte 0xC3 with nothing after it is a cut-off two-byte sequence, and it also counts as
  // one U+FFFD.
  EXPECT_EQ(stableHash(std::string_view("\xC3")), stableHash(std::u16string_view(u"\uFFFD")));
}

// The cases trace the rule. 15 is 1.5 and rounds to 2, 35 is 3.5 and becomes 4, and 14 is 1.4 and
// becomes 1. 4 would round to 0 and is raised to 1. 0 and negative points give 0, so the minimum
// of one applies only to positive points.
TEST(ExperienceKeeper, RepeatXpIsATenthRoundedAwayFromZeroAndAtLeastOne) {
  const struct {
    std::int64_t points, xp;
  } cases[] = {{10, 1}, {5, 1}, {15, 2}, {25, 3}, {120, 12}, {1, 1}, {4, 1}, {14, 1}, {35, 4}, {0, 0}, {-20, 0}};
  for (const auto& c : cases) EXPECT_EQ(ExperienceKeeper::repeatXp(c.points), c.xp) << c.points;
}

// The reward depends only on the id, so the same chest always pays the same. The loop over 200
// generated ids checks the range and the step of 5 rather than exact values.
TEST(GemKeeper, ChestRewardsAreMultiplesOfFiveFromTwentyToFiftyFixedByTheId) {
  EXPECT_EQ(GemKeeper::rewardFor("chest_mundo_1"), 35);
  EXPECT_EQ(GemKeeper::rewardFor("chest_w2"), 25);
  EXPECT_EQ(GemKeeper::rewardFor("a"), 40);
  for (int i = 0; i < 200; ++i) {
    const std::int64_t r = GemKeeper::rewardFor("chest_" + std::to_string(i));
    EXPECT_TRUE(r >= 20 && r <= 50 && r % 5 == 0) << i << ": " << r;
  }
}

// One operation on prepared preferences: what it answers, what it writes, in order.
struct Step {
  const char* name;
  std::map<std::string, PreferenceValue> stored;  // the preference store before loading
  // Operations that answer void are written as "operation, reading" with the comma operator, so
  // the number checked is the in-memory value after the operation.
  std::function<std::int64_t()> run;              // answers the operation's result as a number
  std::int64_t result;
  // Expected keys in write order, in the takeWrittenKeys form where a "-" prefix marks a removal.
  // An empty list means the operation must not touch the store.
  Strings writes;
  // May be null, and then runSteps skips it.
  std::function<void()> check;  // in-memory state afterwards
};

// Loads the four keepers that hold values in memory. The seen flags need no load because they are
// read from the store on every call.
void loadAll() {
  ExperienceKeeper::load();
  GemKeeper::load();
  KeyKeeper::load();
  ScoreKeeper::load();
}

class StoreWrites : public ServicesTest {
 protected:
  // For each step, the current ports are reinstalled so the keepers start over, the store contents
  // are replaced and loaded, and the load's own writes are then dropped. That leaves only the
  // writes of step.run in the checked list.
  void runSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      Services::install(Services::ports());
      prefs->values = step.stored;
      loadAll();
      // Loading can write by itself: ScoreKeeper::load writes the streak when a day was missed.
      // Those writes are not part of the step.
      prefs->writes.clear();
      EXPECT_EQ(step.run(), step.result);
      EXPECT_EQ(takeWrittenKeys(), step.writes);
      if (step.check) step.check();
    }
  }
};

// Starting from 7 XP, awarding 10 gives 17 and spending 9 floors at 0 instead of -2. A negative
// spend leaves 7 but still writes the key, and resetLocal removes the key instead of writing 0.
TEST_F(StoreWrites, ExperienceOperations) {
  const std::vector<Step> steps = {
      {"award", {{"trevalin_xp", std::int64_t{7}}},
       [] { return ExperienceKeeper::awardForChallenge(10), ExperienceKeeper::xp().value(); }, 17, {"trevalin_xp"},
       nullptr},
      {"spend floors at zero", {{"trevalin_xp", std::int64_t{7}}},
       [] { return ExperienceKeeper::spend(9), ExperienceKeeper::xp().value(); }, 0, {"trevalin_xp"}, nullptr},
      {"negative spend adds nothing", {{"trevalin_xp", std::int64_t{7}}},
       [] { return ExperienceKeeper::spend(-5), ExperienceKeeper::xp().value(); }, 7, {"trevalin_xp"}, nullptr},
      {"reset removes the key", {{"trevalin_xp", std::int64_t{7}}},
       [] { return ExperienceKeeper::resetLocal(), ExperienceKeeper::xp().value(); }, 0, {"-trevalin_xp"}, nullptr},
  };
  runSteps(steps);
  // The last step was the reset, so the key is gone from the store itself, not merely set to zero.
  EXPECT_EQ(prefs->values.count("trevalin_xp"), 0u);
}

// rich holds 60 gems, one opened chest and one unlocked level. Unlocking costs 50: 60 leaves 10,
// exactly 50 leaves 0, and 49 fails with no write. chest_mundo_1 pays its fixed 35, so 60 becomes
// 95. An opened chest or an unlocked level writes nothing, and spend(80) of 60 floors at 0.
TEST_F(StoreWrites, GemOperations) {
  const std::map<std::string, PreferenceValue> rich = {{"trevalin_gems", std::int64_t{60}},
                                                       {"trevalin_opened_chests", Strings{"chest_w2"}},
                                                       {"trevalin_unlocked_challenges", Strings{"r9"}}};
  const std::vector<Step> steps = {
      {"open a new chest", rich, [] { return GemKeeper::openChest("chest_mundo_1"); }, 35,
       {"trevalin_gems", "trevalin_opened_chests"},
       [this] {
         EXPECT_EQ(GemKeeper::gems().value(), 95);
         // The new id is appended after the stored ones, so the saved list keeps the opening
         // order.
         EXPECT_EQ(prefs->values["trevalin_opened_chests"], PreferenceValue(Strings{"chest_w2", "chest_mundo_1"}));
       }},
      {"open an opened chest", rich, [] { return GemKeeper::openChest("chest_w2"); }, 0, {},
       [] { EXPECT_EQ(GemKeeper::gems().value(), 60); }},
      {"unlock with gems", rich, [] { return std::int64_t{GemKeeper::unlockWithGems("r1")}; }, 1,
       {"trevalin_gems", "trevalin_unlocked_challenges"},
       [this] {
         EXPECT_EQ(GemKeeper::gems().value(), 10);
         EXPECT_TRUE(GemKeeper::isUnlockedOverride("r1"));
         EXPECT_EQ(prefs->values["trevalin_unlocked_challenges"], PreferenceValue(Strings{"r9", "r1"}));
       }},
      {"unlock with exactly 50", {{"trevalin_gems", std::int64_t{50}}},
       [] { return std::int64_t{GemKeeper::unlockWithGems("r1")}; }, 1,
       {"trevalin_gems", "trevalin_unlocked_challenges"}, [] { EXPECT_EQ(GemKeeper::gems().value(), 0); }},
      {"unlock with 49", {{"trevalin_gems", std::int64_t{49}}},
       [] { return std::int64_t{GemKeeper::unlockWithGems("r1")}; }, 0, {},
       [] {
         EXPECT_EQ(GemKeeper::gems().value(), 49);
         EXPECT_FALSE(GemKeeper::isUnlockedOverride("r1"));
       }},
      {"unlock an unlocked level charges nothing", rich, [] { return std::int64_t{GemKeeper::unlockWithGems("r9")}; },
       1, {}, [] { EXPECT_EQ(GemKeeper::gems().value(), 60); }},
      {"free unlock", rich, [] { return GemKeeper::unlockFree("r2"), std::int64_t{GemKeeper::isUnlockedOverride("r2")}; },
       1, {"trevalin_unlocked_challenges"}, nullptr},
      {"free unlock of an unlocked level", rich, [] { return GemKeeper::unlockFree("r9"), std::int64_t{0}; }, 0, {},
       nullptr},
      {"spend", rich, [] { return GemKeeper::spend(80), GemKeeper::gems().value(); }, 0, {"trevalin_gems"}, nullptr},
      {"add", rich, [] { return GemKeeper::addGems(5), GemKeeper::gems().value(); }, 65, {"trevalin_gems"}, nullptr},
      {"reset", rich, [] { return GemKeeper::resetLocal(), GemKeeper::gems().value(); }, 0,
       {"-trevalin_gems", "-trevalin_opened_chests", "-trevalin_unlocked_challenges"},
       [] {
         EXPECT_FALSE(GemKeeper::isChestOpened("chest_w2"));
         EXPECT_FALSE(GemKeeper::isUnlockedOverride("r9"));
       }},
  };
  runSteps(steps);
}

// Every successful key operation in these steps writes all four entries in this order, even when
// only one value changed.
const Strings kAllKeyKeys = {"trevalin_keys", "trevalin_master_keys", "trevalin_key_challenges_claimed",
                             "trevalin_opened_master_chests"};

// five holds 5 keys and 1 master key. Forging takes the keys from 5 to 2 and the master keys from
// 1 to 2, so it costs 3 keys and fails with 2. useKeys fails for 6 and for -1, and
// useMasterKeys(2) fails with one. Every failing or repeated operation answers 0 and writes
// nothing.
TEST_F(StoreWrites, KeyOperationsWriteAllFourKeysInOrder) {
  const std::map<std::string, PreferenceValue> five = {{"trevalin_keys", std::int64_t{5}},
                                                       {"trevalin_master_keys", std::int64_t{1}},
                                                       {"trevalin_key_challenges_claimed", Strings{"r1"}},
                                                       {"trevalin_opened_master_chests", Strings{"masterchest_w1"}}};
  // The checks capture these lambdas by reference. runSteps calls the checks before the test body
  // returns, so the references stay valid.
  const auto keys = [] { return KeyKeeper::keys().value(); };
  const auto masters = [] { return KeyKeeper::masterKeys().value(); };
  const std::vector<Step> steps = {
      {"earn a key", five, [] { return std::int64_t{KeyKeeper::earnKey("r2")}; }, 1, kAllKeyKeys,
       [&] {
         EXPECT_EQ(keys(), 6);
         EXPECT_EQ(prefs->values["trevalin_key_challenges_claimed"], PreferenceValue(Strings{"r1", "r2"}));
       }},
      {"earn a key twice", five, [] { return std::int64_t{KeyKeeper::earnKey("r1")}; }, 0, {},
       [&] { EXPECT_EQ(keys(), 5); }},
      {"forge with five", five, [] { return std::int64_t{KeyKeeper::forgeMasterKey()}; }, 1, kAllKeyKeys,
       [&] {
         EXPECT_EQ(keys(), 2);
         EXPECT_EQ(masters(), 2);
         EXPECT_EQ(prefs->values["trevalin_keys"], PreferenceValue(std::int64_t{2}));
       }},
      {"forge with two", {{"trevalin_keys", std::int64_t{2}}}, [] { return std::int64_t{KeyKeeper::forgeMasterKey()}; },
       0, {}, [&] { EXPECT_EQ(keys(), 2); }},
      {"use keys", five, [] { return std::int64_t{KeyKeeper::useKeys(5)}; }, 1, kAllKeyKeys,
       [&] { EXPECT_EQ(keys(), 0); }},
      {"use too many keys", five, [] { return std::int64_t{KeyKeeper::useKeys(6)}; }, 0, {},
       [&] { EXPECT_EQ(keys(), 5); }},
      {"use a negative number of keys", five, [] { return std::int64_t{KeyKeeper::useKeys(-1)}; }, 0, {},
       [&] { EXPECT_EQ(keys(), 5); }},
      {"use a master key", five, [] { return std::int64_t{KeyKeeper::useMasterKey()}; }, 1, kAllKeyKeys,
       [&] { EXPECT_EQ(masters(), 0); }},
      {"use two master keys of one", five, [] { return std::int64_t{KeyKeeper::useMasterKeys(2)}; }, 0, {},
       [&] { EXPECT_EQ(masters(), 1); }},
      {"add keys", five, [] { return KeyKeeper::addKeys(3), KeyKeeper::keys().value(); }, 8, kAllKeyKeys, nullptr},
      {"open a master chest", five, [] { return std::int64_t{KeyKeeper::openMasterChest("masterchest_w2")}; }, 1,
       kAllKeyKeys, [] { EXPECT_TRUE(KeyKeeper::isMasterChestOpened("masterchest_w2")); }},
      {"open an opened master chest", five, [] { return std::int64_t{KeyKeeper::openMasterChest("masterchest_w1")}; },
       0, {}, nullptr},
      {"reset", five, [] { return KeyKeeper::resetLocal(), KeyKeeper::keys().value(); }, 0,
       {"-trevalin_keys", "-trevalin_master_keys", "-trevalin_key_challenges_claimed",
        "-trevalin_opened_master_chests"},
       [&] {
         EXPECT_EQ(masters(), 0);
         EXPECT_FALSE(KeyKeeper::hasClaimedKeyFor("r1"));
         EXPECT_FALSE(KeyKeeper::isMasterChestOpened("masterchest_w1"));
       }},
  };
  runSteps(steps);
}

// The fixture's random source pops these values in order. 0.0999 drops a key and 0.1 does not, so
// the bound is strictly below 0.1, and 0.5 also misses. A drop writes all four key entries, a miss
// writes nothing, and the store started empty, so one drop leaves exactly 1 master key.
TEST_F(StoreWrites, MasterKeyDropsOnlyBelowOneInTen) {
  draws = {0.0999, 0.1, 0.5};
  EXPECT_TRUE(KeyKeeper::rollMasterKeyDrop());
  EXPECT_EQ(takeWrittenKeys(), kAllKeyKeys);
  EXPECT_FALSE(KeyKeeper::rollMasterKeyDrop());
  EXPECT_FALSE(KeyKeeper::rollMasterKeyDrop());
  EXPECT_EQ(takeWrittenKeys(), Strings{});
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
}

// The first completion of the day writes points and the completed list, then the streak and the
// last active day. The day key comes from the fixture clock, which reads noon on 3 February local
// time.
TEST_F(StoreWrites, ScoreAwardWritesPointsCompletedThenTheStreak) {
  ScoreKeeper::load();
  ScoreKeeper::award("r1", 30);
  EXPECT_EQ(takeWrittenKeys(),
            (Strings{"trevalin_points", "trevalin_completed", "trevalin_streak", "trevalin_last_active"}));
  EXPECT_EQ(prefs->values["trevalin_last_active"], PreferenceValue(std::string("2026-02-03")));
  ScoreKeeper::award("r2", 10);  // the same day: the streak is not written again
  EXPECT_EQ(takeWrittenKeys(), (Strings{"trevalin_points", "trevalin_completed"}));
  ScoreKeeper::award("r1", 30);  // a repeat
  EXPECT_EQ(takeWrittenKeys(), Strings{});
  // 30 + 10, because the repeat of r1 added no points.
  EXPECT_EQ(ScoreKeeper::points().value(), 40);
  EXPECT_EQ(prefs->values["trevalin_completed"], PreferenceValue(Strings{"r1", "r2"}));
  ScoreKeeper::resetLocal();
  EXPECT_EQ(takeWrittenKeys(), (Strings{"-trevalin_points", "-trevalin_completed", "-trevalin_streak",
                                        "-trevalin_last_active"}));
  EXPECT_FALSE(ScoreKeeper::isCompleted("r1"));
  EXPECT_FALSE(ScoreKeeper::lastActive().has_value());
}

// trevalin_last_active is yesterday relative to the fixture clock, so the streak of 6 is kept
// without a write, yet activeToday is false. trevalin_unlocked_challenges is absent and reads as
// empty.
TEST_F(StoreWrites, LoadFillsEverythingFromTheStoreAndWritesNothing) {
  prefs->values = {{"trevalin_xp", std::int64_t{12}},
                   {"trevalin_gems", std::int64_t{3}},
                   {"trevalin_opened_chests", Strings{"chest_a", "chest_b"}},
                   {"trevalin_keys", std::int64_t{4}},
                   {"trevalin_master_keys", std::int64_t{2}},
                   {"trevalin_key_challenges_claimed", Strings{"r1"}},
                   {"trevalin_points", std::int64_t{90}},
                   {"trevalin_completed", Strings{"r1", "r2"}},
                   {"trevalin_streak", std::int64_t{6}},
                   {"trevalin_last_active", std::string("2026-02-02")}};
  loadAll();
  EXPECT_EQ(takeWrittenKeys(), Strings{});
  EXPECT_EQ(ExperienceKeeper::xp().value(), 12);
  EXPECT_EQ(GemKeeper::gems().value(), 3);
  EXPECT_THAT(GemKeeper::openedChests().items(), ElementsAre("chest_a", "chest_b"));
  EXPECT_TRUE(GemKeeper::unlockedChallenges().empty());
  EXPECT_EQ(KeyKeeper::keys().value(), 4);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);
  EXPECT_TRUE(KeyKeeper::hasClaimedKeyFor("r1"));
  EXPECT_EQ(ScoreKeeper::points().value(), 90);
  EXPECT_TRUE(ScoreKeeper::isCompleted("r2"));
  EXPECT_EQ(ScoreKeeper::streak().value(), 6);
  EXPECT_FALSE(ScoreKeeper::activeToday());
}

// A string for XP, a double for gems and a bool for keys each read as absent and give zero or
// empty, and the remaining keys still load. last_active of the wrong type is absent too, and then
// the stored streak of 6 survives. The streak tests show that an unreadable date string resets it
// instead.
TEST_F(StoreWrites, ValuesOfTheWrongTypeReadAsAbsentAndNeverStopTheLoad) {
  prefs->values = {{"trevalin_xp", std::string("doce")},
                   {"trevalin_gems", 3.5},
                   {"trevalin_opened_chests", std::string("chest_a")},
                   {"trevalin_keys", true},
                   {"trevalin_completed", std::int64_t{4}},
                   {"trevalin_last_active", std::int64_t{20260203}},
                   {"trevalin_streak", std::int64_t{6}},
                   {"trevalin_seen_onboarding_tour", std::string("sí")}};
  loadAll();
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
  EXPECT_EQ(GemKeeper::gems().value(), 0);
  EXPECT_TRUE(GemKeeper::openedChests().empty());
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_TRUE(ScoreKeeper::completed().empty());
  EXPECT_FALSE(ScoreKeeper::lastActive().has_value());
  EXPECT_EQ(ScoreKeeper::streak().value(), 6);
  // A seen flag stored with the wrong type counts as unseen.
  EXPECT_FALSE(OnboardingKeeper::hasSeenTour());
}

// A store whose every call throws, like a broken host plug-in.
class ThrowingStore : public platform::PreferenceStore {
 public:
  std::optional<PreferenceValue> value(const std::string&) const override { throw std::runtime_error("roto"); }
  bool setValue(const std::string&, const PreferenceValue&) override { throw std::runtime_error("roto"); }
  bool remove(const std::string&) override { throw std::runtime_error("roto"); }
};

// Runs once with no store at all and once with the throwing store, and every other port stays the
// fixture's fake. The keepers keep working on in-memory values: 60 gems minus the unlock price of
// 50 leaves 10, and the first award gives a streak of 1. The seen flag keeps nothing in memory, so
// marking it cannot be read back.
TEST_F(StoreWrites, WithoutAWorkingStoreTheStoresLiveInMemory) {
  for (std::shared_ptr<platform::PreferenceStore> store : {std::shared_ptr<platform::PreferenceStore>(),
                                                           std::shared_ptr<platform::PreferenceStore>(
                                                               std::make_shared<ThrowingStore>())}) {
    ServicePorts ports = Services::ports();
    ports.preferences = store;
    Services::install(ports);
    loadAll();
    GemKeeper::addGems(60);
    EXPECT_TRUE(GemKeeper::unlockWithGems("r1"));
    EXPECT_EQ(GemKeeper::gems().value(), 10);
    ScoreKeeper::award("r1", 10);
    EXPECT_EQ(ScoreKeeper::streak().value(), 1);
    OnboardingKeeper::markTourSeen();
    EXPECT_FALSE(OnboardingKeeper::hasSeenTour());
  }
}

// After the key is erased from the store, has() turns false again, so the flags are not cached.
// Each mark writes its one key and nothing else.
TEST_F(StoreWrites, SeenFlagsAreReadFromTheStoreEachTime) {
  const struct {
    std::function<bool()> has;
    std::function<void()> mark;
    const char* key;
  } flags[] = {
      {OnboardingKeeper::hasSeenTour, OnboardingKeeper::markTourSeen, "trevalin_seen_onboarding_tour"},
      {OnboardingKeeper::hasSeenDuzHintGuide, OnboardingKeeper::markDuzHintGuideSeen, "trevalin_seen_duz_hint_guide"},
      {StoryIntroKeeper::hasSeen, StoryIntroKeeper::markSeen, "trevalin_seen_story_intro"},
  };
  for (const auto& f : flags) {
    EXPECT_FALSE(f.has()) << f.key;
    f.mark();
    EXPECT_EQ(takeWrittenKeys(), Strings{f.key});
    EXPECT_TRUE(f.has()) << f.key;
    prefs->values.erase(f.key);  // another writer of the same file
    EXPECT_FALSE(f.has()) << f.key;
  }
  // Stored as the boolean true, not as a string or a number.
  OnboardingKeeper::markLevelZeroSeen();
  EXPECT_EQ(prefs->values["trevalin_seen_onboarding_level_zero"], PreferenceValue(true));
}

// Starting from 0 gems, +25 notifies 25 and +0 notifies nothing. Opening "a" pays 40 and gives 65,
// and the second opening changes nothing. spend(100) floors at 0, and spend(1) at 0 changes
// nothing. The Subscription ends at the closing brace, so the final +5 is not seen.
TEST_F(StoreWrites, ObservablesTellListenersOnlyOfRealChanges) {
  std::vector<std::int64_t> seen;
  {
    Subscription sub = GemKeeper::gems().subscribe([&](std::int64_t v) { seen.push_back(v); });
    GemKeeper::addGems(25);
    GemKeeper::addGems(0);      // no change
    GemKeeper::openChest("a");  // +40
    GemKeeper::openChest("a");  // already open
    GemKeeper::spend(100);
    GemKeeper::spend(1);  // already 0
  }
  GemKeeper::addGems(5);  // the subscription has ended
  EXPECT_THAT(seen, ElementsAre(25, 65, 0));
}

}  // namespace
}  // namespace trevalin::testing
