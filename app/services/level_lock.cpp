/*
 * Decides whether a challenge is open from its position in a content pack and from the completion
 * and unlock records of ScoreKeeper and GemKeeper; nothing is stored here.
 */
#include "app/services/level_lock.h"

#include "app/services/gem_keeper.h"
#include "app/services/score_keeper.h"

namespace trevalin {

bool LevelLock::isUnlocked(const ContentPack& pack, std::size_t worldIndex, std::size_t challengeIndex) {
  if (worldIndex >= pack.worlds.size()) return false;
  const std::vector<Challenge>& challenges = pack.worlds[worldIndex].challenges;
  if (challengeIndex >= challenges.size()) return false;

  const std::string& id = challenges[challengeIndex].id;
  if (ScoreKeeper::isCompleted(id) || GemKeeper::isUnlockedOverride(id)) return true;
  if (challengeIndex > 0) return ScoreKeeper::isCompleted(challenges[challengeIndex - 1].id);
  // Walks back from the previous world to world 0, skipping worlds without challenges; at world 2
  // with world 1 empty, for example, world 0's last challenge decides.
  for (std::size_t w = worldIndex; w-- > 0;) {
    const std::vector<Challenge>& earlier = pack.worlds[w].challenges;
    if (!earlier.empty()) return ScoreKeeper::isCompleted(earlier.back().id);
  }
  return true;
}

}  // namespace trevalin
