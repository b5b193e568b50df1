// Keys, master keys, the challenges whose key was given and the master chests opened. A
// static store over four preference keys, always written together by `_persist` in a fixed
// order, so the four never disagree for longer than one operation.
//
// Master keys drop by chance after a solved challenge (one in ten); the random source is the
// one installed in ServicePorts, unseeded in the game and fixed in tests.
#pragma once

#include <cstdint>
#include <string>

#include "app/services/id_set.h"
#include "app/services/observable.h"

namespace trevalin {

class KeyKeeper {
 public:
  static constexpr double kMasterKeyDropChance = 0.1;
  static constexpr std::int64_t kKeysPerForge = 3;

  static const ObservableInt& keys();
  static const ObservableInt& masterKeys();
  static const IdSet& claimedKeyChallenges();
  static const IdSet& openedMasterChests();

  static void load();
  // One key per challenge id, ever: false when this id already got its key.
  static bool earnKey(const std::string& challengeId);
  static bool hasClaimedKeyFor(const std::string& challengeId);
  // Draws once; on a drop adds a master key and answers true.
  static bool rollMasterKeyDrop();
  // Three keys become one master key; false with fewer than three.
  static bool forgeMasterKey();
  // false, changing nothing, when the balance is short.
  static bool useKeys(std::int64_t n);
  static bool useMasterKeys(std::int64_t n);
  static bool useMasterKey() { return useMasterKeys(1); }
  // Adds `n` (a negative n counts as 0).
  static void addKeys(std::int64_t n);
  // false when that master chest was already opened.
  static bool openMasterChest(const std::string& chestId);
  static bool isMasterChestOpened(const std::string& chestId);
  static void resetLocal();
  // Returns at once without a signed-in user, which is always the case.
  static void pushToCloud();

  static void _persist();
  static void _resetState();
};

}  // namespace trevalin
