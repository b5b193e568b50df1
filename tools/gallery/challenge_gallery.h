// The workspace sample of the screenshot gallery.
#pragma once

#include <cstddef>

#include <QWidget>

namespace trevalin {

class AppRoot;

// A challenge of the content pack whose program has a loop body, placed already and run once
// (null when the pack does not load).
inline constexpr std::size_t kAnyWorld = static_cast<std::size_t>(-1);
// The first challenge with a loop of the world at `worldIndex` (from 0), its solution placed
// and running; of any world when kAnyWorld (then one hole is left empty). A chosen world's screen opens
// its console with its whole solution.
QWidget* makeChallengeGalleryScreen(AppRoot& root, std::size_t worldIndex = kAnyWorld);

}  // namespace trevalin
