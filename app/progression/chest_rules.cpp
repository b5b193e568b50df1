/*
 * Computes chest prices, labels and dialog contents from a world's order and the player's
 * balances, and carries out the spending against KeyKeeper and GemKeeper. The dialog builders only
 * read the counts passed in, while the spend functions check the stores again before paying, so a
 * dialog built from old counts cannot pay twice for a chest. Each key-chest dialog fills its
 * actions and answers in step, so the same index gives a label and what it answers.
 */
#include "app/progression/chest_rules.h"

#include <algorithm>

#include "app/progression/level_path.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/stable_hash.h"

namespace trevalin::home {

// Order 1 costs 1 key, order 4 costs 2 and order 7 costs 3; order 0 gives (−1)/3 = 0 and costs 1,
// and order −5 gives −2 + 1 = −1, which is raised to 1.
std::int64_t chestKeyCost(const World& world) {
  // C++ division truncates toward zero, as the costs are defined; the floor of 1 keeps a
  // chest of a world with a negative order from being free.
  return std::max<std::int64_t>(1, (world.order - 1) / 3 + 1);
}

// Order 1 costs 2 master keys, order 3 costs 3 and order 5 costs 4; order −5 gives −3 + 2 = −1,
// which is raised to 1.
std::int64_t masterChestKeyCost(const World& world) {
  return std::max<std::int64_t>(1, (world.order - 1) / 2 + 2);
}

std::string masterChestId(const World& world) { return "masterchest_" + world.worldId; }

// The variant depends only on the world id, through its hash taken modulo 3.
std::string masterChestVariant(const World& world) {
  static const char* const kVariants[] = {"a", "b", "c"};
  return kVariants[stableHash(world.worldId) % 3];
}

// Zero and negative counts take the singular, like 1.
std::string pluralSuffix(std::int64_t count) { return count > 1 ? "s" : ""; }

std::string chestLabel(bool opened, bool unlocked, std::int64_t cost) {
  // Opened is tested before unlocked, so an opened chest never reads "Bloqueado".
  if (opened) return "Cofre abierto";
  if (!unlocked) return "Bloqueado";
  return "Usa " + std::to_string(cost) + " llave" + pluralSuffix(cost);
}

// Appended, not "literal" + string: GCC 12 warns (-Wrestrict) about that at -O2.
std::string chestRewardLine(bool opened, std::int64_t reward) {
  // An opened chest has nothing left to win, so its reward line is empty.
  if (opened) return std::string();
  std::string line = "+";
  line += std::to_string(reward);
  line += " 💎";
  return line;
}

std::string masterChestLabel(bool opened) { return opened ? "Nivel secreto" : "¿Llave maestra?"; }

namespace {

std::string masterKeyAction(std::int64_t masterKeys) {
  return "Usar llave maestra (" + std::to_string(masterKeys) + ")";
}

}  // namespace

ChestDialog lockedChestDialog(std::int64_t masterKeys) {
  ChestDialog d;
  d.title = "🔒 Cofre bloqueado";
  // The text branches on having no master key, while the extra action needs more than zero; for
  // whole counts the two tests always agree.
  d.text = masterKeys < 1
               ? "Todavía no demuestras suficiente dominio aquí: completa el reto anterior primero. Junta 3 llaves "
                 "normales para conseguir una llave maestra y abrir cofres bloqueados sin pasar el reto."
               : "Todavía no demuestras suficiente dominio aquí: completa el reto anterior, o usa una llave maestra "
                 "para abrirlo sin hacerlo.";
  d.actions.push_back("Cerrar");
  // answers grows with actions, one entry per label, and "Cerrar" answers none, so index 0 closes
  // in both dialogs.
  d.answers.push_back(std::nullopt);
  if (masterKeys > 0) {
    d.actions.push_back(masterKeyAction(masterKeys));
    d.answers.push_back(ChestKeyChoice::master);
  }
  return d;
}

ChestDialog unlockedChestDialog(std::int64_t cost, std::int64_t keys, std::int64_t masterKeys) {
  const std::string s = pluralSuffix(cost);
  // "normal" takes "es" in the plural: "2 llaves normales".
  const std::string normal = cost > 1 ? "normales" : "normal";
  const std::string c = std::to_string(cost);
  // empty means neither payment is possible: cost 2 with 1 key and 0 master keys gives only
  // "Cerrar" and "Ir a la tienda".
  const bool empty = keys < cost && masterKeys < 1;
  ChestDialog d;
  d.title = "🔑 Usa llaves para abrir el cofre";
  d.text = empty ? "Necesitas " + c + " llave" + s + " " + normal + " para revelar lo que guarda este Cofre (tienes " +
                       std::to_string(keys) + "). También se compran en la tienda."
                 : "Como toda variable del Zentoria, este Cofre solo revela lo que guarda a quien tenga la llave: "
                   "gasta " +
                       c + " llave" + s + " " + normal + " (o 1 maestra) para abrirlo.";
  d.actions.push_back("Cerrar");
  d.answers.push_back(std::nullopt);
  // With cost 2, 3 keys and 1 master key, the actions are "Cerrar", "Usar 2 llaves (3)" and "Usar
  // llave maestra (1)", with no shop entry.
  if (keys >= cost) {
    d.actions.push_back("Usar " + c + " llave" + s + " (" + std::to_string(keys) + ")");
    d.answers.push_back(ChestKeyChoice::normal);
  }
  if (masterKeys > 0) {
    d.actions.push_back(masterKeyAction(masterKeys));
    d.answers.push_back(ChestKeyChoice::master);
  }
  if (empty) {
    d.actions.push_back("Ir a la tienda");
    d.answers.push_back(ChestKeyChoice::shop);
  }
  return d;
}

std::string chestOpenedText(std::int64_t gems) {
  return "Como toda variable del Zentoria, este Cofre guardaba su valor esperando a que lo abrieras: encontraste " +
         std::to_string(gems) + " 💎 — úsalas para pedir pistas cuando te atores.";
}

bool allSecretLevelsCompleted(const World& world) {
  const std::vector<const Challenge*> levels = secretLevels(world);
  // A world without secret levels answers false, so its master chest is not treated as holding
  // nothing new.
  return !levels.empty() &&
         std::all_of(levels.begin(), levels.end(), [](const Challenge* c) { return ScoreKeeper::isCompleted(c->id); });
}

MasterChestDialog masterChestDialog(std::int64_t cost, std::int64_t masterKeys, bool nothingNew) {
  const std::string s = pluralSuffix(cost);
  // Both nouns take the same suffix: cost 1 gives "1 llave maestra" and cost 2 gives "2 llaves
  // maestras".
  const std::string keys = std::to_string(cost) + " llave" + s + " maestra" + s;
  MasterChestDialog d;
  // nothingNew is tested before the balance, so a chest whose secret levels are all completed
  // offers "Abrir" even with no master keys.
  if (nothingNew) {
    d.title = "🌌 Archivo sellado";
    d.text = "Ya completaste los recuerdos ocultos de este territorio: se abren sin gastar llaves maestras.";
    d.actions = {"Cerrar", "Abrir"};
    d.offersOpening = true;
    return d;
  }
  // Cost 2 with 1 master key gives only "Cerrar", and offersOpening stays false.
  if (masterKeys < cost) {
    d.title = "🔒 Archivo sellado";
    d.text = "Este archivo sellado del Zentoria necesita " + keys + " (tienes " + std::to_string(masterKeys) +
             ") para abrirse. Se consiguen fundiendo " + std::to_string(KeyKeeper::kKeysPerForge) +
             " llaves normales, o al azar completando cualquier reto.";
    d.actions = {"Cerrar"};
    return d;
  }
  d.title = "🌌 Archivo sellado";
  d.text = "Dentro esperan 2 recuerdos ocultos de este territorio. Usa " + keys + " (tienes " +
           std::to_string(masterKeys) + ") para revelarlos.";
  d.actions = {"Cerrar", "Usar " + keys};
  d.offersOpening = true;
  return d;
}

std::optional<std::int64_t> spendAndOpenChest(const std::string& chestId, ChestKeyChoice choice, std::int64_t cost) {
  // Checked before paying: a chest opened meanwhile (another tap, another window) is never
  // paid for a second time.
  if (GemKeeper::isChestOpened(chestId)) return std::nullopt;
  bool paid = false;
  switch (choice) {
    // The cost is raised to at least 1 here too, so a cost of 0 or below still takes one key.
    case ChestKeyChoice::normal: paid = KeyKeeper::useKeys(std::max<std::int64_t>(1, cost)); break;
    case ChestKeyChoice::master: paid = KeyKeeper::useMasterKey(); break;
    // The shop choice opens nothing and spends nothing.
    case ChestKeyChoice::shop: return std::nullopt;
  }
  // Only a successful payment reaches GemKeeper::openChest, whose answer is passed back as the
  // gems found.
  if (!paid) return std::nullopt;
  return GemKeeper::openChest(chestId);
}

bool spendAndOpenMasterChest(const std::string& chestId, std::int64_t cost, bool nothingNew) {
  // An already opened master chest answers false before any key is spent.
  if (KeyKeeper::isMasterChestOpened(chestId)) return false;
  // With nothingNew the payment is skipped. Otherwise a short balance answers false and leaves the
  // chest closed, and the cost is raised to at least 1.
  if (!nothingNew && !KeyKeeper::useMasterKeys(std::max<std::int64_t>(1, cost))) return false;
  return KeyKeeper::openMasterChest(chestId);
}

}  // namespace trevalin::home
