/*
 * Builds the home screen's non-drawing pieces from constant rules: the rows of the "Más" sheet for
 * a sign-in state, the update prompt's texts from an UpdateInfo, the free-mode palette merged from
 * the content pack and the engine's fixed block tables, and the tutorial's print block. Each
 * function stands alone and reads no store, so its result depends only on its arguments.
 */
#include "app/progression/home_menu.h"

#include <algorithm>
#include <unordered_set>

#include "app/data/image_catalog.h"
#include "app/engine/data_blocks.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/sound_blocks.h"
#include "app/engine/turtle_blocks.h"

namespace trevalin::home {

std::vector<MoreMenuEntry> moreMenuEntries(bool signedIn) {
  std::vector<MoreMenuEntry> entries;
  entries.push_back({MoreMenuItem::profile, "Perfil", images::kPerfilMenu});
  // Signed out yields five rows and signed in seven, with ranking and community placed right after
  // the profile.
  if (signedIn) {
    entries.push_back({MoreMenuItem::ranking, "Ranking", images::kRankingMenu});
    entries.push_back({MoreMenuItem::community, "Comunidad", images::kComunidadMenu});
  }
  entries.push_back({MoreMenuItem::shop, "Tienda", images::kTiendaMenu});
  entries.push_back({MoreMenuItem::sound, "Sonido", images::kSonidoMenu});
  entries.push_back({MoreMenuItem::freeMode, "Modo libre", images::kIconoModoLibre});
  entries.push_back({MoreMenuItem::howToPlay, "¿Cómo se juega?", images::kIconoAppInfo});
  return entries;
}

UpdatePromptTexts updatePromptTexts(const UpdateInfo& update) {
  UpdatePromptTexts t;
  t.title = "Hay una nueva versión de Trevalin";
  // With version "2.1" and no notes the text ends "La versión 2.1 ya está disponible."; with
  // notes, a colon, two newlines and the notes follow instead of the full stop.
  t.text = "La versión " + update.version + " ya está disponible";
  // Notes of white space only (any of Unicode's, a no-break space or an ideographic one too)
  // say nothing.
  const bool hasNotes = update.notes && !mini_python::trimWhiteSpace(mini_python::utf8ToUtf16(*update.notes)).empty();
  if (hasNotes) t.text += ":\n\n" + *update.notes;
  else t.text += ".";
  t.laterLabel = "Más tarde";
  t.downloadLabel = "Descargar";
  return t;
}

std::vector<BlockDefPtr> allBlocks(const ContentPack& pack) {
  std::vector<BlockDefPtr> blocks;
  std::unordered_set<std::string> seen;
  const auto take = [&](const BlockDefPtr& block) {
    // `insert(...).second` is false for a key already seen, so a later block with the same palette
    // key is dropped; null entries are skipped before their key is read.
    if (block && seen.insert(block->paletteKey()).second) blocks.push_back(block);
  };
  for (const World& world : pack.worlds)
    for (const Challenge& challenge : world.challenges)
      for (const BlockDefPtr& block : challenge.palette) take(block);
  // The engine tables come after every challenge palette, so a block that a challenge already
  // offers keeps its challenge position.
  for (const auto* table : {&listLiteralBlocks(), &dataBlocks(), &soundBlocks(), &turtleMethodBlocks()})
    for (const BlockDefPtr& block : *table) take(block);
  return blocks;
}

BlockDefPtr tutorialBlock() {
  auto block = std::make_shared<BlockDef>();
  // The {0} in the template is filled by the first and only slot.
  block->templateText = "print({0})";
  block->category = "salida";
  SlotDef hole;
  hole.options = {"\"¡Hola, Zentoria!\"", "\"Ya sé jugar\""};
  hole.dropdown = false;
  block->slots = {hole};
  return block;
}

}  // namespace trevalin::home
