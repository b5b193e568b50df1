// How the items of a ProgramLayout are painted: block faces (textures cached per look and
// size), labels, holes, chips, body bars and drop zones. The program view and every block
// picture outside it (palette chips, the tutorial's ghost, a dragged block) paint through
// here, so a block looks the same wherever it is drawn.
#pragma once

#include <cstddef>

#include "app/widgets/program/program_layout.h"

class QPainter;

namespace trevalin {

// What lights up while something hovers: a hole, or the empty list a drop would go to; the
// empty program lights up by degrees (0 at rest, 1 lit).
struct ItemHighlight {
  const PlacedBlock* block = nullptr;
  std::size_t hole = 0;
  const BlockList* list = nullptr;
  double emptyProgram = 0;
};

// One item at its place, in the painter's coordinates (the layout's own); `ratio` is the
// device's pixel ratio, for the cached textures.
void paintProgramItem(QPainter& p, const ProgramLayout::Item& item, double ratio, const ItemHighlight& lit = {});
// Items [from, to) without any highlight, leaving out a grown seam (a picture of blocks).
void paintProgramItems(QPainter& p, const ProgramLayout& layout, std::size_t from, std::size_t to, double ratio);

}  // namespace trevalin
