// What the shop sells, for how much XP, and what a purchase does to the stores — as plain
// data and functions that a test calls without a window.
//
// The catalogue is constant and ordered as the screen shows it; each item's `phase` is its
// place in that order and sets how its picture trails the others in the shared pulse.
// Purchases check the balance at the moment they spend (never only when the dialog opened),
// spend first and give second, so a purchase that cannot be paid changes nothing at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/models.h"

namespace trevalin::shop {

// A pack of gems. (No leading underscore: before a capital letter it is reserved in C++.)
struct GemPack {
  std::string_view id;
  std::int64_t gems;
  std::int64_t price;  // XP
  std::string_view tier;
  std::string_view picture;
  std::uint32_t color;  // ARGB of the card, its border, amount and button
  int phase;
};

// A pack of normal keys.
struct KeyPack {
  std::string_view id;
  std::int64_t keys;
  std::int64_t price;  // XP
  std::string_view picture;
  std::uint32_t color;
  int phase;
};

const std::array<GemPack, 5>& gemPacks();
const std::array<KeyPack, 2>& keyPacks();

// The large gem chest and the level chest, the two wide cards after the packs.
inline constexpr std::int64_t kBigChestGems = 250;
inline constexpr std::int64_t kBigChestPrice = 1000;
inline constexpr std::uint32_t kBigChestColor = 0xFF8B3FD4;
inline constexpr int kBigChestPhase = 7;
inline constexpr std::int64_t kLevelChestPrice = 500;
inline constexpr std::uint32_t kLevelChestColor = 0xFF2E8B7B;
inline constexpr int kLevelChestPhase = 8;

// ---- texts ------------------------------------------------------------------------------

// "80 XP".
std::string priceLabel(std::int64_t price);
// "gemas · Básica".
std::string gemPackLabel(const GemPack& pack);
inline constexpr std::string_view kKeyPackLabel = "llave(s) normal(es)";
// "No te alcanza la experiencia (tienes 79 XP, necesitas 80).".
std::string refusalText(std::int64_t xp, std::int64_t price);
// "¿Gastar 80 XP en esto?".
std::string spendQuestion(std::int64_t price);
// "20 gemas por 80 XP" and "¡Listo! +20 gemas".
std::string gemConfirmTitle(std::int64_t gems, std::int64_t price);
std::string gemDoneNotice(std::int64_t gems);
// "3 llaves por 60 XP" and "¡Listo! +3 llaves"; one key has no plural "s".
std::string keyConfirmTitle(std::int64_t keys, std::int64_t price);
std::string keyDoneNotice(std::int64_t keys);
// The large gem chest.
inline constexpr std::string_view kBigChestTitle = "Cofre de gemas grande";
inline constexpr std::string_view kBigChestDescription = "Contiene 250 gemas de un solo golpe";
inline constexpr std::string_view kBigChestConfirmTitle = "Cofre de gemas grande — 1000 XP";
inline constexpr std::string_view kBigChestConfirmBody = "Contiene 250 gemas. ¿Gastar 1000 XP en esto?";
// The level chest.
inline constexpr std::string_view kLevelChestTitle = "Cofre de nivel";
inline constexpr std::string_view kLevelChestDescription = "Elige cualquier nivel bloqueado y desbloquéalo directo";
inline constexpr std::string_view kNothingLocked = "¡No tienes ningún nivel bloqueado ahora mismo!";
inline constexpr std::string_view kPickHeading = "Elige el nivel a desbloquear";
inline constexpr std::string_view kLevelConfirmBody =
    "Vas a poder jugarlo sin pasar por el reto anterior. ¿Gastar 500 XP en esto?";
// "Desbloquear "Hola" — 500 XP".
std::string levelConfirmTitle(std::string_view challengeTitle);
// "¡Listo! "Hola" ya está desbloqueado.".
std::string levelDoneNotice(std::string_view challengeTitle);
// ""Hola" ya estaba desbloqueado." — when the level opened while its dialog was up.
std::string levelAlreadyOpenNotice(std::string_view challengeTitle);

// ---- pulse ------------------------------------------------------------------------------

// 0.92 + 0.18 × (sin(2π·t − 0.6·phase) + 1) / 2: between 0.92 and 1.10.
double pulseScale(double t, int phase);

// ---- purchases --------------------------------------------------------------------------

// Whether the current XP covers `price`.
bool canAfford(std::int64_t price);

enum class Outcome {
  done,
  shortOfXp,      // XP below the price now: nothing spent, nothing given
  alreadyOpen,    // the level is open already: nothing spent
};

// Spends `price` XP, then adds `gems` gems (or `keys` normal keys).
Outcome buyGems(std::int64_t gems, std::int64_t price);
Outcome buyKeys(std::int64_t keys, std::int64_t price);

// A challenge on the level path that is not open.
struct LockedLevel {
  std::size_t worldIndex;
  std::size_t challengeIndex;
  const World* world;
  const Challenge* challenge;
};

// Every locked (world, challenge) pair, world by world in the pack's order and challenge by
// challenge in each world's order. A completed challenge is never among them.
std::vector<LockedLevel> lockedLevels(const ContentPack& pack);

// Spends the level chest's 500 XP, then unlocks the level; a level that is open by now (or
// completed) costs nothing and is refused.
Outcome buyLevelUnlock(const ContentPack& pack, std::size_t worldIndex, std::size_t challengeIndex);

}  // namespace trevalin::shop
