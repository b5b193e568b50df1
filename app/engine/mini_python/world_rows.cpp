// The statement rows of the world family: turtles, patch grids, data, time and sound, each a
// function of its own, listed in dispatch order in kWorldStatementRows at the end.
//
// The turtle and grid commands take the hole of their argument as a parameter: the
// dedicated templates ("{0}.forward({1})") pass hole 1, the general ones ("{0}.{1}({2})")
// hole 2, after finding the command by the method name in hole 1.
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_bindings.h"
#include "app/engine/mini_python/world_messages.h"
#include "app/engine/mini_python/world_values.h"

namespace trevalin::mini_python {

namespace {

// Throws a PyRuntimeError whose text is the pattern filled with args, and never returns, so
// callers can write `if (bad) fail(...)` with no else and no return after it.
[[noreturn]] void fail(std::u16string_view pattern,
                       std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

// A number that positions, turns or sizes a turtle: NaN and the infinities are refused, as a
// turtle at a position that is no number can never be drawn or found again.
double finiteArg(const Value& value, std::u16string_view label) {
  // The conversion comes first, so only an actual number reaches the finiteness test, and NaN or
  // an infinity is reported with its formatted value next to the command's label.
  const double number = _asDouble(value, label);
  if (!std::isfinite(number)) fail(messages::kNeedsFiniteNumber, {label, formatReal(number)});
  return number;
}

// A move whose end would lie beyond the largest real (only a free axis lets a turtle travel
// that far) is refused before the turtle moves.
void requireFiniteEnd(const TurtleState& turtle, double distance, std::u16string_view label) {
  // Heading is in degrees with 0 along +y: x moves by sin and y by cos. For example, heading 90
  // and distance 10 add 10 to x and about 0 to y. The end is computed from the raw position,
  // before any edge mode applies.
  const double radians = turtle.heading() * std::numbers::pi / 180.0;
  const double x = turtle.position().x + std::sin(radians) * distance;
  const double y = turtle.position().y + std::cos(radians) * distance;
  if (!std::isfinite(x) || !std::isfinite(y)) fail(messages::kTurtleTooFar, {label});
}

// Seconds as whole microseconds, rounded; nothing when they do not fit (or are no number).
std::optional<std::chrono::microseconds> microsecondsOf(double seconds) {
  // Rounded to the nearest microsecond: 1.5 s gives 1500000, and 0.0000004 s gives 0. Negative
  // values and NaN fail the range test below, because every comparison with NaN is false.
  const double micros = std::round(seconds * 1e6);
  // 2^63 itself is not representable as int64; everything below it is.
  if (!(micros >= 0.0 && micros < 9223372036854775808.0)) return std::nullopt;
  // The range test above keeps the cast inside int64.
  return std::chrono::microseconds(static_cast<std::int64_t>(micros));
}

// ---- Turtle and grid commands -------------------------------------------------------------

using Command = void (*)(WorldBindings& world, WorldStatement& statement, std::size_t arg);

// The turtle is fetched before the argument is evaluated, but nothing changes until both checks
// have passed. A refused distance or end therefore leaves the turtle and its records as they were.
// `before` marks the first record this move adds, so showDrawing shows only the new ones.
void move(WorldBindings& world, WorldStatement& statement, std::size_t arg, bool ahead,
          std::u16string_view label) {
  TurtleState& turtle = world._turtleOf(statement);
  const std::size_t before = turtle.recordCount();
  const double distance = finiteArg(statement.evalHole(arg), label);
  // backward is a forward move by the negated distance: backward(5) moves by along = -5.
  const double along = ahead ? distance : -distance;
  // Tested before moveEdged, so a refused move draws nothing.
  requireFiniteEnd(turtle, along, label);
  turtle.moveEdged(world.settings().edgeModeX, world.settings().edgeModeY, along);
  world.showDrawing(turtle, before);
  // Only movement commands (move, turn, circle, goto) end with the step delay; redraw-style
  // commands show their change without it.
  world._turtleStep();
}

// Positive degrees go to turn unchanged when clockwise and negated otherwise: right(30) turns by
// 30, left(30) by -30.
void turn(WorldBindings& world, WorldStatement& statement, std::size_t arg, bool clockwise,
          std::u16string_view label) {
  TurtleState& turtle = world._turtleOf(statement);
  const std::size_t before = turtle.recordCount();
  const double degrees = finiteArg(statement.evalHole(arg), label);
  turtle.turn(clockwise ? degrees : -degrees);
  world.showDrawing(turtle, before);
  world._turtleStep();
}

// These four wrappers fix the direction and the label that appears in error messages; the same
// function serves both the dedicated and the general template.
void forward(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  move(w, s, arg, true, u".forward(...)");
}
void backward(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  move(w, s, arg, false, u".backward(...)");
}
void right(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  turn(w, s, arg, true, u".right(...)");
}
void left(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  turn(w, s, arg, false, u".left(...)");
}

// The pen moves no picture: nothing to show.
void penup(WorldBindings& w, WorldStatement& s, std::size_t) { w._turtleOf(s).setPenDown(false); }
void pendown(WorldBindings& w, WorldStatement& s, std::size_t) { w._turtleOf(s).setPenDown(true); }

// A command that changes how the turtle looks or what it has drawn, shown at once.
template <typename Change>
void redraw(WorldBindings& world, WorldStatement& statement, Change&& change) {
  // The record count is read before the change, so showDrawing gets exactly the records the change
  // appended, or none. Unlike move and turn, there is no step delay afterwards.
  TurtleState& turtle = world._turtleOf(statement);
  const std::size_t before = turtle.recordCount();
  change(turtle);
  world.showDrawing(turtle, before);
}

void color(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  // The hole is evaluated and converted inside the lambda, after the turtle lookup; a bad colour
  // throws before setColorHex, so the pen keeps its old colour.
  redraw(w, s, [&](TurtleState& t) { t.setColorHex(_turtleColorFrom(s.evalHole(arg))); });
}
void fillcolor(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  redraw(w, s, [&](TurtleState& t) { t.setFillColorHex(_turtleColorFrom(s.evalHole(arg))); });
}
void setheading(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  redraw(w, s, [&](TurtleState& t) {
    // An absolute heading, unlike turn, which adds to the current one; it goes through the same
    // finiteness test.
    t.setHeading(finiteArg(s.evalHole(arg), u".setheading(...)"));
  });
}
void shape(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  redraw(w, s, [&](TurtleState& t) { t.setShape(_turtleShapeFrom(s.evalHole(arg))); });
}
void hideturtle(WorldBindings& w, WorldStatement& s, std::size_t) {
  redraw(w, s, [](TurtleState& t) { t.setVisible(false); });
}
void showturtle(WorldBindings& w, WorldStatement& s, std::size_t) {
  redraw(w, s, [](TurtleState& t) { t.setVisible(true); });
}
void stamp(WorldBindings& w, WorldStatement& s, std::size_t) {
  redraw(w, s, [](TurtleState& t) { t.stamp(); });
}
void clearstamps(WorldBindings& w, WorldStatement& s, std::size_t) {
  redraw(w, s, [](TurtleState& t) { t.clearStamps(); });
}
void dot(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  redraw(w, s, [&](TurtleState& t) { t.dot(finiteArg(s.evalHole(arg), u".dot(...)")); });
}
void write(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  redraw(w, s, [&](TurtleState& t) {
    // Any value can be written; it is stored as its print text.
    std::u16string text = pyStringify(s.evalHole(arg));
    // The writings budget is charged for the record plus its text before the turtle receives the
    // text; the text is moved into the turtle only after the charge.
    w.world().writings.charge(sizeof(TurtleWriting) + textStoreBytes(text));
    t.write(std::move(text));
  });
}

// pensize and fadetrail test their argument before they look for the turtle.
void pensize(WorldBindings& world, WorldStatement& statement, std::size_t arg) {
  // Order of tests: NaN fails `width > 0` and gets the positive-width message, while +inf passes
  // it and gets the finite-width message with its value. Zero and negatives fail the first test.
  const double width = _asDouble(statement.evalHole(arg), u".pensize(...)");
  if (!(width > 0.0)) fail(messages::kPensizePositive);
  if (!std::isfinite(width)) fail(messages::kPensizeFinite, {formatReal(width)});
  world._turtleOf(statement).setPenWidth(width);
  // The pen width adds no record, so the host is told of the change instead of showDrawing being
  // called.
  world.host()._fireTurtleChanged();
}

void fadetrail(WorldBindings& world, WorldStatement& statement, std::size_t arg) {
  const Value n = statement.evalHole(arg);
  // Only an int is accepted, so 3.0 is refused; 0 and negatives are refused next.
  if (!n.isInt()) fail(messages::kFadetrailNeedsInt);
  if (n.asInt() < 1) fail(messages::kFadetrailPositive);
  TurtleState& turtle = world._turtleOf(statement);
  const std::size_t before = turtle.recordCount();
  turtle.fadeTrail(n.asInt());
  world.showDrawing(turtle, before);
}

// 36 moves and turns, each shown and followed by the step delay.
void circle(WorldBindings& world, WorldStatement& statement, std::size_t arg) {
  TurtleState& turtle = world._turtleOf(statement);
  const double radius = finiteArg(statement.evalHole(arg), u".circle(...)");
  constexpr int kSides = 36;
  const double step = std::abs(radius) * 2.0 * std::numbers::pi / kSides;
  // 36 turns of 10 degrees make 360. A positive radius turns by -10 (the sign left uses) and a
  // negative radius by +10 (the sign right uses).
  const double angle = std::signbit(radius) ? 10.0 : -10.0;
  for (int i = 0; i < kSides; ++i) {
    // Each side is checked just before it is drawn, so a circle refused partway keeps the sides it
    // has already drawn and shown.
    requireFiniteEnd(turtle, step, u".circle(...)");
    // Each side is shown on its own and followed by the step delay, so the circle appears to be
    // drawn as it goes.
    const std::size_t before = turtle.recordCount();
    turtle.moveEdged(world.settings().edgeModeX, world.settings().edgeModeY, step);
    turtle.turn(angle);
    world.showDrawing(turtle, before);
    world._turtleStep();
  }
}

// The grid is fetched first, then the rate. The rate must lie in [0, 1], both ends included, and
// NaN fails the test. The flag chooses between spreading colours and spreading values, each with
// its own label and message.
void diffuseBy(WorldBindings& world, WorldStatement& statement, std::size_t arg, bool colours) {
  PatchGrid& grid = world._patchesOf(statement);
  const std::u16string_view label = colours ? u".diffuse(...)" : u".diffusevalue(...)";
  const double rate = _asDouble(statement.evalHole(arg), label);
  if (!(rate >= 0.0 && rate <= 1.0)) {
    fail(colours ? messages::kDiffuseRate : messages::kDiffuseValueRate);
  }
  if (colours) {
    grid.diffuse(rate);
  } else {
    grid.diffuseValue(rate);
  }
  // Diffusion changes cells, not turtle records, so the host is told directly.
  world.host()._fireTurtleChanged();
}
void diffuse(WorldBindings& w, WorldStatement& s, std::size_t arg) { diffuseBy(w, s, arg, true); }
void diffusevalue(WorldBindings& w, WorldStatement& s, std::size_t arg) {
  diffuseBy(w, s, arg, false);
}

// The commands the general templates accept, by method name.
struct NamedCommand {
  // Compared exactly with the text of hole 1.
  std::u16string_view name;
  // Called with the hole index of the argument the general template holds.
  Command run;
};
// Every name here also has a dedicated row below; these entries serve the `{0}.{1}({2})` template,
// where the argument is hole 2.
constexpr NamedCommand kCommandsWithArg[] = {
    {u"forward", forward},     {u"backward", backward},   {u"right", right},
    {u"left", left},           {u"color", color},         {u"fillcolor", fillcolor},
    {u"pensize", pensize},     {u"setheading", setheading}, {u"fadetrail", fadetrail},
    {u"shape", shape},         {u"dot", dot},             {u"write", write},
    {u"circle", circle},       {u"diffuse", diffuse},     {u"diffusevalue", diffusevalue},
};
// Commands with no argument; they ignore the hole index they receive.
constexpr NamedCommand kCommandsNoArg[] = {
    {u"penup", penup},           {u"pendown", pendown},   {u"hideturtle", hideturtle},
    {u"showturtle", showturtle}, {u"stamp", stamp},       {u"clearstamps", clearstamps},
};

// "{0}.forward({1})" and the other dedicated templates: the argument is hole 1.
template <Command command>
void dedicated(WorldBindings& world, WorldStatement& statement) {
  // Fixed at compile time, so each dedicated row is a plain function with the WorldStatementRow
  // signature.
  command(world, statement, 1);
}

// The general templates: the command named by hole 1, with its argument in hole `arg`, or
// one of the two list statements the template also stands for.
void general(WorldBindings& world, WorldStatement& statement,
             std::span<const NamedCommand> commands, std::size_t arg,
             std::u16string_view listMethod, std::u16string_view otherListMethod) {
  // The method name is taken as text from hole 1, not evaluated.
  const std::u16string name = statement.holeText(1);
  for (const NamedCommand& command : commands) {
    // The first matching name runs; `return` passes on the void result and skips the list and
    // unknown-method cases.
    if (command.name == name) return command.run(world, statement, arg);
  }
  // Names that are not world commands but list methods are handed on with the same hole index: 2
  // for append and remove, 0 for sort and reverse.
  if (name == listMethod || name == otherListMethod) return statement.runListMethod(name, arg);
  // Any other name is an error that names the method.
  fail(messages::kUnknownMethod, {name});
}

// "{0}.{1}({2})" and "{0}.{1}()".
void methodWithArg(WorldBindings& world, WorldStatement& statement) {
  // With an argument, `append` and `remove` are the list methods this template also covers.
  general(world, statement, kCommandsWithArg, 2, u"append", u"remove");
}
void methodNoArg(WorldBindings& world, WorldStatement& statement) {
  // Without an argument, `sort` and `reverse` are the list methods.
  general(world, statement, kCommandsNoArg, 0, u"sort", u"reverse");
}

// ---- Other turtle statements ----------------------------------------------------------------

void gotoXY(WorldBindings& world, WorldStatement& statement) {
  // Both coordinates pass the finiteness test before anything changes. A finite target is given
  // directly, so the move-end test used by move and circle is not needed.
  TurtleState& turtle = world._turtleOf(statement);
  const double x = finiteArg(statement.evalHole(1), u".goto(...)");
  const double y = finiteArg(statement.evalHole(2), u".goto(...)");
  const std::size_t before = turtle.recordCount();
  turtle.gotoEdged(world.settings().edgeModeX, world.settings().edgeModeY, x, y);
  world.showDrawing(turtle, before);
  world._turtleStep();
}

// The other turtle is evaluated and type-checked before this statement's turtle is looked up;
// bounce receives the other turtle's state.
void bounce(WorldBindings& world, WorldStatement& statement) {
  const Value other = statement.evalHole(1);
  if (!other.isTurtle()) fail(messages::kBounceNeedsTurtle);
  // No records are shown here; the host is notified of the change.
  world._turtleOf(statement).bounce(*other.asTurtle().state);
  world.host()._fireTurtleChanged();
}

// Opens a fill, runs the indented body, then closes the fill over whatever the body drew. The
// records from beginFill go to countRecords rather than showDrawing.
void fill(WorldBindings& world, WorldStatement& statement) {
  TurtleState& turtle = world._turtleOf(statement);
  std::size_t before = turtle.recordCount();
  turtle.beginFill();
  world.countRecords(turtle, before);
  // A body that fails, or leaves with break, continue or return, keeps the fill open.
  if (!statement.runBody()) return;
  // Read again because the body may have added records since the fill began; only the records from
  // endFill are shown.
  before = turtle.recordCount();
  turtle.endFill();
  world.showDrawing(turtle, before);
}

void newTurtle(WorldBindings& world, WorldStatement& statement) {
  // A new turtle is bound to the variable in hole 0.
  statement.assignHole(0, world._createTurtle());
}

void newPatches(WorldBindings& world, WorldStatement& statement) {
  const Value rows = statement.evalHole(1);
  const Value cols = statement.evalHole(2);
  // An empty Value stands in for the mode the three-argument form gives.
  statement.assignHole(0, world._createPatches(rows, cols, Value()));
}

void newPatchesMode(WorldBindings& world, WorldStatement& statement) {
  const Value rows = statement.evalHole(1);
  const Value cols = statement.evalHole(2);
  const Value mode = statement.evalHole(3);
  statement.assignHole(0, world._createPatches(rows, cols, mode));
}

// ---- Patch statements -----------------------------------------------------------------------

// Row and column of a patch statement (holes 1 and 2), with its own messages.
struct CellArgs {
  // Already checked against the grid by cellOf.
  int row;
  int col;
};
// Both indices must be ints, or the caller's own message is raised; then the cell must lie in the
// grid. The range message lists row, column, the grid's rows and columns, and the method.
CellArgs cellOf(const PatchGrid& grid, WorldStatement& statement, std::u16string_view method,
                std::u16string_view typeMessage) {
  const Value row = statement.evalHole(1);
  const Value col = statement.evalHole(2);
  if (!row.isInt() || !col.isInt()) fail(typeMessage);
  if (!grid.inBounds(row.asInt(), col.asInt())) {
    fail(messages::kCellOutOfRange, {intToText(row.asInt()), intToText(col.asInt()),
                                     intToText(grid.rows()), intToText(grid.cols()), method});
  }
  return CellArgs{static_cast<int>(row.asInt()), static_cast<int>(col.asInt())};
}

void setvalue(WorldBindings& world, WorldStatement& statement) {
  PatchGrid& grid = world._patchesOf(statement);
  const CellArgs at = cellOf(grid, statement, u"setvalue", messages::kSetvalueNeedsInts);
  // The value is converted only after the cell checks, so a bad cell is reported before a bad
  // value.
  grid.setValue(at.row, at.col, _asDouble(statement.evalHole(3), u".setvalue(...)"));
  world.host()._fireTurtleChanged();
}

void setattr(WorldBindings& world, WorldStatement& statement) {
  PatchGrid& grid = world._patchesOf(statement);
  const CellArgs at = cellOf(grid, statement, u"setattr", messages::kSetattrNeedsInts);
  const Value key = statement.evalHole(3);
  // The key must be text; the value in hole 4 may be any value.
  if (!key.isText()) fail(messages::kSetattrKeyNotText);
  grid.setAttr(at.row, at.col, key.asText(), statement.evalHole(4));
  world.host()._fireTurtleChanged();
}

// A sealed patch looks the same: nothing to show.
void setsealed(WorldBindings& world, WorldStatement& statement) {
  PatchGrid& grid = world._patchesOf(statement);
  const CellArgs at = cellOf(grid, statement, u"setsealed", messages::kSetsealedNeedsInts);
  const Value flag = statement.evalHole(3);
  // Only a bool is accepted.
  if (!flag.isBool()) fail(messages::kSetsealedNeedsBool);
  grid.setSealed(at.row, at.col, flag.asBool());
}

void legend(WorldBindings& world, WorldStatement& statement) {
  PatchGrid& grid = world._patchesOf(statement);
  // Any value serves as the legend text, through its print text.
  const std::u16string text = pyStringify(statement.evalHole(1));
  const double min = _asDouble(statement.evalHole(2), u".legend(...)");
  const double max = _asDouble(statement.evalHole(3), u".legend(...)");
  // min must be strictly below max: (5, 5) is refused, and so is NaN at either end.
  if (!(min < max)) fail(messages::kLegendRange);
  grid.setLegend(PatchLegend{text, min, max});
  world.host()._fireTurtleChanged();
}

// ---- Data statements --------------------------------------------------------------------------

// Series, histogram and monitor names: the print text of hole 0, so any value names them.
std::u16string dataName(WorldStatement& statement) { return pyStringify(statement.evalHole(0)); }

void plot(WorldBindings& world, WorldStatement& statement) {
  // Each data statement names its target the same way, before evaluating its other holes.
  const std::u16string name = dataName(statement);
  const Value value = statement.evalHole(1);
  if (!value.isNumber()) fail(messages::kPlotNeedsNumber, {_typeName(value)});
  auto& all = world.world().plotSeries;
  // The series limit applies only to a new name; an existing series can always take points until
  // it is full.
  if (!all.contains(name) && all.size() >= WorldLimits::kMaxPlotSeries) {
    fail(messages::kTooManyPlotSeries);
  }
  // A new name gets an empty series here.
  std::vector<double>& series = all[name];
  const std::int64_t maxPoints = world.settings().limits.maxPlotPoints;
  // A series holding maxPoints points refuses any more; earlier points are kept.
  if (static_cast<std::int64_t>(series.size()) >= maxPoints) {
    fail(messages::kPlotSeriesFull, {name, intToText(maxPoints)});
  }
  // Stored as a double, whatever number type was given.
  series.push_back(value.asDouble());
  world.host()._fireDataChanged();
}

void plotXY(WorldBindings& world, WorldStatement& statement) {
  const std::u16string name = dataName(statement);
  const Value x = statement.evalHole(1);
  const Value y = statement.evalHole(2);
  if (!x.isNumber() || !y.isNumber()) fail(messages::kPlotXYNeedsNumbers);
  auto& all = world.world().plotXY;
  // Same rules as plot: the limit counts new names only, and a full series refuses further points.
  if (!all.contains(name) && all.size() >= WorldLimits::kMaxPlotXYSeries) {
    fail(messages::kTooManyPlotXYSeries);
  }
  std::vector<XYPoint>& series = all[name];
  const std::int64_t maxPoints = world.settings().limits.maxPlotPoints;
  if (static_cast<std::int64_t>(series.size()) >= maxPoints) {
    fail(messages::kPlotXYSeriesFull, {name, intToText(maxPoints)});
  }
  series.push_back(XYPoint{x.asDouble(), y.asDouble()});
  world.host()._fireDataChanged();
}

void histogram(WorldBindings& world, WorldStatement& statement) {
  const std::u16string name = dataName(statement);
  const Value list = statement.evalHole(1);
  // The length limit is checked before the items are converted. Conversion is finished before the
  // store, so a non-number item leaves any earlier histogram of this name untouched.
  if (!list.isList()) fail(messages::kHistogramNeedsList, {_typeName(list)});
  const ValueVector& items = list.asList().items;
  const std::int64_t maxValues = world.settings().limits.maxHistogramValues;
  if (static_cast<std::int64_t>(items.size()) > maxValues) {
    fail(messages::kHistogramTooLong, {countText(items.size()), intToText(maxValues)});
  }
  std::vector<double> values;
  values.reserve(items.size());
  for (const Value& item : items) {
    if (!item.isNumber()) fail(messages::kHistogramNeedsNumbers);
    values.push_back(item.asDouble());
  }
  auto& all = world.world().histograms;
  // Checked after conversion; existing names always pass.
  if (!all.contains(name) && all.size() >= WorldLimits::kMaxHistograms) {
    fail(messages::kTooManyHistograms);
  }
  // Replaces the whole histogram of this name, unlike plot, which appends.
  all.set(name, std::move(values));
  world.host()._fireDataChanged();
}

void monitor(WorldBindings& world, WorldStatement& statement) {
  const std::u16string name = dataName(statement);
  // A monitor holds any value unchanged; setting it again replaces the old one.
  Value value = statement.evalHole(1);
  auto& all = world.world().monitors;
  if (!all.contains(name) && all.size() >= WorldLimits::kMaxMonitors) {
    fail(messages::kTooManyMonitors);
  }
  all.set(name, std::move(value));
  world.host()._fireDataChanged();
}

// ---- Time, sound and randomness ---------------------------------------------------------------

void randomSeed(WorldBindings& world, WorldStatement& statement) {
  const Value seed = statement.evalHole(0);
  if (!seed.isInt()) fail(messages::kRandomSeedNeedsInt);
  // The generator is replaced by a new one seeded with this int.
  world.rng() = RandomSource(seed.asInt());
}

void tick(WorldBindings& world, WorldStatement&) { world.countTick(); }

void wait(WorldBindings& world, WorldStatement& statement) {
  const double seconds = _asDouble(statement.evalHole(0), u"wait(...)");
  // Zero is allowed; negatives and NaN fail this test. Values too large for microsecondsOf are
  // refused next.
  if (!(seconds >= 0.0)) fail(messages::kWaitNegative);
  const auto duration = microsecondsOf(seconds);
  if (!duration) fail(messages::kWaitTooLong, {formatReal(seconds)});
  world.host().waitFor(*duration);
}

void playNote(WorldBindings& world, WorldStatement& statement) {
  const Value note = statement.evalHole(0);
  if (!note.isText()) fail(messages::kNoteNeedsText, {_typeName(note)});
  const double seconds = _asDouble(statement.evalHole(1), u"play_note(...)");
  // Unlike wait, a zero duration is refused.
  if (!(seconds > 0.0)) fail(messages::kNoteDurationPositive);
  // Used only as a range test; the host receives the duration in seconds as a double.
  if (!microsecondsOf(seconds)) fail(messages::kNoteTooLong, {formatReal(seconds)});
  world.host().playNote(_noteFrequencyHz(note.asText()), seconds);
}

// findWorldStatement returns the first row with matching text. A row's place here is also its
// index in dispatchRows, which runWorldRow uses to find its function, so the two lists must keep
// the same order.
constexpr WorldStatementRow kWorldStatementRows[] = {
    {"random_seed({0})", randomSeed},
    {"tick()", tick},
    {"wait({0})", wait},
    {"play_note({0}, {1})", playNote},
    {"plot({0}, {1})", plot},
    {"monitor({0}, {1})", monitor},
    {"plot_xy({0}, {1}, {2})", plotXY},
    {"histogram({0}, {1})", histogram},
    {"{0} = Turtle()", newTurtle},
    {"{0} = Patches({1}, {2})", newPatches},
    {"{0} = Patches({1}, {2}, {3})", newPatchesMode},
    {"{0}.{1}({2})", methodWithArg},
    {"{0}.{1}()", methodNoArg},
    {"{0}.forward({1})", dedicated<forward>},
    {"{0}.backward({1})", dedicated<backward>},
    {"{0}.right({1})", dedicated<right>},
    {"{0}.left({1})", dedicated<left>},
    {"{0}.penup()", dedicated<penup>},
    {"{0}.pendown()", dedicated<pendown>},
    {"{0}.color({1})", dedicated<color>},
    {"{0}.fillcolor({1})", dedicated<fillcolor>},
    {"{0}.pensize({1})", dedicated<pensize>},
    {"{0}.setheading({1})", dedicated<setheading>},
    {"{0}.fadetrail({1})", dedicated<fadetrail>},
    {"{0}.shape({1})", dedicated<shape>},
    {"{0}.hideturtle()", dedicated<hideturtle>},
    {"{0}.showturtle()", dedicated<showturtle>},
    {"{0}.stamp()", dedicated<stamp>},
    {"{0}.clearstamps()", dedicated<clearstamps>},
    {"{0}.dot({1})", dedicated<dot>},
    {"{0}.write({1})", dedicated<write>},
    {"{0}.circle({1})", dedicated<circle>},
    {"{0}.diffuse({1})", dedicated<diffuse>},
    {"{0}.diffusevalue({1})", dedicated<diffusevalue>},
    {"{0}.goto({1}, {2})", gotoXY},
    {"{0}.bounce({1})", bounce},
    {"{0}.fill():", fill},
    {"{0}.setvalue({1}, {2}, {3})", setvalue},
    {"{0}.setattr({1}, {2}, {3}, {4})", setattr},
    {"{0}.setsealed({1}, {2}, {3})", setsealed},
    {"{0}.legend({1}, {2}, {3})", legend},
};

}  // namespace

// The table in dispatch order.
std::span<const WorldStatementRow> worldStatementRows() noexcept { return kWorldStatementRows; }

// Exact text match by linear search; nullptr when no row has that template.
const WorldStatementRow* findWorldStatement(std::string_view templateText) noexcept {
  for (const WorldStatementRow& row : kWorldStatementRows) {
    if (row.templateText == templateText) return &row;
  }
  return nullptr;
}

}  // namespace trevalin::mini_python
