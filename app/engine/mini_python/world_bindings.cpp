#include "app/engine/mini_python/world_bindings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_values.h"
#include "app/engine/mini_python/world_messages.h"

namespace trevalin::mini_python {

namespace {

[[noreturn]] void fail(std::u16string_view pattern,
                       std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

// The methods the general templates accept, and the dedicated row each one acts like.
struct GeneralMethod {
  std::u16string_view name;
  WorldRow row;
};
constexpr GeneralMethod kMethodsWithArg[] = {
    {u"forward", WorldRow::forward},       {u"backward", WorldRow::backward},
    {u"right", WorldRow::right},           {u"left", WorldRow::left},
    {u"color", WorldRow::color},           {u"fillcolor", WorldRow::fillcolor},
    {u"pensize", WorldRow::pensize},       {u"setheading", WorldRow::setheading},
    {u"fadetrail", WorldRow::fadetrail},   {u"shape", WorldRow::shape},
    {u"dot", WorldRow::dot},               {u"write", WorldRow::write},
    {u"circle", WorldRow::circle},         {u"diffuse", WorldRow::diffuse},
    {u"diffusevalue", WorldRow::diffusevalue},
};
constexpr GeneralMethod kMethodsNoArg[] = {
    {u"penup", WorldRow::penup},           {u"pendown", WorldRow::pendown},
    {u"hideturtle", WorldRow::hideturtle}, {u"showturtle", WorldRow::showturtle},
    {u"stamp", WorldRow::stamp},           {u"clearstamps", WorldRow::clearstamps},
};

enum class Reporter : std::uint8_t {
  turtle, patches, random, randint, gauss, ticks, turtleSpeed, slider, keyPressed,
  keyJustPressed, mouseX, mouseY, mouseDown, mouseClicked,
};
struct ReporterName {
  std::u16string_view name;
  Reporter reporter;
};
constexpr ReporterName kReporters[] = {
    {u"Turtle", Reporter::turtle},
    {u"Patches", Reporter::patches},
    {u"random", Reporter::random},
    {u"randint", Reporter::randint},
    {u"gauss", Reporter::gauss},
    {u"ticks", Reporter::ticks},
    {u"turtle_speed", Reporter::turtleSpeed},
    {u"slider", Reporter::slider},
    {u"key_pressed", Reporter::keyPressed},
    {u"key_just_pressed", Reporter::keyJustPressed},
    {u"mouse_x", Reporter::mouseX},
    {u"mouse_y", Reporter::mouseY},
    {u"mouse_down", Reporter::mouseDown},
    {u"mouse_clicked", Reporter::mouseClicked},
};

std::optional<Reporter> findReporter(std::u16string_view name) noexcept {
  for (const ReporterName& r : kReporters) {
    if (r.name == name) return r.reporter;
  }
  return std::nullopt;
}

void requireNoArgs(std::u16string_view name, std::span<const Value> args) {
  if (!args.empty()) fail(messages::kTakesNoArguments, {name});
}

// A number that positions, turns or sizes a turtle: NaN and the infinities are refused, as a
// turtle at a position that is no number can never be drawn or found again.
double finiteArg(const Value& value, std::u16string_view label) {
  const double number = _asDouble(value, label);
  if (!std::isfinite(number)) {
    fail(messages::kNeedsFiniteNumber, {label, formatReal(number)});
  }
  return number;
}

// A move whose end would lie beyond the largest real (only a free axis lets a turtle travel
// that far) is refused before the turtle moves.
void requireFiniteEnd(const TurtleState& turtle, double distance, std::u16string_view label) {
  const double radians = turtle.heading() * std::numbers::pi / 180.0;
  const double x = turtle.position().x + std::sin(radians) * distance;
  const double y = turtle.position().y + std::cos(radians) * distance;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    fail(messages::kTurtleTooFar,
         {label});
  }
}

std::u16string label(std::u16string_view method) { return u"." + std::u16string(method) + u"(...)"; }

std::u16string_view methodName(WorldRow row) {
  for (const auto& m : kMethodsWithArg) {
    if (m.row == row) return m.name;
  }
  for (const auto& m : kMethodsNoArg) {
    if (m.row == row) return m.name;
  }
  return u"";
}

// Row and column of a patch statement, with its own messages.
struct CellArgs {
  int row;
  int col;
};
CellArgs cellOf(const PatchGrid& grid, const Value& row, const Value& col, std::u16string_view method,
                std::u16string_view typeMessage) {
  if (!row.isInt() || !col.isInt()) fail(typeMessage);
  if (!grid.inBounds(row.asInt(), col.asInt())) {
    fail(messages::kCellOutOfRange, {intToText(row.asInt()), intToText(col.asInt()),
                                     intToText(grid.rows()), intToText(grid.cols()), method});
  }
  return CellArgs{static_cast<int>(row.asInt()), static_cast<int>(col.asInt())};
}

// Seconds as whole microseconds, rounded; nothing when they do not fit (or are no number).
std::optional<std::chrono::microseconds> microsecondsOf(double seconds) {
  const double micros = std::round(seconds * 1e6);
  // 2^63 itself is not representable as int64; everything below it is.
  if (!(micros >= 0.0 && micros < 9223372036854775808.0)) return std::nullopt;
  return std::chrono::microseconds(static_cast<std::int64_t>(micros));
}

}  // namespace

std::span<const WorldStatementRow> worldStatementRows() noexcept { return kWorldStatementRows; }

std::optional<WorldRow> findWorldStatement(std::string_view templateText) noexcept {
  for (const WorldStatementRow& row : kWorldStatementRows) {
    if (row.templateText == templateText) return row.row;
  }
  return std::nullopt;
}

WorldBindings::WorldBindings(RunWorldPtr world, WorldSettings settings, WorldHost& host)
    : world_(std::move(world)), settings_(settings), host_(host) {}

bool WorldBindings::isReporter(std::u16string_view name) noexcept {
  return findReporter(name).has_value();
}

// ---- Creating turtles and grids -------------------------------------------------------------

Value WorldBindings::createTurtle() {
  if (static_cast<std::int64_t>(world_->turtles.size()) >= settings_.limits.maxTurtles) {
    fail(messages::kTooManyTurtles,
         {intToText(settings_.limits.maxTurtles)});
  }
  Value turtle = world_->addTurtle(std::make_shared<TurtleState>());
  host_.fireTurtleChanged();
  return turtle;
}

Value WorldBindings::createPatches(const Value& rows, const Value& cols, const Value& mode) {
  if (!rows.isInt() || !cols.isInt()) {
    fail(messages::kPatchesNeedInts);
  }
  if (rows.asInt() <= 0 || cols.asInt() <= 0) {
    fail(messages::kPatchesNeedPositive);
  }
  const PatchEdgeMode edgeMode = mode.isNothing() ? PatchEdgeMode::wrap : _patchEdgeModeFrom(mode);
  std::int64_t cells = 0;
  std::int64_t total = 0;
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
  Value grid = world_->addPatchGrid(std::make_shared<PatchGrid>(
      static_cast<int>(rows.asInt()), static_cast<int>(cols.asInt()), edgeMode));
  host_.fireTurtleChanged();
  return grid;
}

// ---- Looking up the world objects of a statement ----------------------------------------------

TurtleState& WorldBindings::turtleOf(WorldStatement& statement) {
  const Value value = statement.lookupHole(0);
  if (!value.isTurtle()) {
    fail(messages::kNotATurtle,
         {statement.holeText(0), _typeName(value)});
  }
  return *value.asTurtle().state;
}

PatchGrid& WorldBindings::patchesOf(WorldStatement& statement) {
  const Value value = statement.lookupHole(0);
  if (!value.isPatches()) {
    fail(messages::kNotPatches,
         {statement.holeText(0), _typeName(value)});
  }
  return *value.asPatches().grid;
}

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

void WorldBindings::turtleStep() {
  if (settings_.stepDelay.count() > 0) host_.waitFor(settings_.stepDelay);
}

// ---- Statements ---------------------------------------------------------------------------------

void WorldBindings::execute(WorldRow row, WorldStatement& statement) {
  switch (row) {
    case WorldRow::randomSeed:
    case WorldRow::tick:
    case WorldRow::wait:
    case WorldRow::playNote:
      timeStatement(row, statement);
      return;
    case WorldRow::plot:
    case WorldRow::monitor:
    case WorldRow::plotXY:
    case WorldRow::histogram:
      dataStatement(row, statement);
      return;
    case WorldRow::newTurtle:
      statement.assignHole(0, createTurtle());
      return;
    case WorldRow::newPatches: {
      const Value rows = statement.evalHole(1);
      const Value cols = statement.evalHole(2);
      statement.assignHole(0, createPatches(rows, cols, Value()));
      return;
    }
    case WorldRow::newPatchesMode: {
      const Value rows = statement.evalHole(1);
      const Value cols = statement.evalHole(2);
      const Value mode = statement.evalHole(3);
      statement.assignHole(0, createPatches(rows, cols, mode));
      return;
    }
    case WorldRow::methodWithArg:
      generalMethod(statement, true);
      return;
    case WorldRow::methodNoArg:
      generalMethod(statement, false);
      return;
    case WorldRow::diffuse:
    case WorldRow::diffusevalue:
      gridMethod(row, statement, 1);
      return;
    case WorldRow::gotoXY: {
      TurtleState& turtle = turtleOf(statement);
      const double x = finiteArg(statement.evalHole(1), u".goto(...)");
      const double y = finiteArg(statement.evalHole(2), u".goto(...)");
      const std::size_t before = turtle.recordCount();
      turtle.gotoEdged(settings_.edgeModeX, settings_.edgeModeY, x, y);
      countRecords(turtle, before);
      host_.fireTurtleChanged();
      turtleStep();
      return;
    }
    case WorldRow::bounce: {
      const Value other = statement.evalHole(1);
      if (!other.isTurtle()) fail(messages::kBounceNeedsTurtle);
      turtleOf(statement).bounce(*other.asTurtle().state);
      host_.fireTurtleChanged();
      return;
    }
    case WorldRow::fill:
      fillStatement(statement);
      return;
    case WorldRow::setvalue:
    case WorldRow::setattr:
    case WorldRow::setsealed:
    case WorldRow::legend:
      patchStatement(row, statement);
      return;
    default:
      turtleMethod(row, statement, 1);
      return;
  }
}

void WorldBindings::generalMethod(WorldStatement& statement, bool withArgument) {
  const std::u16string name = statement.holeText(1);
  if (withArgument) {
    for (const GeneralMethod& m : kMethodsWithArg) {
      if (m.name != name) continue;
      if (m.row == WorldRow::diffuse || m.row == WorldRow::diffusevalue) {
        gridMethod(m.row, statement, 2);
      } else {
        turtleMethod(m.row, statement, 2);
      }
      return;
    }
    if (name == u"append" || name == u"remove") {
      statement.runListMethod(name, 2);
      return;
    }
  } else {
    for (const GeneralMethod& m : kMethodsNoArg) {
      if (m.name == name) {
        turtleMethod(m.row, statement, 0);
        return;
      }
    }
    if (name == u"sort" || name == u"reverse") {
      statement.runListMethod(name, 0);
      return;
    }
  }
  fail(messages::kUnknownMethod, {name});
}

void WorldBindings::turtleMethod(WorldRow row, WorldStatement& statement, std::size_t argHole) {
  const std::u16string_view name = methodName(row);
  // pensize and fadetrail test their argument before they look for the turtle.
  if (row == WorldRow::pensize) {
    const double width = _asDouble(statement.evalHole(argHole), u".pensize(...)");
    if (!(width > 0.0)) fail(messages::kPensizePositive);
    if (!std::isfinite(width)) {
      fail(messages::kPensizeFinite, {formatReal(width)});
    }
    turtleOf(statement).setPenWidth(width);
    host_.fireTurtleChanged();
    return;
  }
  if (row == WorldRow::fadetrail) {
    const Value n = statement.evalHole(argHole);
    if (!n.isInt()) fail(messages::kFadetrailNeedsInt);
    if (n.asInt() < 1) fail(messages::kFadetrailPositive);
    TurtleState& turtle = turtleOf(statement);
    const std::size_t before = turtle.recordCount();
    turtle.fadeTrail(n.asInt());
    countRecords(turtle, before);
    host_.fireTurtleChanged();
    return;
  }

  TurtleState& turtle = turtleOf(statement);
  const std::size_t before = turtle.recordCount();
  bool step = false;
  switch (row) {
    case WorldRow::forward:
    case WorldRow::backward: {
      const double distance = finiteArg(statement.evalHole(argHole), label(name));
      requireFiniteEnd(turtle, row == WorldRow::forward ? distance : -distance, label(name));
      turtle.moveEdged(settings_.edgeModeX, settings_.edgeModeY,
                       row == WorldRow::forward ? distance : -distance);
      step = true;
      break;
    }
    case WorldRow::right:
    case WorldRow::left: {
      const double degrees = finiteArg(statement.evalHole(argHole), label(name));
      turtle.turn(row == WorldRow::right ? degrees : -degrees);
      step = true;
      break;
    }
    case WorldRow::penup:
      turtle.setPenDown(false);
      return;
    case WorldRow::pendown:
      turtle.setPenDown(true);
      return;
    case WorldRow::color:
      turtle.setColorHex(_turtleColorFrom(statement.evalHole(argHole)));
      break;
    case WorldRow::fillcolor:
      turtle.setFillColorHex(_turtleColorFrom(statement.evalHole(argHole)));
      break;
    case WorldRow::setheading:
      turtle.setHeading(finiteArg(statement.evalHole(argHole), u".setheading(...)"));
      break;
    case WorldRow::shape:
      turtle.setShape(_turtleShapeFrom(statement.evalHole(argHole)));
      break;
    case WorldRow::hideturtle:
      turtle.setVisible(false);
      break;
    case WorldRow::showturtle:
      turtle.setVisible(true);
      break;
    case WorldRow::stamp:
      turtle.stamp();
      break;
    case WorldRow::clearstamps:
      turtle.clearStamps();
      break;
    case WorldRow::dot:
      turtle.dot(finiteArg(statement.evalHole(argHole), u".dot(...)"));
      break;
    case WorldRow::write:
      turtle.write(pyStringify(statement.evalHole(argHole)));
      break;
    case WorldRow::circle:
      circle(turtle, finiteArg(statement.evalHole(argHole), u".circle(...)"));
      return;
    default:
      return;
  }
  countRecords(turtle, before);
  host_.fireTurtleChanged();
  if (step) turtleStep();
}

void WorldBindings::circle(TurtleState& turtle, double radius) {
  constexpr int kSides = 36;
  const double step = std::abs(radius) * 2.0 * std::numbers::pi / kSides;
  const double turn = std::signbit(radius) ? 10.0 : -10.0;
  for (int i = 0; i < kSides; ++i) {
    requireFiniteEnd(turtle, step, u".circle(...)");
    const std::size_t before = turtle.recordCount();
    turtle.moveEdged(settings_.edgeModeX, settings_.edgeModeY, step);
    turtle.turn(turn);
    countRecords(turtle, before);
    host_.fireTurtleChanged();
    turtleStep();
  }
}

void WorldBindings::fillStatement(WorldStatement& statement) {
  TurtleState& turtle = turtleOf(statement);
  std::size_t before = turtle.recordCount();
  turtle.beginFill();
  countRecords(turtle, before);
  // A body that fails, or leaves with break, continue or return, keeps the fill open.
  if (!statement.runBody()) return;
  before = turtle.recordCount();
  turtle.endFill();
  countRecords(turtle, before);
  host_.fireTurtleChanged();
}

void WorldBindings::gridMethod(WorldRow row, WorldStatement& statement, std::size_t argHole) {
  PatchGrid& grid = patchesOf(statement);
  const bool colours = row == WorldRow::diffuse;
  const std::u16string_view labelText = colours ? u".diffuse(...)" : u".diffusevalue(...)";
  const double rate = _asDouble(statement.evalHole(argHole), labelText);
  if (!(rate >= 0.0 && rate <= 1.0)) {
    fail(colours ? messages::kDiffuseRate
                 : messages::kDiffuseValueRate);
  }
  if (colours) {
    grid.diffuse(rate);
  } else {
    grid.diffuseValue(rate);
  }
  host_.fireTurtleChanged();
}

void WorldBindings::patchStatement(WorldRow row, WorldStatement& statement) {
  PatchGrid& grid = patchesOf(statement);
  if (row == WorldRow::legend) {
    const std::u16string text = pyStringify(statement.evalHole(1));
    const double min = _asDouble(statement.evalHole(2), u".legend(...)");
    const double max = _asDouble(statement.evalHole(3), u".legend(...)");
    if (!(min < max)) fail(messages::kLegendRange);
    grid.setLegend(PatchLegend{text, min, max});
    host_.fireTurtleChanged();
    return;
  }
  const Value rowValue = statement.evalHole(1);
  const Value colValue = statement.evalHole(2);
  switch (row) {
    case WorldRow::setvalue: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setvalue",
          messages::kSetvalueNeedsInts);
      grid.setValue(at.row, at.col, _asDouble(statement.evalHole(3), u".setvalue(...)"));
      host_.fireTurtleChanged();
      return;
    }
    case WorldRow::setattr: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setattr",
          messages::kSetattrNeedsInts);
      const Value key = statement.evalHole(3);
      if (!key.isText()) fail(messages::kSetattrKeyNotText);
      grid.setAttr(at.row, at.col, key.asText(), statement.evalHole(4));
      host_.fireTurtleChanged();
      return;
    }
    case WorldRow::setsealed: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setsealed",
          messages::kSetsealedNeedsInts);
      const Value flag = statement.evalHole(3);
      if (!flag.isBool()) {
        fail(messages::kSetsealedNeedsBool);
      }
      grid.setSealed(at.row, at.col, flag.asBool());
      return;
    }
    default:
      return;
  }
}

