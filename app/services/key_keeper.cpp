/*
 * Keeps keys, master keys and two id sets in one process-wide state. Every change goes through
 * persistAndPush, which rewrites all four preference keys and then calls pushToCloud, so a change
 * to one balance also rewrites the others. Refusals (a short balance, a repeated id, a failed
 * draw) return before touching the state or the store. load fills the state from the store;
 * resetLocal zeroes memory and then removes the keys.
 */
#include "app/services/key_keeper.h"

#include "app/services/account_services.h"
#include "app/services/preference_io.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

constexpr const char* kKeysKey = "trevalin_keys";
constexpr const char* kMasterKeysKey = "trevalin_master_keys";
constexpr const char* kClaimedKey = "trevalin_key_challenges_claimed";
constexpr const char* kMasterChestsKey = "trevalin_opened_master_chests";

struct State {
  ObservableInt keys;
  ObservableInt masterKeys;
  IdSet claimedKeyChallenges;
  IdSet openedMasterChests;
};

State& state() {
  static State s;
  return s;
}

void persistAndPush() {
  KeyKeeper::_persist();
  KeyKeeper::pushToCloud();
}

// Takes `n` from `balance` when there are enough; a negative n is refused like a short one.
bool use(ObservableInt& balance, std::int64_t n) {
  // Example: with a balance of 2, n = 3 answers false with nothing written, while n = 2 leaves 0.
  if (n < 0 || balance.value() < n) return false;
  balance.set(balance.value() - n);
  persistAndPush();
  return true;
}

}  // namespace

const ObservableInt& KeyKeeper::keys() { return state().keys; }
const ObservableInt& KeyKeeper::masterKeys() { return state().masterKeys; }
const IdSet& KeyKeeper::claimedKeyChallenges() { return state().claimedKeyChallenges; }
const IdSet& KeyKeeper::openedMasterChests() { return state().openedMasterChests; }

void KeyKeeper::load() {
  State& s = state();
  s.keys.set(prefs::readCount(kKeysKey).value_or(0));
  s.masterKeys.set(prefs::readCount(kMasterKeysKey).value_or(0));
  s.claimedKeyChallenges.assign(prefs::readList(kClaimedKey).value_or(std::vector<std::string>{}));
  s.openedMasterChests.assign(prefs::readList(kMasterChestsKey).value_or(std::vector<std::string>{}));
}

// Writes the current values whole, so it can follow any number of in-memory changes.
void KeyKeeper::_persist() {
  const State& s = state();
  prefs::writeInt(kKeysKey, s.keys.value());
  prefs::writeInt(kMasterKeysKey, s.masterKeys.value());
  prefs::writeList(kClaimedKey, s.claimedKeyChallenges);
  prefs::writeList(kMasterChestsKey, s.openedMasterChests);
}

bool KeyKeeper::earnKey(const std::string& challengeId) {
  State& s = state();
  // The id is recorded in the same step as the check, so a repeated call for one challenge grants
  // no second key.
  if (!s.claimedKeyChallenges.add(challengeId)) return false;
  s.keys.set(prefs::earnedOn(s.keys.value(), 1));
  persistAndPush();
  return true;
}

bool KeyKeeper::hasClaimedKeyFor(const std::string& challengeId) {
  return state().claimedKeyChallenges.contains(challengeId);
}

bool KeyKeeper::rollMasterKeyDrop() {
  const double r = Services::random01();
  // Written as a negation so a NaN draw counts as no drop; the comparison is strict, so with a
  // chance of 0.1 a draw of 0.05 drops and 0.1 does not.
  if (!(r < kMasterKeyDropChance)) return false;
  State& s = state();
  s.masterKeys.set(prefs::earnedOn(s.masterKeys.value(), 1));
  persistAndPush();
  return true;
}

bool KeyKeeper::forgeMasterKey() {
  State& s = state();
  // Example: 5 keys become 2 keys and one more master key; 2 keys answer false and change nothing.
  if (s.keys.value() < kKeysPerForge) return false;
  s.keys.set(s.keys.value() - kKeysPerForge);
  s.masterKeys.set(prefs::earnedOn(s.masterKeys.value(), 1));
  persistAndPush();
  return true;
}

bool KeyKeeper::useKeys(std::int64_t n) { return use(state().keys, n); }

bool KeyKeeper::useMasterKeys(std::int64_t n) { return use(state().masterKeys, n); }

void KeyKeeper::addKeys(std::int64_t n) {
  State& s = state();
  s.keys.set(prefs::earnedOn(s.keys.value(), n));
  persistAndPush();
}

bool KeyKeeper::openMasterChest(const std::string& chestId) {
  // Only records the chest id; neither balance is touched here.
  if (!state().openedMasterChests.add(chestId)) return false;
  persistAndPush();
  return true;
}

bool KeyKeeper::isMasterChestOpened(const std::string& chestId) {
  return state().openedMasterChests.contains(chestId);
}

// Memory is zeroed first, so observers see empty balances before the stored keys are removed.
void KeyKeeper::resetLocal() {
  _resetState();
  prefs::remove(kKeysKey);
  prefs::remove(kMasterKeysKey);
  prefs::remove(kClaimedKey);
  prefs::remove(kMasterChestsKey);
}

void KeyKeeper::pushToCloud() {
  if (!AuthManager::instance().user().value()) return;
  // Nothing is ever signed in, so there is no cloud document to write to.
}

void KeyKeeper::_resetState() {
  State& s = state();
  s.keys.set(0);
  s.masterKeys.set(0);
  s.claimedKeyChallenges.clear();
  s.openedMasterChests.clear();
}

}  // namespace trevalin
