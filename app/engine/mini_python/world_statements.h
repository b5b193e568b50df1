// The world family of the statement dispatch: the rows of world_bindings.h as StatementRows
// of the executor, the world's reporter function, and the attachment that gives a MiniPython
// its world for as long as it lives.
//
// A run reaches its WorldBindings through worldBindingsOf(run). Until the interpreter owns
// its bindings itself, a WorldAttachment registers them for the interpreter it is made for
// and unregisters them when it dies; a run without an attachment fails at its first world
// statement ("Error inesperado"), while its reporters are simply none.
#pragma once

#include <memory>
#include <span>

#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/statements.h"
#include "app/engine/mini_python/world_bindings.h"

namespace trevalin::mini_python {

// Gives `run` its world: limits, edge modes and step delay come from the run's options.
// Must be made before the run starts and outlive it; not copyable.
class WorldAttachment final : public WorldHost {
 public:
  WorldAttachment(MiniPython& run, RunWorldPtr world);
  ~WorldAttachment() override;
  WorldAttachment(const WorldAttachment&) = delete;
  WorldAttachment& operator=(const WorldAttachment&) = delete;

  WorldBindings& bindings() noexcept { return bindings_; }

  void fireTurtleChanged() override;
  void fireDataChanged() override;
  void waitFor(std::chrono::microseconds duration) override;
  void playNote(double frequencyHz, double seconds) override;

 private:
  MiniPython& run_;
  WorldBindings bindings_;
};

// The bindings of a run, or null when it has none.
WorldBindings* worldBindingsOf(MiniPython& run) noexcept;

// The settings of the world bindings from an interpreter's options.
WorldSettings worldSettingsOf(const MiniPythonOptions& options);

// The family as the dispatch registers it, and the reporters (Turtle(), random(), ...).
std::span<const StatementRow> worldDispatchRows();
Value worldReporters(MiniPython& run, const std::u16string& name, std::span<const Value> args);

}  // namespace trevalin::mini_python
