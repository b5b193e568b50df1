// The rules of a world's chests as plain functions: what a key chest and a master chest cost,
// which picture variant a master chest shows, and the texts of their nodes on the path.
//
// Costs follow the world's `order` with integer division rounded toward zero, so an order of 0
// (or below) still costs at least the price of the first worlds: a cost is never below 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"

namespace trevalin::home {

// Normal keys a world's key chest costs: (order − 1) ÷ 3 + 1.
std::int64_t chestKeyCost(const World& world);
// Master keys a world's master chest costs: (order − 1) ÷ 2 + 2.
std::int64_t masterChestKeyCost(const World& world);
// "masterchest_" + the world's id.
std::string masterChestId(const World& world);
// "a", "b" or "c", from the stable hash of the world's id.
std::string masterChestVariant(const World& world);
// "s" when `count` is above 1, else "".
std::string pluralSuffix(std::int64_t count);

// The label under a key chest: "Cofre abierto", "Usa 2 llaves" or "Bloqueado".
std::string chestLabel(bool opened, bool unlocked, std::int64_t cost);
// "+35 💎" while closed; empty once opened.
std::string chestRewardLine(bool opened, std::int64_t reward);
// "Nivel secreto" once opened, else "¿Llave maestra?".
std::string masterChestLabel(bool opened);

// ---- dialogs ---------------------------------------------------------------------------
// Each dialog's texts come from the counts read when it opens; the spending below checks the
// stores again when it runs.

// What the player picked in a key-chest dialog. "Cerrar" (or a dismissal) answers none.
enum class ChestKeyChoice { normal, master, shop };

struct ChestDialog {
  std::string title;
  std::string text;
  // The action labels in order, "Cerrar" first, and what each one answers.
  std::vector<std::string> actions;
  std::vector<std::optional<ChestKeyChoice>> answers;
};

// A chest whose previous challenge is not done yet, with `masterKeys` in hand.
ChestDialog lockedChestDialog(std::int64_t masterKeys);
// An open chest costing `cost` keys, with `keys` and `masterKeys` in hand.
ChestDialog unlockedChestDialog(std::int64_t cost, std::int64_t keys, std::int64_t masterKeys);

inline constexpr const char* kChestOpenedTitle = "🎁 ¡Cofre abierto!";
inline constexpr const char* kChestOpenedAction = "¡Genial!";
// The text of the reward dialog for `gems` found.
std::string chestOpenedText(std::int64_t gems);

// Whether the player already completed every secret level of `world` (false for a world
// without any): its master chest then holds nothing new and costs nothing.
bool allSecretLevelsCompleted(const World& world);

// The master chest's opening dialog: sealed with too few master keys (one action, "Cerrar"),
// else the offer with "Cerrar" and "Usar N llave(s) maestra(s)". With `nothingNew` (every
// secret level behind it completed) it opens for free, whatever the keys: "Cerrar" and "Abrir".
struct MasterChestDialog {
  std::string title;
  std::string text;
  std::vector<std::string> actions;
  bool offersOpening = false;  // the last action opens the chest
};
MasterChestDialog masterChestDialog(std::int64_t cost, std::int64_t masterKeys, bool nothingNew = false);

inline constexpr const char* kSecretLevelsTitle = "Recuerdos ocultos";

// ---- spending --------------------------------------------------------------------------

// Pays for and opens the key chest `chestId` with `choice` (normal: `cost` keys; master: one
// master key) and answers the gems it held. Answers none, spending nothing, when the chest is
// already open by now, when the balance is short by now, or for the shop choice.
std::optional<std::int64_t> spendAndOpenChest(const std::string& chestId, ChestKeyChoice choice, std::int64_t cost);

// Pays `cost` master keys for the master chest `chestId` and records it opened; answers
// whether it was opened now. Spends nothing when it is already open or the balance is short,
// and opens it without paying when `nothingNew`.
bool spendAndOpenMasterChest(const std::string& chestId, std::int64_t cost, bool nothingNew = false);

}  // namespace trevalin::home
