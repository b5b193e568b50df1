// The built-in data and time blocks (plots, monitors, histograms, random seed, tick, wait)
// and the list-literal statements of the free-mode palette. Built on first read and shared
// read-only; copy a table before adding to it.
#pragma once

#include <vector>

#include "app/models/models.h"

namespace trevalin {

// 7 statements of category "salida" or "variables", in palette order.
const std::vector<BlockDefPtr>& dataBlocks();
// 2 statements of category "variables": a list display and a two-level index assignment.
const std::vector<BlockDefPtr>& listLiteralBlocks();

}  // namespace trevalin
