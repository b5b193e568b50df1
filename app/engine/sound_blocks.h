// The built-in sound block: play_note with the solfège notes of octave 4 and a rest as
// suggestions. Built on first read and shared read-only.
#pragma once

#include <vector>

#include "app/models/models.h"

namespace trevalin {

// 1 statement of category "sonido".
const std::vector<BlockDefPtr>& soundBlocks();

}  // namespace trevalin