void WorldBindings::dataStatement(WorldRow row, WorldStatement& statement) {
  RunWorld& world = *world_;
  const std::u16string name = pyStringify(statement.evalHole(0));
  switch (row) {
    case WorldRow::plot: {
      const Value value = statement.evalHole(1);
      if (!value.isNumber()) {
        fail(messages::kPlotNeedsNumber, {_typeName(value)});
      }
      if (!world.plotSeries.contains(name) &&
          world.plotSeries.size() >= WorldLimits::kMaxPlotSeries) {
        fail(messages::kTooManyPlotSeries);
      }
      std::vector<double>& series = world.plotSeries[name];
      if (static_cast<std::int64_t>(series.size()) >= settings_.limits.maxPlotPoints) {
        fail(messages::kPlotSeriesFull,
             {name, intToText(settings_.limits.maxPlotPoints)});
      }
      series.push_back(value.asDouble());
      break;
    }
    case WorldRow::plotXY: {
      const Value x = statement.evalHole(1);
      const Value y = statement.evalHole(2);
      if (!x.isNumber() || !y.isNumber()) {
        fail(messages::kPlotXYNeedsNumbers);
      }
      if (!world.plotXY.contains(name) && world.plotXY.size() >= WorldLimits::kMaxPlotXYSeries) {
        fail(messages::kTooManyPlotXYSeries);
      }
      std::vector<XYPoint>& series = world.plotXY[name];
      if (static_cast<std::int64_t>(series.size()) >= settings_.limits.maxPlotPoints) {
        fail(messages::kPlotXYSeriesFull,
             {name, intToText(settings_.limits.maxPlotPoints)});
      }
      series.push_back(XYPoint{x.asDouble(), y.asDouble()});
      break;
    }
    case WorldRow::histogram: {
      const Value list = statement.evalHole(1);
      if (!list.isList()) {
        fail(messages::kHistogramNeedsList, {_typeName(list)});
      }
      const std::vector<Value>& items = list.asList().items;
      if (static_cast<std::int64_t>(items.size()) > settings_.limits.maxHistogramValues) {
        fail(messages::kHistogramTooLong,
             {countText(items.size()),
              intToText(settings_.limits.maxHistogramValues)});
      }
      std::vector<double> values;
      values.reserve(items.size());
      for (const Value& item : items) {
        if (!item.isNumber()) {
          fail(messages::kHistogramNeedsNumbers);
        }
        values.push_back(item.asDouble());
      }
      if (!world.histograms.contains(name) &&
          world.histograms.size() >= WorldLimits::kMaxHistograms) {
        fail(messages::kTooManyHistograms);
      }
      world.histograms.set(name, std::move(values));
      break;
    }
    case WorldRow::monitor: {
      Value value = statement.evalHole(1);
      if (!world.monitors.contains(name) && world.monitors.size() >= WorldLimits::kMaxMonitors) {
        fail(messages::kTooManyMonitors);
      }
      world.monitors.set(name, std::move(value));
      break;
    }
    default:
      return;
  }
  host_.fireDataChanged();
}

