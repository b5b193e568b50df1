// Gems, the chests already opened and the challenges opened out of order. A static store over
// "trevalin_gems", "trevalin_opened_chests" and "trevalin_unlocked_challenges".
//
// Chest ids are "chest_" + world id (a world's key chest); a chest's reward is derived from
// its id alone, so the amount a closed chest shows is the amount it grants.
#pragma once

#include <cstdint>
#include <string>

#include "app/services/id_set.h"
#include "app/services/observable.h"

namespace trevalin {

class GemKeeper {
 public:
  // The price of opening a locked level with gems.
  static constexpr std::int64_t kUnlockCost = 50;

  static const ObservableInt& gems();
  static const IdSet& openedChests();
  static const IdSet& unlockedChallenges();

  static void load();
  // 20, 25, ..., 50: the same for the same id on every run and machine.
  static std::int64_t rewardFor(const std::string& chestId);
  // The gems granted, or 0 when the chest was already opened (nothing changes then).
  static std::int64_t openChest(const std::string& chestId);
  static bool isChestOpened(const std::string& chestId);
  // true at once (nothing charged) when already unlocked; false, changing nothing, with fewer
  // than 50 gems; otherwise spends 50, then records the challenge.
  static bool unlockWithGems(const std::string& challengeId);
  // The shop's level unlock (paid with XP by the shop).
  static void unlockFree(const std::string& challengeId);
  static bool isUnlockedOverride(const std::string& challengeId);
  // Takes `amount` (a negative amount counts as 0), never going below 0.
  static void spend(std::int64_t amount);
  // Adds `amount` (a negative amount counts as 0: adding never takes away).
  static void addGems(std::int64_t amount);
  static void resetLocal();

  static void _resetState();
};

}  // namespace trevalin
