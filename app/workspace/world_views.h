// Which views of the program's world a workspace offers beside the terminal and the code, and
// which one its console opens on.
//
// Without a challenge (free mode and the tutorial) both the turtle and the data view are offered
// and the console opens on neither. A challenge offers
// the turtle view when its palette holds blocks of the "tortuga" category (turtles and patch
// grids) and the data view when it holds the data blocks (plot, plot_xy, histogram, monitor,
// slider); it opens on the turtle view when it has one, else on the data view, so a drawing
// or a grid is in sight from the first run. A challenge without such blocks offers neither.
#pragma once

#include <optional>
#include <vector>

#include "app/models/models.h"
#include "app/workspace/challenge_screen_state.h"

namespace trevalin {

struct WorldViews {
  bool turtle = false;
  bool data = false;
  std::optional<ConsoleView> opensOn;
  friend bool operator==(const WorldViews&, const WorldViews&) = default;
};

// A block the data view shows what it records.
bool isDataBlock(const BlockDef& def);

// The one answer for the whole screen: the palette's header toggles and the view the console
// opens on both come from here.
WorldViews worldViewsFor(const std::vector<BlockDefPtr>& palette, bool hasChallenge);

}  // namespace trevalin
