// What a PyFunction made by a def block runs: the def block's own child list (live, not a
// copy: blocks the learner adds to the body while the program runs are part of later calls).
#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/scopes.h"
#include "app/engine/mini_python/statements.h"

namespace trevalin::mini_python {

struct FunctionBody {
  BlockListPtr blocks;
  // The parameters as symbols of the run that defined the function (runSerial): a call in
  // that run binds them without looking the names up.
  std::uint64_t runSerial = 0;
  std::vector<SymbolId> paramSymbols;
  // paramSymbols.size(), read by every call.
  std::size_t paramCount = 0;
  // Hints of `blocks` for the run that defined the function (they point into its statement
  // cache); a cache of the run, not part of the value.
  mutable StatementHints hints;
};

}  // namespace trevalin::mini_python