void WorldBindings::timeStatement(WorldRow row, WorldStatement& statement) {
  switch (row) {
    case WorldRow::randomSeed: {
      const Value seed = statement.evalHole(0);
      if (!seed.isInt()) fail(messages::kRandomSeedNeedsInt);
      rng_ = RandomSource(seed.asInt());
      return;
    }
    case WorldRow::tick:
      ++ticks_;
      return;
    case WorldRow::wait: {
      const double seconds = _asDouble(statement.evalHole(0), u"wait(...)");
      if (!(seconds >= 0.0)) fail(messages::kWaitNegative);
      const auto duration = microsecondsOf(seconds);
      if (!duration) {
        fail(messages::kWaitTooLong,
             {formatReal(seconds)});
      }
      host_.waitFor(*duration);
      return;
    }
    case WorldRow::playNote: {
      const Value note = statement.evalHole(0);
      if (!note.isText()) {
        fail(messages::kNoteNeedsText,
             {_typeName(note)});
      }
      const double seconds = _asDouble(statement.evalHole(1), u"play_note(...)");
      if (!(seconds > 0.0)) fail(messages::kNoteDurationPositive);
      if (!microsecondsOf(seconds)) {
        fail(messages::kNoteTooLong,
             {formatReal(seconds)});
      }
      host_.playNote(_noteFrequencyHz(note.asText()), seconds);
      return;
    }
    default:
      return;
  }
}

