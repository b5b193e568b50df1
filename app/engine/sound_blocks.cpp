/*
 * Builds the sound table once, on the first soundBlocks call, as a static vector shared by every
 * caller. The first hole suggests quoted note names and the second suggests "0.3".
 */
#include "app/engine/sound_blocks.h"

#include "app/engine/block_table_rules.h"

namespace trevalin {

using namespace block_rules;

const std::vector<BlockDefPtr>& soundBlocks() {
  static const std::vector<BlockDefPtr> table = {
      statement("play_note({0}, {1})", "sonido",
                {suggest({quoted("do4"), quoted("re4"), quoted("mi4"), quoted("fa4"), quoted("sol4"),
                          quoted("la4"), quoted("si4"), quoted("silencio")}),
                 suggest({"0.3"})}),
  };
  return table;
}

}  // namespace trevalin
