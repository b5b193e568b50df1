/*
 * Implements the reporters that expressions call by name, and the per-run work behind them:
 * creating turtles and patch grids, counting drawing records, randint, gauss and slider. A
 * reporter call goes through _turtleReporter. It looks the name up in a fixed table with a linear
 * scan and calls the row's function with the bindings. Each function checks its argument count and
 * types first, failing with a PyRuntimeError built from a world message, so a refused call leaves
 * the world as it was. Creation and slider changes notify the host only after the world holds the
 * new state, so the screen never sees a half-made change.
 */
#include "app/engine/mini_python/world_bindings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_values.h"
#include "app/engine/mini_python/world_messages.h"

namespace trevalin::mini_python {

namespace {

// Fills the pattern's {0}, {1}, ... with `args` and throws. It never returns, so code after a
// failed check may assume the check passed.
[[noreturn]] void fail(std::u16string_view pattern,
                       std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

// The reporter's own name fills {0}, so one message serves every reporter that takes no arguments.
void _requireNoArgs(std::u16string_view name, std::span<const Value> args) {
  if (!args.empty()) fail(messages::kTakesNoArguments, {name});
}

// ---- The reporters, in the order they are tried -------------------------------------------------

using ReporterCall = Value (*)(WorldBindings& world, std::u16string_view name,
                               std::span<const Value> args);

// Each reporter receives the name it was found under, so shared messages can quote it. Reporters
// with a fixed message of their own ignore it.
Value turtleCallReporter(WorldBindings& world, std::u16string_view name, std::span<const Value> args) {
  _requireNoArgs(name, args);
  return world._createTurtle();
}

// With two arguments an empty Value is passed as the mode, and _createPatches reads that as its
// default, wrap. Any count but 2 or 3 fails before indexing, so args[0] and args[1] always exist
// here.
Value patchesReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  if (args.size() != 2 && args.size() != 3) fail(messages::kPatchesArgumentCount);
  return world._createPatches(args[0], args[1], args.size() == 3 ? args[2] : Value());
}

Value randomReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  if (!args.empty()) fail(messages::kRandomTakesNoArguments);
  // The value comes straight from the run's own generator, so a seeded run repeats its sequence of
  // random() values.
  return Value::real(world.rng().nextReal());
}

Value randintReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  if (args.size() != 2) fail(messages::kRandintArgumentCount);
  return world._randintValue(args[0], args[1]);
}

Value gaussReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  if (args.size() != 2) fail(messages::kGaussArgumentCount);
  return world._gaussValue(args[0], args[1]);
}

Value ticksReporter(WorldBindings& world, std::u16string_view name, std::span<const Value> args) {
  _requireNoArgs(name, args);
  return Value::integer(world.ticks());
}

Value turtleSpeedReporter(WorldBindings& world, std::u16string_view name,
                          std::span<const Value> args) {
  _requireNoArgs(name, args);
  // The step delay is stored in microseconds and reported in seconds: a delay of 250000 µs gives
  // 0.25.
  return Value::real(static_cast<double>(world.settings().stepDelay.count()) / 1e6);
}

// The arguments pass through unchecked, because slider does its own count and type checks.
Value sliderReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  return world.slider(args);
}

Value keyPressedReporter(WorldBindings& world, std::u16string_view, std::span<const Value> args) {
  if (args.size() != 1 || !args[0].isText()) fail(messages::kKeyPressedNeedsText);
  // The key name is lowercased before the lookup, so "Derecha" and "derecha" ask about the same
  // key.
  return Value::boolean(world.world().input.isKeyPressed(toLowerCase(args[0].asText())));
}

Value keyJustPressedReporter(WorldBindings& world, std::u16string_view,
                             std::span<const Value> args) {
  if (args.size() != 1 || !args[0].isText()) fail(messages::kKeyJustPressedNeedsText);
  return Value::boolean(world.world().input.takeJustPressed(toLowerCase(args[0].asText())));
}

Value mouseXReporter(WorldBindings& world, std::u16string_view name, std::span<const Value> args) {
  _requireNoArgs(name, args);
  return Value::real(world.world().input.mouseX);
}

Value mouseYReporter(WorldBindings& world, std::u16string_view name, std::span<const Value> args) {
  _requireNoArgs(name, args);
  return Value::real(world.world().input.mouseY);
}

Value mouseDownReporter(WorldBindings& world, std::u16string_view name,
                        std::span<const Value> args) {
  _requireNoArgs(name, args);
  return Value::boolean(world.world().input.mouseDown);
}

Value mouseClickedReporter(WorldBindings& world, std::u16string_view name,
                           std::span<const Value> args) {
  _requireNoArgs(name, args);
  return Value::boolean(world.world().input.takeClicked());
}