// ---- Reporters ----------------------------------------------------------------------------------

Value WorldBindings::randintValue(const Value& a, const Value& b) {
  if (!a.isInt() || !b.isInt()) fail(messages::kRandintNeedsInts);
  if (b.asInt() < a.asInt()) {
    fail(messages::kRandintOrder);
  }
  // In unsigned arithmetic the span b - a + 1 never overflows into a wrong bound: it is exact
  // up to 2^64 - 1 and wraps to 0, which nextBelow reads as the whole 2^64, for the full range.
  const std::uint64_t span =
      static_cast<std::uint64_t>(b.asInt()) - static_cast<std::uint64_t>(a.asInt()) + 1u;
  const std::uint64_t offset = rng_.nextBelow(span);
  return Value::integer(static_cast<std::int64_t>(static_cast<std::uint64_t>(a.asInt()) + offset));
}

Value WorldBindings::gaussValue(const Value& mean, const Value& deviation) {
  if (!mean.isNumber() || !deviation.isNumber()) {
    fail(messages::kGaussNeedsNumbers);
  }
  double u1 = rng_.nextReal();
  while (u1 == 0.0) u1 = rng_.nextReal();
  const double u2 = rng_.nextReal();
  const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  return Value::real(mean.asDouble() + deviation.asDouble() * z);
}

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
  if (!(range.min < range.max)) fail(messages::kSliderRange);
  RunWorld& world = *world_;
  double value = 0.0;
  const SliderRange* known = world.sliderRanges.find(name);
  if (known == nullptr) {
    if (world.sliderValues.size() >= WorldLimits::kMaxSliders && !world.sliderValues.contains(name)) {
      fail(messages::kTooManySliders);
    }
    world.sliderRanges.set(name, range);
    value = args[3].asDouble();
  } else if (*known == range) {
    const double* current = world.sliderValues.find(name);
    return Value::real(current != nullptr ? *current : args[3].asDouble());
  } else {
    world.sliderRanges.set(name, range);
    const double* current = world.sliderValues.find(name);
    value = current != nullptr ? *current : args[3].asDouble();
  }
  value = std::clamp(value, range.min, range.max);
  world.sliderValues.set(name, value);
  host_.fireDataChanged();
  return Value::real(value);
}

