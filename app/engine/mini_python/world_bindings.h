// The interpreter's bindings to the world: the statement rows of turtles, patch grids, data,
// time, sound and randomness, and the reporters (Turtle(), random(), slider(...), mouse_x(),
// ...) that the expression compiler tries before user functions.
//
// WorldBindings is the per-run state of those bindings (the world, the limits, the edge modes,
// the step delay, the random generator, the program's tick counter). What it needs from the
// interpreter that runs it comes through two small interfaces: WorldHost (notifications and
// waits, for the whole run) and WorldStatement (the holes of the statement being run). So the
// whole family is testable without the executor, and the executor adds it with one row
// lookup (findWorldStatement) and one call (execute).
//
// Every failure is a PyRuntimeError with the learner's Spanish message. A failing statement
// changes nothing before its checks pass, except where the messages say so (a circle or a
// fill body that fails part-way keeps what it drew).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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
  // `_fireTurtleChanged` / `_fireDataChanged`: count one visible change and tell the screen.
  virtual void fireTurtleChanged() = 0;
  virtual void fireDataChanged() = 0;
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

// The statement rows of this family, in dispatch order.
enum class WorldRow : std::uint8_t {
  randomSeed,    // random_seed({0})
  tick,          // tick()
  wait,          // wait({0})
  playNote,      // play_note({0}, {1})
  plot,          // plot({0}, {1})
  monitor,       // monitor({0}, {1})
  plotXY,        // plot_xy({0}, {1}, {2})
  histogram,     // histogram({0}, {1})
  newTurtle,     // {0} = Turtle()
  newPatches,    // {0} = Patches({1}, {2})
  newPatchesMode,// {0} = Patches({1}, {2}, {3})
  methodWithArg, // {0}.{1}({2})
  methodNoArg,   // {0}.{1}()
  forward,
  backward,
  right,
  left,
  penup,
  pendown,
  color,
  fillcolor,
  pensize,
  setheading,
  fadetrail,
  shape,
  hideturtle,
  showturtle,
  stamp,
  clearstamps,
  dot,
  write,
  circle,
  diffuse,
  diffusevalue,
  gotoXY,        // {0}.goto({1}, {2})
  bounce,        // {0}.bounce({1})
  fill,          // {0}.fill():
  setvalue,      // {0}.setvalue({1}, {2}, {3})
  setattr,       // {0}.setattr({1}, {2}, {3}, {4})
  setsealed,     // {0}.setsealed({1}, {2}, {3})
  legend,        // {0}.legend({1}, {2}, {3})
};

struct WorldStatementRow {
  std::string_view templateText;
  WorldRow row;
};

inline constexpr WorldStatementRow kWorldStatementRows[] = {
    {"random_seed({0})", WorldRow::randomSeed},
    {"tick()", WorldRow::tick},
    {"wait({0})", WorldRow::wait},
    {"play_note({0}, {1})", WorldRow::playNote},
    {"plot({0}, {1})", WorldRow::plot},
    {"monitor({0}, {1})", WorldRow::monitor},
    {"plot_xy({0}, {1}, {2})", WorldRow::plotXY},
    {"histogram({0}, {1})", WorldRow::histogram},
    {"{0} = Turtle()", WorldRow::newTurtle},
    {"{0} = Patches({1}, {2})", WorldRow::newPatches},
    {"{0} = Patches({1}, {2}, {3})", WorldRow::newPatchesMode},
    {"{0}.{1}({2})", WorldRow::methodWithArg},
    {"{0}.{1}()", WorldRow::methodNoArg},
    {"{0}.forward({1})", WorldRow::forward},
    {"{0}.backward({1})", WorldRow::backward},
    {"{0}.right({1})", WorldRow::right},
    {"{0}.left({1})", WorldRow::left},
    {"{0}.penup()", WorldRow::penup},
    {"{0}.pendown()", WorldRow::pendown},
    {"{0}.color({1})", WorldRow::color},
    {"{0}.fillcolor({1})", WorldRow::fillcolor},
    {"{0}.pensize({1})", WorldRow::pensize},
    {"{0}.setheading({1})", WorldRow::setheading},
    {"{0}.fadetrail({1})", WorldRow::fadetrail},
    {"{0}.shape({1})", WorldRow::shape},
    {"{0}.hideturtle()", WorldRow::hideturtle},
    {"{0}.showturtle()", WorldRow::showturtle},
    {"{0}.stamp()", WorldRow::stamp},
    {"{0}.clearstamps()", WorldRow::clearstamps},
    {"{0}.dot({1})", WorldRow::dot},
    {"{0}.write({1})", WorldRow::write},
    {"{0}.circle({1})", WorldRow::circle},
    {"{0}.diffuse({1})", WorldRow::diffuse},
    {"{0}.diffusevalue({1})", WorldRow::diffusevalue},
    {"{0}.goto({1}, {2})", WorldRow::gotoXY},
    {"{0}.bounce({1})", WorldRow::bounce},
    {"{0}.fill():", WorldRow::fill},
    {"{0}.setvalue({1}, {2}, {3})", WorldRow::setvalue},
    {"{0}.setattr({1}, {2}, {3}, {4})", WorldRow::setattr},
    {"{0}.setsealed({1}, {2}, {3})", WorldRow::setsealed},
    {"{0}.legend({1}, {2}, {3})", WorldRow::legend},
};

// Every row of the family with its template, in dispatch order.
std::span<const WorldStatementRow> worldStatementRows() noexcept;
// The row of a block template, or nothing when the template is not this family's.
std::optional<WorldRow> findWorldStatement(std::string_view templateText) noexcept;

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

  // Runs one statement row of the family.
  void execute(WorldRow row, WorldStatement& statement);

  // `_turtleReporter`: the reporter's value, or nothing (Value()) when `name` is none.
  Value reporter(const std::u16string& name, std::span<const Value> args);
  static bool isReporter(std::u16string_view name) noexcept;

  // `_createTurtle` and `_createPatches` (mode nothing for the default, wrap).
  Value createTurtle();
  Value createPatches(const Value& rows, const Value& cols, const Value& mode);

  Value randintValue(const Value& a, const Value& b);
  Value gaussValue(const Value& mean, const Value& deviation);
  Value slider(std::span<const Value> args);

  RandomSource& rng() noexcept { return rng_; }

 private:
  TurtleState& turtleOf(WorldStatement& statement);
  PatchGrid& patchesOf(WorldStatement& statement);
  void turtleMethod(WorldRow row, WorldStatement& statement, std::size_t argHole);
  void gridMethod(WorldRow row, WorldStatement& statement, std::size_t argHole);
  void generalMethod(WorldStatement& statement, bool withArgument);
  void circle(TurtleState& turtle, double radius);
  void fillStatement(WorldStatement& statement);
  void patchStatement(WorldRow row, WorldStatement& statement);
  void dataStatement(WorldRow row, WorldStatement& statement);
  void timeStatement(WorldRow row, WorldStatement& statement);

  // Adds what the turtle's record count moved since `before` and refuses a run that passed
  // the drawing limit.
  void countRecords(const TurtleState& turtle, std::size_t before);
  // `_turtleStep`: the step delay, when there is one.
  void turtleStep();

  RunWorldPtr world_;
  WorldSettings settings_;
  WorldHost& host_;
  RandomSource rng_;
  std::int64_t ticks_ = 0;
};

}  // namespace trevalin::mini_python
