// The eight pieces the game plays: four music tracks and four sound effects.
#pragma once

#include <vector>

#include "tools/audio/synth.h"

namespace trevalin::audiogen {

std::vector<Piece> allPieces();

}  // namespace trevalin::audiogen
