// The rules of a world's chests as plain functions: what a key chest and a master chest cost,
// which picture variant a master chest shows, and the texts of their nodes on the path.
//
// Costs follow the world's `order` with integer division rounded toward zero, so an order of 0
// (or below) still costs at least the price of the first worlds: a cost is never below 1.
#pragma once

#include <cstdint>
#include <string>

// The records have a member named `slots`, which Qt defines as a keyword macro: read them
// with the macro lifted, whatever was included before.
#pragma push_macro("slots")
#undef slots
#include "app/models/models.h"
#pragma pop_macro("slots")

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

}  // namespace trevalin::home
