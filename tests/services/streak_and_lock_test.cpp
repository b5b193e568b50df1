// The day streak on a fixed clock in a fixed zone (UTC-5), and the level lock's table.
#include <gmock/gmock.h>

#include "app/services/gem_keeper.h"
#include "app/services/level_lock.h"
#include "app/services/score_keeper.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

using Streak = ServicesTest;

// Day keys are local dates in the fixture's UTC-5 zone, so 01:30 UTC on the 4th still counts for
// the 3rd. Only the first new completion of a local day moves the streak.
TEST_F(Streak, CountsLocalDaysWithAFirstCompletion) {
  ScoreKeeper::load();
  clock->time = localTime(2026, 2, 3, 20, 30);  // already 4 February in UTC
  ScoreKeeper::award("r1", 10);
  EXPECT_EQ(ScoreKeeper::streak().value(), 1);
  EXPECT_EQ(ScoreKeeper::lastActive(), "2026-02-03");
  EXPECT_TRUE(ScoreKeeper::activeToday());

  // Still the 3rd locally, so a second completion leaves the streak at 1.
  clock->time = localTime(2026, 2, 3, 23, 59);
  ScoreKeeper::award("r2", 10);
  EXPECT_EQ(ScoreKeeper::streak().value(), 1);

  // Five minutes past local midnight is a new day, which stays inactive until a new completion.
  clock->time = localTime(2026, 2, 4, 0, 5);
  EXPECT_FALSE(ScoreKeeper::activeToday());
  ScoreKeeper::award("r1", 10);  // a repeat never counts
  EXPECT_EQ(ScoreKeeper::streak().value(), 1);
  // The last active day is yesterday, so the streak grows to 2, and both the streak and the new
  // day are saved.
  ScoreKeeper::award("r3", 10);
  EXPECT_EQ(ScoreKeeper::streak().value(), 2);
  EXPECT_EQ(prefs->values["trevalin_streak"], PreferenceValue(std::int64_t{2}));
  EXPECT_EQ(prefs->values["trevalin_last_active"], PreferenceValue(std::string("2026-02-04")));

  clock->time = localTime(2026, 2, 6, 9);  // 5 February had no completion
  ScoreKeeper::award("r4", 10);
  EXPECT_EQ(ScoreKeeper::streak().value(), 1);
  EXPECT_EQ(ScoreKeeper::lastActive(), "2026-02-06");
}

// Loading keeps the streak only when the saved day is today or yesterday relative to the clock (3
// February). Otherwise it sets the streak to 0 and writes only that key. Text that is not a date
// matches neither day and also resets.
TEST_F(Streak, LoadResetsAStreakWhoseLastDayIsOlderThanYesterday) {
  const struct {
    const char* lastActive;
    std::int64_t streakAfterLoad;
    Strings writes;
  } cases[] = {
      {"2026-02-03", 5, {}},                   // today
      {"2026-02-02", 5, {}},                   // yesterday
      {"2026-02-01", 0, {"trevalin_streak"}},  // a day was missed
      {"2025-12-31", 0, {"trevalin_streak"}},
      {"ayer", 0, {"trevalin_streak"}},  // unreadable text: not today, not yesterday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastActive);
    // Reinstalling clears the previous case's keeper state before the store is refilled.
    Services::install(Services::ports());
    prefs->values = {{"trevalin_streak", std::int64_t{5}}, {"trevalin_last_active", std::string(c.lastActive)}};
    prefs->writes.clear();
    ScoreKeeper::load();
    EXPECT_EQ(ScoreKeeper::streak().value(), c.streakAfterLoad);
    EXPECT_EQ(takeWrittenKeys(), c.writes);
    // The store ends up holding the streak after load: either the untouched 5 or the written 0.
    EXPECT_EQ(prefs->values["trevalin_streak"], PreferenceValue(c.streakAfterLoad));
  }
}

