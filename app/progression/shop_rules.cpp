/*
 * Defines the shop's fixed catalogue, its Spanish texts, and the purchases that turn XP into gems,
 * keys or an unlocked level. Every purchase goes through spendThen, which checks the XP balance,
 * spends through ExperienceKeeper, and only then runs the giving step on GemKeeper or KeyKeeper.
 * lockedLevels and buyLevelUnlock both ask LevelLock, so the picker list and the purchase agree on
 * what is locked at the moment each is called.
 */
#include "app/progression/shop_rules.h"

#include <cmath>
#include <numbers>

#include "app/data/image_catalog.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/level_lock.h"

namespace trevalin::shop {
namespace {

// The last field runs 0 to 4 here and continues with 5 and 6 for the key packs and 7 and 8 for the
// two chests, following their order on screen.
constexpr std::array<GemPack, 5> kGemPacks = {{
    {"gems_xs", 20, 80, "Básica", images::kGemaBasicaA, 0xFF2F8FE0, 0},
    {"gems_s", 50, 200, "Básica", images::kGemaBasicaB, 0xFFE0791E, 1},
    {"gems_m", 120, 480, "Básica", images::kGemaBasicaC, 0xFF4CAF50, 2},
    {"gems_l", 300, 1200, "Rara", images::kGemaRaraA, 0xFFD9A521, 3},
    {"gems_xl", 700, 2800, "Rara", images::kGemaRaraB, 0xFF8B3FD4, 4},
}};

constexpr std::array<KeyPack, 2> kKeyPacks = {{
    {"keys_s", 3, 60, images::kLlaveAbrirCofre, 0xFFB5651D, 5},
    {"keys_m", 8, 150, images::kLlaveAbrirCofre, 0xFFB5651D, 6},
}};

// Nothing in the shop is free, and nothing is given without something taken.
constexpr bool everyPriceAndAmountPositive() {
  for (const GemPack& p : kGemPacks)
    if (p.price < 1 || p.gems < 1) return false;
  for (const KeyPack& p : kKeyPacks)
    if (p.price < 1 || p.keys < 1) return false;
  return kBigChestPrice >= 1 && kBigChestGems >= 1 && kLevelChestPrice >= 1;
}
// Checked at compile time: a catalogue entry with a zero price or amount stops the build.
static_assert(everyPriceAndAmountPositive());

std::string n(std::int64_t value) { return std::to_string(value); }
// One key gets no "s", and neither does a count of zero or a negative one.
std::string keyPlural(std::int64_t keys) { return keys >= 2 ? "s" : ""; }
// Appended, not "literal" + string: GCC 12 warns (-Wrestrict) about that at -O2.
std::string inDoubleQuotes(std::string_view text) { return std::string("\"").append(text).append("\""); }

// The one spending step every purchase shares: XP as it is now, then spend, then give.
template <class Give>
Outcome spendThen(std::int64_t price, Give give) {
  // Equal XP and price count as affordable; a refusal returns before anything is spent or given.
  if (!canAfford(price)) return Outcome::shortOfXp;
  ExperienceKeeper::spend(price);
  give();
  return Outcome::done;
}

}  // namespace

const std::array<GemPack, 5>& gemPacks() { return kGemPacks; }
const std::array<KeyPack, 2>& keyPacks() { return kKeyPacks; }

std::string priceLabel(std::int64_t price) { return n(price) + " XP"; }
std::string gemPackLabel(const GemPack& pack) { return "gemas · " + std::string(pack.tier); }

std::string refusalText(std::int64_t xp, std::int64_t price) {
  return "No te alcanza la experiencia (tienes " + n(xp) + " XP, necesitas " + n(price) + ").";
}
std::string spendQuestion(std::int64_t price) { return "¿Gastar " + n(price) + " XP en esto?"; }

std::string gemConfirmTitle(std::int64_t gems, std::int64_t price) { return n(gems) + " gemas por " + n(price) + " XP"; }
std::string gemDoneNotice(std::int64_t gems) { return "¡Listo! +" + n(gems) + " gemas"; }

std::string keyConfirmTitle(std::int64_t keys, std::int64_t price) {
  return n(keys) + " llave" + keyPlural(keys) + " por " + n(price) + " XP";
}
std::string keyDoneNotice(std::int64_t keys) { return "¡Listo! +" + n(keys) + " llave" + keyPlural(keys); }

std::string levelConfirmTitle(std::string_view challengeTitle) {
  return "Desbloquear " + inDoubleQuotes(challengeTitle) + " — " + priceLabel(kLevelChestPrice);
}
std::string levelDoneNotice(std::string_view challengeTitle) {
  return "¡Listo! " + inDoubleQuotes(challengeTitle) + " ya está desbloqueado.";
}
std::string levelAlreadyOpenNotice(std::string_view challengeTitle) {
  return inDoubleQuotes(challengeTitle) + " ya estaba desbloqueado.";
}

double pulseScale(double t, int phase) {
  // The sine is mapped from [−1, 1] to [0, 1] before scaling. At t = 0 with phase 0 the scale is
  // 0.92 + 0.09 = 1.01, and each phase step lags by 0.6 radians.
  return 0.92 + 0.18 * (std::sin(2 * std::numbers::pi * t - 0.6 * phase) + 1) / 2;
}

bool canAfford(std::int64_t price) { return ExperienceKeeper::xp().value() >= price; }

Outcome buyGems(std::int64_t gems, std::int64_t price) {
  return spendThen(price, [gems] { GemKeeper::addGems(gems); });
}

Outcome buyKeys(std::int64_t keys, std::int64_t price) {
  return spendThen(price, [keys] { KeyKeeper::addKeys(keys); });
}

std::vector<LockedLevel> lockedLevels(const ContentPack& pack) {
  std::vector<LockedLevel> locked;
  for (std::size_t w = 0; w < pack.worlds.size(); ++w) {
    const World& world = pack.worlds[w];
    for (std::size_t c = 0; c < world.challenges.size(); ++c)
      if (!LevelLock::isUnlocked(pack, w, c)) locked.push_back({w, c, &world, &world.challenges[c]});
  }
  return locked;
}

Outcome buyLevelUnlock(const ContentPack& pack, std::size_t worldIndex, std::size_t challengeIndex) {
  // An index outside the pack also answers alreadyOpen, with nothing spent.
  if (worldIndex >= pack.worlds.size() || challengeIndex >= pack.worlds[worldIndex].challenges.size() ||
      LevelLock::isUnlocked(pack, worldIndex, challengeIndex))
    return Outcome::alreadyOpen;
  // The id is copied before spending; the lambda holds it by reference and runs inside spendThen
  // before that call returns.
  const std::string id = pack.worlds[worldIndex].challenges[challengeIndex].id;
  return spendThen(kLevelChestPrice, [&id] { GemKeeper::unlockFree(id); });
}

}  // namespace trevalin::shop