Value WorldBindings::reporter(const std::u16string& name, std::span<const Value> args) {
  const auto which = findReporter(name);
  if (!which) return Value();
  RunWorld& world = *world_;
  switch (*which) {
    case Reporter::turtle:
      requireNoArgs(name, args);
      return createTurtle();
    case Reporter::patches:
      if (args.size() != 2 && args.size() != 3) {
        fail(messages::kPatchesArgumentCount);
      }
      return createPatches(args[0], args[1], args.size() == 3 ? args[2] : Value());
    case Reporter::random:
      if (!args.empty()) fail(messages::kRandomTakesNoArguments);
      return Value::real(rng_.nextReal());
    case Reporter::randint:
      if (args.size() != 2) fail(messages::kRandintArgumentCount);
      return randintValue(args[0], args[1]);
    case Reporter::gauss:
      if (args.size() != 2) fail(messages::kGaussArgumentCount);
      return gaussValue(args[0], args[1]);
    case Reporter::ticks:
      requireNoArgs(name, args);
      return Value::integer(ticks_);
    case Reporter::turtleSpeed:
      requireNoArgs(name, args);
      return Value::real(static_cast<double>(settings_.stepDelay.count()) / 1e6);
    case Reporter::slider:
      return slider(args);
    case Reporter::keyPressed:
      if (args.size() != 1 || !args[0].isText()) {
        fail(messages::kKeyPressedNeedsText);
      }
      return Value::boolean(world.input.isKeyPressed(toLowerCase(args[0].asText())));
    case Reporter::keyJustPressed:
      if (args.size() != 1 || !args[0].isText()) {
        fail(messages::kKeyJustPressedNeedsText);
      }
      return Value::boolean(world.input.takeJustPressed(toLowerCase(args[0].asText())));
    case Reporter::mouseX:
      requireNoArgs(name, args);
      return Value::real(world.input.mouseX);
    case Reporter::mouseY:
      requireNoArgs(name, args);
      return Value::real(world.input.mouseY);
    case Reporter::mouseDown:
      requireNoArgs(name, args);
      return Value::boolean(world.input.mouseDown);
    case Reporter::mouseClicked:
      requireNoArgs(name, args);
      return Value::boolean(world.input.takeClicked());
  }
  return Value();
}

}  // namespace trevalin::mini_python
