/*
 * Holds the XP in one function-local ObservableInt. load fills it from the "trevalin_xp"
 * preference; award, spend and reset change it, and each change is mirrored to that key.
 */
#include "app/services/experience_keeper.h"

#include <algorithm>

#include "app/services/account_services.h"
#include "app/services/preference_io.h"

namespace trevalin {
namespace {

constexpr const char* kXpKey = "trevalin_xp";

ObservableInt& xpValue() {
  static ObservableInt value;
  return value;
}

}  // namespace

const ObservableInt& ExperienceKeeper::xp() { return xpValue(); }

void ExperienceKeeper::load() { xpValue().set(prefs::readCount(kXpKey).value_or(0)); }

void ExperienceKeeper::awardForChallenge(std::int64_t amount) {
  xpValue().set(prefs::earnedOn(xpValue().value(), amount));
  prefs::writeInt(kXpKey, xpValue().value());
  pushToCloud();
}

std::int64_t ExperienceKeeper::repeatXp(std::int64_t points) {
  if (points < 1) return 0;
  // Halves round up. Example: 45 points gives 4 + 1 = 5, 14 gives 1, and 3 gives 0, which the
  // clamp raises to 1.
  const std::int64_t tenth = points / 10 + (points % 10 >= 5 ? 1 : 0);
  return std::clamp<std::int64_t>(tenth, 1, points);
}

void ExperienceKeeper::spend(std::int64_t amount) {
  xpValue().set(prefs::spentFrom(xpValue().value(), amount));
  prefs::writeInt(kXpKey, xpValue().value());
  pushToCloud();
}

void ExperienceKeeper::resetLocal() {
  xpValue().set(0);
  // Removes the key instead of writing 0, so the next load finds it absent and falls back to 0.
  prefs::remove(kXpKey);
}

void ExperienceKeeper::pushToCloud() {
  if (!AuthManager::instance().user().value()) return;
  // Nothing is ever signed in, so there is no cloud document to write to.
}

// Unlike resetLocal, it leaves the stored key in place.
void ExperienceKeeper::_resetState() { xpValue().set(0); }

}  // namespace trevalin
