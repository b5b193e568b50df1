// Whether a level of the path is open: already completed (a secret level won from its master
// chest, say, whose predecessor is not done), unlocked out of order, or its predecessor
// completed.
//
// The predecessor of a world's first challenge is the last challenge of the nearest earlier
// world that has any; when no earlier world has challenges, the level is open like the first
// level of the first world. Positions outside the pack are never open.
#pragma once

#include <cstddef>

#include "app/models/models.h"

namespace trevalin {

class LevelLock {
 public:
  // `pack.worlds` is in its sorted order; the indices address it and a world's challenges.
  static bool isUnlocked(const ContentPack& pack, std::size_t worldIndex, std::size_t challengeIndex);
};

}  // namespace trevalin
