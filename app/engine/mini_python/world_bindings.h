// The interpreter's bindings to the world: the statement rows of turtles, patch grids, data,
// time, sound and randomness, and the reporters (Turtle(), random(), slider(...), mouse_x(),
// ...) that the expression compiler tries before user functions.
//
// WorldBindings is the per-run state of those bindings (the world, the limits, the edge modes,
// the step delay, the random generator, the program's tick counter). What it needs from the
// interpreter that runs it comes through two small interfaces: WorldHost (notifications and
// waits, for the whole run) and WorldStatement (the holes of the statement being run). So the
// whole family is testable without the executor. The statement rows (world_rows.cpp) are a
// table of templates and functions, which the executor registers like its own families.
//
// Every failure is a PyRuntimeError with the learner's Spanish message. A failing statement
// changes nothing before its checks pass, except where the messages say so (a circle or a
// fill body that fails part-way keeps what it drew).
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/engine/mini_python/random_source.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/run_world.h"

namespace trevalin::mini_python {

// What the world bindings need from the running interpreter.
class WorldHost {
 public:
  virtual ~WorldHost() = default;
  // Each counts one visible change and tells the screen.
  virtual void _fireTurtleChanged() = 0;
  virtual void _fireDataChanged() = 0;
  // A timed wait of the run (wait(...), the turtle step delay); zero gives way to the screen
  // once. It may end early when the run is cancelled.
  virtual void waitFor(std::chrono::microseconds duration) = 0;
  // Plays a note through `onPlayNote` and waits until it completes; does nothing more when
  // the run has no note handler.
  virtual void playNote(double frequencyHz, double seconds) = 0;
};

// The statement being run, as the executor hands it to the family.
class WorldStatement {
 public:
  virtual ~WorldStatement() = default;
  // The rendered text of hole k, unchanged (variable names, the method name of the general
  // templates).
  virtual std::u16string holeText(std::size_t k) = 0;
  // `_eval` of hole k.
  virtual Value evalHole(std::size_t k) = 0;
  // `_lookup` and `_assign` of the variable that hole k names.
  virtual Value lookupHole(std::size_t k) = 0;
  virtual void assignHole(std::size_t k, const Value& value) = 0;
  // Runs the block's children (`_execList`), for "{0}.fill():"; false when they ended with
  // a break, continue or return on its way out (which, like a failure, leaves the fill open).
  virtual bool runBody() = 0;
  // The list statement "{0}.append({1})", "{0}.remove({1})", "{0}.sort()" or "{0}.reverse()"
  // of the list named by hole 0, with the value of hole `valueHole` (append and remove): the
  // general method templates act exactly like those rows.
  virtual void runListMethod(std::u16string_view method, std::size_t valueHole) = 0;
};

class WorldBindings;

// One statement row of the family: a block template and the function that runs it.
using WorldStatementFn = void (*)(WorldBindings& bindings, WorldStatement& statement);
struct WorldStatementRow {
  std::string_view templateText;
  WorldStatementFn run;
};

// Every row of the family, in dispatch order (world_rows.cpp).
std::span<const WorldStatementRow> worldStatementRows() noexcept;
// The row of a block template, or null when the template is not this family's.
const WorldStatementRow* findWorldStatement(std::string_view templateText) noexcept;

struct WorldSettings {
  WorldLimits limits;
  TurtleWorldEdgeMode edgeModeX = TurtleWorldEdgeMode::free;
  TurtleWorldEdgeMode edgeModeY = TurtleWorldEdgeMode::free;
  // The wait after every turtle move or turn; zero for none.
  std::chrono::microseconds stepDelay{0};
};

class WorldBindings {
 public:
  // `host` must outlive the bindings.
  WorldBindings(RunWorldPtr world, WorldSettings settings, WorldHost& host);

  RunWorld& world() noexcept { return *world_; }
  const RunWorldPtr& worldPtr() const noexcept { return world_; }
  const WorldSettings& settings() const noexcept { return settings_; }

  // At the start of every run: the program's tick counter starts at 0.
  void startRun() noexcept { ticks_ = 0; }
  std::int64_t ticks() const noexcept { return ticks_; }

  // The reporter's value, or nothing (Value()) when `name` is none.
  Value _turtleReporter(const std::u16string& name, std::span<const Value> args);
  static bool isReporter(std::u16string_view name) noexcept;

  // A new turtle, and a new grid (mode nothing for the default, wrap).
  Value _createTurtle();
  Value _createPatches(const Value& rows, const Value& cols, const Value& mode);

  Value _randintValue(const Value& a, const Value& b);
  Value _gaussValue(const Value& mean, const Value& deviation);
  Value slider(std::span<const Value> args);

  RandomSource& rng() noexcept { return rng_; }

  // --- What the statement rows use ---

  WorldHost& host() noexcept { return host_; }
  // "tick()": the program's own counter, read by ticks().
  void countTick() noexcept { ++ticks_; }
  // The turtle and the grid of the variable that hole 0 names.
  TurtleState& _turtleOf(WorldStatement& statement);
  PatchGrid& _patchesOf(WorldStatement& statement);
  // Adds what the turtle's record count moved since `before` and refuses a run that passed
  // the drawing limit.
  void countRecords(const TurtleState& turtle, std::size_t before);
  // countRecords, then tells the screen the turtle changed.
  void showDrawing(const TurtleState& turtle, std::size_t before) {
    countRecords(turtle, before);
    host_._fireTurtleChanged();
  }
  // The step delay, when there is one.
  void _turtleStep() {
    if (settings_.stepDelay.count() > 0) host_.waitFor(settings_.stepDelay);
  }

 private:
  RunWorldPtr world_;
  WorldSettings settings_;
  WorldHost& host_;
  RandomSource rng_;
  std::int64_t ticks_ = 0;
};

}  // namespace trevalin::mini_python
