// What the home screen's title bar offers beyond its counters, as plain rules a test reads
// without a window: the entries of the "Más" sheet for a sign-in state, the texts of the
// update prompt, and the free-mode palette made of every block the game knows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/models/models.h"
#include "app/services/update_checker.h"

namespace trevalin::home {

enum class MoreMenuItem { profile, ranking, community, shop, sound, freeMode, howToPlay };

struct MoreMenuEntry {
  MoreMenuItem item;
  std::string title;
  std::string_view picture;  // asset path, drawn at 28 × 28
};

// The sheet's rows, top to bottom. Ranking and community need a signed-in player.
std::vector<MoreMenuEntry> moreMenuEntries(bool signedIn);

// The prompt for a newer version. The notes, when present and not blank, follow the
// announcement after a colon and an empty line; they are shown as plain text.
struct UpdatePromptTexts {
  std::string title;
  std::string text;
  std::string laterLabel;
  std::string downloadLabel;
};
UpdatePromptTexts updatePromptTexts(const UpdateInfo& update);

// The free-mode palette: every distinct block (by `BlockDef::paletteKey`) of every challenge
// palette in content order, then the list, data, sound and turtle tables' blocks that no
// challenge uses. The first occurrence of a key wins.
std::vector<BlockDefPtr> allBlocks(const ContentPack& pack);

// The level-0 tutorial's one block: print with a hole that suggests two string literals and
// starts empty. Built fresh on every call.
BlockDefPtr tutorialBlock();

}  // namespace trevalin::home
