// The workspace sample of the screenshot gallery.
#pragma once

#include <QWidget>

namespace trevalin {

class AppRoot;

// A challenge of the content pack whose program has a loop body, placed already (one hole left
// empty) and run once (null when the pack does not load).
QWidget* makeChallengeGalleryScreen(AppRoot& root);

}  // namespace trevalin
