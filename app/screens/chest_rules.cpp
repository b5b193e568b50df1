#include "app/screens/chest_rules.h"

#include <algorithm>

#include "app/services/stable_hash.h"

namespace trevalin::home {

std::int64_t chestKeyCost(const World& world) {
  // C++ division truncates toward zero, as the costs are defined; the floor of 1 keeps a
  // chest of a world with a negative order from being free.
  return std::max<std::int64_t>(1, (world.order - 1) / 3 + 1);
}

std::int64_t masterChestKeyCost(const World& world) {
  return std::max<std::int64_t>(1, (world.order - 1) / 2 + 2);
}

std::string masterChestId(const World& world) { return "masterchest_" + world.worldId; }

std::string masterChestVariant(const World& world) {
  static const char* const kVariants[] = {"a", "b", "c"};
  return kVariants[stableHash(world.worldId) % 3];
}

std::string pluralSuffix(std::int64_t count) { return count > 1 ? "s" : ""; }

std::string chestLabel(bool opened, bool unlocked, std::int64_t cost) {
  if (opened) return "Cofre abierto";
  if (!unlocked) return "Bloqueado";
  return "Usa " + std::to_string(cost) + " llave" + pluralSuffix(cost);
}

std::string chestRewardLine(bool opened, std::int64_t reward) {
  return opened ? std::string() : "+" + std::to_string(reward) + " 💎";
}

std::string masterChestLabel(bool opened) { return opened ? "Nivel secreto" : "¿Llave maestra?"; }

}  // namespace trevalin::home