struct ReporterRow {
  std::u16string_view name;
  ReporterCall call;
};
// findReporter tries the rows in this order with exact, case-sensitive matches. Every name appears
// once, so the order never changes which row is found.
constexpr ReporterRow kReporters[] = {
    {u"Turtle", turtleCallReporter},
    {u"Patches", patchesReporter},
    {u"random", randomReporter},
    {u"randint", randintReporter},
    {u"gauss", gaussReporter},
    {u"ticks", ticksReporter},
    {u"turtle_speed", turtleSpeedReporter},
    {u"slider", sliderReporter},
    {u"key_pressed", keyPressedReporter},
    {u"key_just_pressed", keyJustPressedReporter},
    {u"mouse_x", mouseXReporter},
    {u"mouse_y", mouseYReporter},
    {u"mouse_down", mouseDownReporter},
    {u"mouse_clicked", mouseClickedReporter},
};

// Scans the fourteen rows and returns null for any name outside the table, including an empty
// name.
const ReporterRow* findReporter(std::u16string_view name) noexcept {
  for (const ReporterRow& row : kReporters) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

WorldBindings::WorldBindings(RunWorldPtr world, WorldSettings settings, WorldHost& host)
    : world_(std::move(world)), settings_(settings), host_(host) {}

bool WorldBindings::isReporter(std::u16string_view name) noexcept {
  return findReporter(name) != nullptr;
}

// An unknown name yields an empty Value rather than an error, leaving the name to the caller's
// other lookups.
Value WorldBindings::_turtleReporter(const std::u16string& name, std::span<const Value> args) {
  const ReporterRow* row = findReporter(name);
  return row != nullptr ? row->call(*this, name, args) : Value();
}

// ---- Creating turtles and grids -------------------------------------------------------------

Value WorldBindings::_createTurtle() {
  // The count is checked before adding. With a limit of 100, the hundredth Turtle() succeeds and
  // the next one fails.
  if (static_cast<std::int64_t>(world_->turtles.size()) >= settings_.limits.maxTurtles) {
    fail(messages::kTooManyTurtles,
         {intToText(settings_.limits.maxTurtles)});
  }
  // The host hears of the turtle only after the world holds it.
  Value turtle = world_->addTurtle(std::make_shared<TurtleState>());
  host_._fireTurtleChanged();
  return turtle;
}

Value WorldBindings::_createPatches(const Value& rows, const Value& cols, const Value& mode) {
  if (!rows.isInt() || !cols.isInt()) {
    fail(messages::kPatchesNeedInts);
  }
  if (rows.asInt() <= 0 || cols.asInt() <= 0) {
    fail(messages::kPatchesNeedPositive);
  }
  // The mode is parsed only after the sizes pass, so a call with bad sizes and a bad mode reports
  // the sizes.
  const PatchEdgeMode edgeMode = mode.isNothing() ? PatchEdgeMode::wrap : _patchEdgeModeFrom(mode);
  std::int64_t cells = 0;
  std::int64_t total = 0;
  // Refuses in four cases: rows × cols overflowing int64, the running total overflowing, the total
  // passing the limit, or a side too large for PatchGrid's int. The limit covers all grids of the
  // world together: with 900 cells already in use and a limit of 1000, Patches(10, 11) fails even
  // though 110 cells alone would fit.
  const bool tooMany = __builtin_mul_overflow(rows.asInt(), cols.asInt(), &cells) ||
                       __builtin_add_overflow(world_->patchCellCount(), cells, &total) ||
                       total > settings_.limits.maxPatchCells ||
                       rows.asInt() > std::numeric_limits<int>::max() ||
                       cols.asInt() > std::numeric_limits<int>::max();
  if (tooMany) {
    fail(messages::kTooManyPatchCells,
         {intToText(rows.asInt()), intToText(cols.asInt()),
          intToText(settings_.limits.maxPatchCells)});
  }
  // The narrowing casts rely on the int range checks above.
  Value grid = world_->addPatchGrid(std::make_shared<PatchGrid>(
      static_cast<int>(rows.asInt()), static_cast<int>(cols.asInt()), edgeMode));
  host_._fireTurtleChanged();
  return grid;
}

// ---- Looking up the world objects of a statement ----------------------------------------------

TurtleState& WorldBindings::_turtleOf(WorldStatement& statement) {
  // Hole 0 names a variable, and its current value must be a turtle. The message quotes the
  // variable's text and the type name of what it holds.
  const Value value = statement.lookupHole(0);
  if (!value.isTurtle()) {
    fail(messages::kNotATurtle,
         {statement.holeText(0), _typeName(value)});
  }
  return *value.asTurtle().state;
}

PatchGrid& WorldBindings::_patchesOf(WorldStatement& statement) {
  const Value value = statement.lookupHole(0);
  if (!value.isPatches()) {
    fail(messages::kNotPatches,
         {statement.holeText(0), _typeName(value)});
  }
  return *value.asPatches().grid;
}

// `before` is the turtle's record count taken before the statement ran. The difference is negative
// when the statement cleared or faded records, and that lowers the world's total.
void WorldBindings::countRecords(const TurtleState& turtle, std::size_t before) {
  const std::int64_t added =
      static_cast<std::int64_t>(turtle.recordCount()) - static_cast<std::int64_t>(before);
  world_->drawingRecords += added;
  // Only a statement that added records fails: clearing or fading makes room again.
  if (added > 0 && world_->drawingRecords > WorldLimits::kMaxDrawingRecords) {
    fail(messages::kTooManyDrawingRecords,
         {intToText(WorldLimits::kMaxDrawingRecords)});
  }
}

// ---- What the reporters compute ------------------------------------------------------------

Value WorldBindings::_randintValue(const Value& a, const Value& b) {
  // Both bounds must be ints, and equal bounds are allowed.
  if (!a.isInt() || !b.isInt()) fail(messages::kRandintNeedsInts);
  if (b.asInt() < a.asInt()) {
    fail(messages::kRandintOrder);
  }
  // In unsigned arithmetic the span b - a + 1 never overflows into a wrong bound: it is exact
  // up to 2^64 - 1 and wraps to 0, which nextBelow reads as the whole 2^64, for the full range.
  const std::uint64_t span =
      static_cast<std::uint64_t>(b.asInt()) - static_cast<std::uint64_t>(a.asInt()) + 1u;
  // The offset is added in unsigned arithmetic and cast back, which maps onto a..b in two's
  // complement. For randint(-3, 2), the span is 6 and offsets 0..5 give -3..2.
  const std::uint64_t offset = rng_.nextBelow(span);
  return Value::integer(static_cast<std::int64_t>(static_cast<std::uint64_t>(a.asInt()) + offset));
}

Value WorldBindings::_gaussValue(const Value& mean, const Value& deviation) {
  if (!mean.isNumber() || !deviation.isNumber()) {
    fail(messages::kGaussNeedsNumbers);
  }
  // Box–Muller transform: u1 must not be 0, because log(0) is minus infinity; u2 may take any
  // value.
  double u1 = rng_.nextReal();
  while (u1 == 0.0) u1 = rng_.nextReal();
  const double u2 = rng_.nextReal();
  // z is a standard normal sample, which is then scaled by the deviation and shifted by the mean.
  // A negative deviation is accepted and only mirrors the samples.
  const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  return Value::real(mean.asDouble() + deviation.asDouble() * z);
}

// A slider's range is remembered by name for the run. The first call registers the range and takes
// the given initial value. A repeat with the same range returns the stored value unchanged. A
// repeat with a new range keeps the stored value, clamped into the new range: a stored 8 under a
// new range of 0..5 becomes 5.
Value WorldBindings::slider(std::span<const Value> args) {
  if (args.size() != 4) {
    fail(messages::kSliderArgumentCount);
  }
  if (!args[0].isText()) {
    fail(messages::kSliderNameNotText);
  }
  if (!args[1].isNumber() || !args[2].isNumber() || !args[3].isNumber()) {
    fail(messages::kSliderNeedsNumbers);
  }
  const std::u16string& name = args[0].asText();
  const SliderRange range{args[1].asDouble(), args[2].asDouble()};
  // The negated less-than also rejects NaN bounds, since every comparison with NaN is false.
  if (!(range.min < range.max)) fail(messages::kSliderRange);
  RunWorld& world = *world_;
  double value = 0.0;
  const SliderRange* known = world.sliderRanges.find(name);
  if (known == nullptr) {
    // A name that already holds a value passes the limit check even at the limit, because it adds
    // no new slider.
    if (world.sliderValues.size() >= WorldLimits::kMaxSliders && !world.sliderValues.contains(name)) {
      fail(messages::kTooManySliders);
    }
    world.sliderRanges.set(name, range);
    value = args[3].asDouble();
  } else if (*known == range) {
    const double* current = world.sliderValues.find(name);
    // Same range: this path returns at once, without clamping, storing or notifying.
    return Value::real(current != nullptr ? *current : args[3].asDouble());
  } else {
    world.sliderRanges.set(name, range);
    const double* current = world.sliderValues.find(name);
    value = current != nullptr ? *current : args[3].asDouble();
  }
  // Every storing path clamps: a first call with an initial value of 12 and a range of 0..10
  // stores and returns 10.
  value = std::clamp(value, range.min, range.max);
  world.sliderValues.set(name, value);
  host_._fireDataChanged();
  return Value::real(value);
}

}  // namespace trevalin::mini_python
