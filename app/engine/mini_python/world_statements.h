// The world family of the statement dispatch: the rows of world_rows.cpp as StatementRows
// of the executor, the world's reporter function, and the host through which the bindings a
// MiniPython owns reach back to it. The world itself comes in the run's options; a run
// without one fails at its first world statement ("Error inesperado"), while its reporters
// are simply none.
#pragma once

#include <memory>
#include <span>

#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/statements.h"
#include "app/engine/mini_python/world_bindings.h"

namespace trevalin::mini_python {

// What the world bindings of `run` call back: its notifications, waits and notes.
std::unique_ptr<WorldHost> makeWorldHost(MiniPython& run);

// The settings of the world bindings from an interpreter's options.
WorldSettings worldSettingsOf(const MiniPythonOptions& options);

// The family as the dispatch registers it, and the reporters (Turtle(), random(), ...).
std::span<const StatementRow> worldDispatchRows();
Value worldReporters(MiniPython& run, const std::u16string& name, std::span<const Value> args);

}  // namespace trevalin::mini_python
