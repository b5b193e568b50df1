// The built-in turtle and patch-grid blocks: statements for the free-mode palette and the
// reporters of the turtle strip. Templates match the interpreter's statement forms
// character for character. Each table is built on first read and shared read-only; copy it
// before adding to it.
#pragma once

#include <vector>

#include "app/models/models.h"

namespace trevalin {

// 12 statements of category "tortuga" (one container, "{0}.fill():").
const std::vector<BlockDefPtr>& turtleMethodBlocks();
// 5 reporters of category "tortuga": turtle and grid queries.
const std::vector<BlockDefPtr>& turtleMethodReporterBlocks();
// 3 reporters of category "tortuga" that make a turtle or a grid inside an expression.
const std::vector<BlockDefPtr>& turtleReporterBlocks();

}  // namespace trevalin