// At 00:01 local on 1 January 2026, now minus 24 hours falls on 31 December 2025, which is the
// saved day. Load therefore keeps 9, and the award makes it 10.
TEST_F(Streak, YesterdayIsTheDayOfNowMinusTwentyFourHoursAcrossMonthsAndYears) {
  prefs->values = {{"trevalin_streak", std::int64_t{9}}, {"trevalin_last_active", std::string("2025-12-31")}};
  clock->time = localTime(2026, 1, 1, 0, 1);
  ScoreKeeper::load();
  ScoreKeeper::award("r1", 10);
  EXPECT_EQ(ScoreKeeper::streak().value(), 10);
  // 23:59:59 local on a leap day is already 1 March in UTC, but the key is the local date in
  // zero-padded year-month-day form.
  EXPECT_EQ(ScoreKeeper::_dateKey(localTime(2024, 2, 29, 23, 59, 59)), "2024-02-29");
}

// A pack of worlds with the given numbers of challenges, ids "w<world>c<challenge>".
ContentPack packOf(std::initializer_list<int> counts) {
  // packOf({3, 0, 0, 2, 1}) gives w0c0 to w0c2, two empty worlds w1 and w2, then w3c0 and w3c1,
  // then w4c0. World ids and order follow the position in counts, empty worlds included.
  ContentPack pack;
  int w = 0;
  for (int count : counts) {
    World world;
    world.worldId = "w" + std::to_string(w);
    world.order = w;
    for (int c = 0; c < count; ++c) {
      Challenge challenge;
      challenge.id = world.worldId + "c" + std::to_string(c);
      world.challenges.push_back(challenge);
    }
    pack.worlds.push_back(world);
    ++w;
  }
  return pack;
}

using LevelLockTest = ServicesTest;

// A level is open if no level comes before it, if the level before it is completed, if it is
// completed itself, or if it was unlocked. The level before a first level is the last level of the
// nearest earlier non-empty world, so w3c0 follows w0c2 across the empty w1 and w2. Indices past
// the end are closed.
TEST_F(LevelLockTest, OpensALevelWhenItsPredecessorIsCompletedOrItWasUnlocked) {
  const ContentPack pack = packOf({3, 0, 0, 2, 1});
  const struct {
    const char* name;
    Strings completed;
    Strings unlocked;
    std::size_t world, challenge;
    bool open;
  } cases[] = {
      {"first level of the first world", {}, {}, 0, 0, true},
      {"second level, nothing done", {}, {}, 0, 1, false},
      {"second level after the first", {"w0c0"}, {}, 0, 1, true},
      {"third level needs the second, not the first", {"w0c0"}, {}, 0, 2, false},
      {"unlocked with gems", {}, {"w0c2"}, 0, 2, true},
      {"completed, the level before it not (won from a chest)", {"w0c2"}, {}, 0, 2, true},
      {"first level of a later world, completed out of order", {"w3c0"}, {}, 3, 0, true},
      {"after two empty worlds: the last level of world 0", {"w0c2"}, {}, 3, 0, true},
      {"after two empty worlds, world 0 unfinished", {"w0c0", "w0c1"}, {}, 3, 0, false},
      {"first level of a later world unlocked", {}, {"w3c0"}, 3, 0, true},
      {"first level of the next world", {"w3c1"}, {}, 4, 0, true},
      {"first level of the next world, previous world unfinished", {"w3c0"}, {}, 4, 0, false},
      {"an empty world has no level 0", {"w0c2"}, {}, 1, 0, false},
      {"a world past the end", {}, {}, 9, 0, false},
      {"a level past the end", {"w0c2"}, {}, 0, 3, false},
  };
  for (const auto& c : cases) {
    Services::install(Services::ports());
    // Each case reinstalls first, so completions and unlocks from earlier cases do not carry over.
    for (const auto& id : c.completed) ScoreKeeper::award(id, 10);
    for (const auto& id : c.unlocked) GemKeeper::unlockFree(id);
    EXPECT_EQ(LevelLock::isUnlocked(pack, c.world, c.challenge), c.open) << c.name;
  }
}

// With only empty worlds before it, w2c0 has no predecessor and opens like the very first level.
// w2c1 still needs w2c0.
TEST_F(LevelLockTest, AFirstLevelWithOnlyEmptyWorldsBeforeItIsOpen) {
  EXPECT_TRUE(LevelLock::isUnlocked(packOf({0, 0, 2}), 2, 0));
  EXPECT_FALSE(LevelLock::isUnlocked(packOf({0, 0, 2}), 2, 1));
}

}  // namespace
}  // namespace trevalin::testing
