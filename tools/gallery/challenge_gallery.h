// The workspace sample of the screenshot gallery.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QWidget>

namespace trevalin {

class AppRoot;
class ChallengeScreen;

// A challenge of the content pack whose program has a loop body, placed already and run once
// (null when the pack does not load).
inline constexpr std::size_t kAnyWorld = static_cast<std::size_t>(-1);
// The first challenge with a loop of the world at `worldIndex` (from 0), its solution placed
// and running; of any world when kAnyWorld (then one hole is left empty). A chosen world's screen opens
// its console with its whole solution.
struct ChallengeGalleryOptions {
  // Only the challenge with this id (any, when empty).
  std::string challengeId;
  bool secretLevel = false;
  // The challenge's blocks in free mode (no verdict; the bottom row of free mode).
  bool freeMode = false;
  // Put into the last hole of the program's first block that has one: a block too long for
  // one row (empty: the solution as it is).
  std::string longText;
  // Called once the screen is shown: opens a dialog or a sheet for the picture.
  std::function<void(ChallengeScreen&)> then;
};
QWidget* makeChallengeGalleryScreen(AppRoot& root, std::size_t worldIndex = kAnyWorld,
                                    const ChallengeGalleryOptions& options = {});

}  // namespace trevalin
