// The learner's XP, spent in the shop. A static store over the preference key "trevalin_xp".
//
// Every operation changes the in-memory value first, then writes the key, then pushes to the
// cloud (a no-op while nobody is signed in). The preference port answers at once, so every
// operation has finished when it returns.
#pragma once

#include <cstdint>

#include "app/services/observable.h"

namespace trevalin {

class ExperienceKeeper {
 public:
  static const ObservableInt& xp();

  static void load();
  // Adds `amount` (a negative amount counts as 0).
  static void awardForChallenge(std::int64_t amount);
  // XP for solving an already completed challenge: a tenth of its points, halves rounded up,
  // at least 1 and at most the points. A challenge worth less than 1 point gives 0.
  static std::int64_t repeatXp(std::int64_t points);
  // Takes `amount` (a negative amount counts as 0), never going below 0.
  static void spend(std::int64_t amount);
  static void resetLocal();
  // The cloud push shared by the XP, gem and score stores; returns at once without a
  // signed-in user, which is always the case.
  static void pushToCloud();

  static void _resetState();
};

}  // namespace trevalin
