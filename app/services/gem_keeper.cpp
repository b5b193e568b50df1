/*
 * Keeps the gem balance and two id sets in one process-wide state and mirrors each change into the
 * preference store. Every gem change goes through setGems, so the observable and its stored count
 * move together, and each list change rewrites the whole list under its key. Mutators that change
 * something then call ExperienceKeeper::pushToCloud. load must run before reads reflect stored
 * values, and resetLocal clears memory before removing the stored keys.
 */
#include "app/services/gem_keeper.h"

#include "app/services/experience_keeper.h"
#include "app/services/preference_io.h"
#include "app/services/stable_hash.h"

namespace trevalin {
namespace {

constexpr const char* kGemsKey = "trevalin_gems";
constexpr const char* kOpenedChestsKey = "trevalin_opened_chests";
constexpr const char* kUnlockedKey = "trevalin_unlocked_challenges";

struct State {
  ObservableInt gems;
  IdSet openedChests;
  IdSet unlockedChallenges;
};

// Built on first use and shared by every GemKeeper call; there is no other copy of this state.
State& state() {
  static State s;
  return s;
}

void setGems(std::int64_t value) {
  state().gems.set(value);
  prefs::writeInt(kGemsKey, value);
}

}  // namespace

const ObservableInt& GemKeeper::gems() { return state().gems; }
const IdSet& GemKeeper::openedChests() { return state().openedChests; }
const IdSet& GemKeeper::unlockedChallenges() { return state().unlockedChallenges; }

void GemKeeper::load() {
  State& s = state();
  // A missing or unreadable value loads as 0 gems or an empty set, and assign drops repeated ids,
  // keeping the first.
  s.gems.set(prefs::readCount(kGemsKey).value_or(0));
  s.openedChests.assign(prefs::readList(kOpenedChestsKey).value_or(std::vector<std::string>{}));
  s.unlockedChallenges.assign(prefs::readList(kUnlockedKey).value_or(std::vector<std::string>{}));
}

// A stable hash remainder of 3, for example, gives 20 + 5 × 3 = 35 gems.
std::int64_t GemKeeper::rewardFor(const std::string& chestId) { return 20 + 5 * (stableHash(chestId) % 7); }

std::int64_t GemKeeper::openChest(const std::string& chestId) {
  State& s = state();
  // Checked before anything changes, so reopening a chest writes nothing and grants nothing.
  if (s.openedChests.contains(chestId)) return 0;
  const std::int64_t reward = rewardFor(chestId);
  s.openedChests.add(chestId);
  setGems(prefs::earnedOn(s.gems.value(), reward));
  prefs::writeList(kOpenedChestsKey, s.openedChests);
  ExperienceKeeper::pushToCloud();
  return reward;
}

bool GemKeeper::isChestOpened(const std::string& chestId) { return state().openedChests.contains(chestId); }

bool GemKeeper::unlockWithGems(const std::string& challengeId) {
  State& s = state();
  if (s.unlockedChallenges.contains(challengeId)) return true;
  // Example: 49 gems is refused; 50 gems leaves 0 after the spend.
  if (s.gems.value() < kUnlockCost) return false;
  spend(kUnlockCost);
  s.unlockedChallenges.add(challengeId);
  prefs::writeList(kUnlockedKey, s.unlockedChallenges);
  ExperienceKeeper::pushToCloud();
  return true;
}

void GemKeeper::unlockFree(const std::string& challengeId) {
  State& s = state();
  // add answers false for an id already held, so a repeat writes and pushes nothing.
  if (!s.unlockedChallenges.add(challengeId)) return;
  prefs::writeList(kUnlockedKey, s.unlockedChallenges);
  ExperienceKeeper::pushToCloud();
}

bool GemKeeper::isUnlockedOverride(const std::string& challengeId) {
  return state().unlockedChallenges.contains(challengeId);
}

void GemKeeper::spend(std::int64_t amount) {
  setGems(prefs::spentFrom(state().gems.value(), amount));
  ExperienceKeeper::pushToCloud();
}

void GemKeeper::addGems(std::int64_t amount) {
  setGems(prefs::earnedOn(state().gems.value(), amount));
  ExperienceKeeper::pushToCloud();
}

void GemKeeper::resetLocal() {
  _resetState();
  prefs::remove(kGemsKey);
  prefs::remove(kOpenedChestsKey);
  prefs::remove(kUnlockedKey);
}

void GemKeeper::_resetState() {
  State& s = state();
  s.gems.set(0);
  s.openedChests.clear();
  s.unlockedChallenges.clear();
}

}  // namespace trevalin
