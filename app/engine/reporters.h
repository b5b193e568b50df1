// The reporter strips of the workspace: value blocks that sit in another block's hole
// (list access and comprehensions, text methods, built-in functions and input queries,
// arithmetic, comparisons and logic). Built on first read and shared read-only.
#pragma once

#include <vector>

#include "app/models/models.h"

namespace trevalin {

// 3 reporters of category "reportero": indexing and the two comprehensions.
const std::vector<BlockDefPtr>& listBlocks();
// 1 reporter of category "reportero": upper, lower or strip of a text.
const std::vector<BlockDefPtr>& textBlocks();
// 11 reporters of category "reportero": functions, randomness, sliders, keys and pointer.
const std::vector<BlockDefPtr>& valueBlocks();
// 1 reporter of category "operador": the arithmetic operators.
const std::vector<BlockDefPtr>& operatorBlocks();
// 4 reporters of category "booleano": comparisons, and/or, not, True, False.
const std::vector<BlockDefPtr>& comparisonBlocks();

}  // namespace trevalin
