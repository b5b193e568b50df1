// Every statement form the interpreter recognises, as block kinds, so that a program given
// as solution lines can be built without a challenge's palette. The interpreter matches a
// statement by its template text only; this list follows its dispatch order.
#pragma once

#include <string_view>
#include <vector>

#include "app/models/models.h"

namespace trevalin::run_tool {

struct StatementTemplate {
  std::string_view templateText;
  std::string_view category;
};

// The 79 statement templates, in the interpreter's dispatch order.
const std::vector<StatementTemplate>& statementTemplates();

// One block per statement template: one empty hole per {n}, a container when the template
// ends with ":". Built on first read and shared.
const std::vector<BlockDefPtr>& statementBlocks();

// Every built-in table of the catalogue, then statementBlocks(): the palette that solution
// lines are built with.
const std::vector<BlockDefPtr>& fullPalette();

}  // namespace trevalin::run_tool
