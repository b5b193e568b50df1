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
  if (!args.empty()) fail(u"TypeError: {0}() no recibe argumentos.", {name});
}

// A number that positions, turns or sizes a turtle: NaN and the infinities are refused, as a
// turtle at a position that is no number can never be drawn or found again.
double finiteArg(const Value& value, std::u16string_view label) {
  const double number = _asDouble(value, label);
  if (!std::isfinite(number)) {
    fail(u"ValueError: {0} necesita un número finito, no {1}.", {label, formatReal(number)});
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
    fail(u"ValueError: {0} llevaría la tortuga tan lejos que su posición dejaría de ser un "
         u"número.",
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
    fail(u"IndexError: ({0}, {1}) está fuera de rango en ." + std::u16string(method) +
             u"(...) (la cuadrícula es de {2}x{3}).",
         {intToText(row.asInt()), intToText(col.asInt()), intToText(grid.rows()),
          intToText(grid.cols())});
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
    : world_(std::move(world)), settings_(settings), host_(host) {
  installWorldValueHooks();
}

bool WorldBindings::isReporter(std::u16string_view name) noexcept {
  return findReporter(name).has_value();
}

// ---- Creating turtles and grids -------------------------------------------------------------

Value WorldBindings::createTurtle() {
  if (static_cast<std::int64_t>(world_->turtles.size()) >= settings_.limits.maxTurtles) {
    fail(u"RuntimeError: ya hay {0} tortugas creadas con Turtle() (el máximo) — evita crear "
         u"tortugas nuevas dentro de un ciclo sin límite.",
         {intToText(settings_.limits.maxTurtles)});
  }
  Value turtle = world_->addTurtle(std::make_shared<TurtleState>());
  host_.fireTurtleChanged();
  return turtle;
}

Value WorldBindings::createPatches(const Value& rows, const Value& cols, const Value& mode) {
  if (!rows.isInt() || !cols.isInt()) {
    fail(u"TypeError: Patches(filas, columnas) necesita dos números enteros.");
  }
  if (rows.asInt() <= 0 || cols.asInt() <= 0) {
    fail(u"ValueError: Patches(filas, columnas) necesita números mayores que 0.");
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
    fail(u"RuntimeError: esta cuadrícula ({0} x {1}) pasaría el máximo de {2} celdas de parches "
         u"en total — usa una cuadrícula más chica.",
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
    fail(u"AttributeError: \"{0}\" es {1}, no es una tortuga (usa \"{0} = Turtle()\" primero).",
         {statement.holeText(0), _typeName(value)});
  }
  return *value.asTurtle().state;
}

PatchGrid& WorldBindings::patchesOf(WorldStatement& statement) {
  const Value value = statement.lookupHole(0);
  if (!value.isPatches()) {
    fail(u"AttributeError: \"{0}\" es {1}, no es una cuadrícula de parches (usa \"{0} = "
         u"Patches(...)\" primero).",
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
    fail(u"RuntimeError: las tortugas ya guardaron {0} trazos, sellos, puntos y textos (el "
         u"máximo) — evita dibujar sin límite dentro de un ciclo, o usa .fadetrail(n) para "
         u"borrar los trazos viejos.",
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
      if (!other.isTurtle()) fail(u"TypeError: .bounce(...) necesita otra tortuga como argumento.");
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
  fail(u"AttributeError: método desconocido \".{0}()\".", {name});
}

void WorldBindings::turtleMethod(WorldRow row, WorldStatement& statement, std::size_t argHole) {
  const std::u16string_view name = methodName(row);
  // pensize and fadetrail test their argument before they look for the turtle.
  if (row == WorldRow::pensize) {
    const double width = _asDouble(statement.evalHole(argHole), u".pensize(...)");
    if (!(width > 0.0)) fail(u"ValueError: .pensize(...) necesita un número mayor que 0.");
    if (!std::isfinite(width)) {
      fail(u"ValueError: .pensize(...) necesita un número finito, no {0}.", {formatReal(width)});
    }
    turtleOf(statement).setPenWidth(width);
    host_.fireTurtleChanged();
    return;
  }
  if (row == WorldRow::fadetrail) {
    const Value n = statement.evalHole(argHole);
    if (!n.isInt()) fail(u"TypeError: .fadetrail(...) necesita un número entero.");
    if (n.asInt() < 1) fail(u"ValueError: .fadetrail(...) necesita un número mayor que 0.");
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
    fail(colours ? u"ValueError: .diffuse(...) necesita un número entre 0 y 1."
                 : u"ValueError: .diffusevalue(...) necesita un número entre 0 y 1.");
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
    if (!(min < max)) fail(u"ValueError: .legend(...) necesita máximo mayor que mínimo.");
    grid.setLegend(PatchLegend{text, min, max});
    host_.fireTurtleChanged();
    return;
  }
  const Value rowValue = statement.evalHole(1);
  const Value colValue = statement.evalHole(2);
  switch (row) {
    case WorldRow::setvalue: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setvalue",
          u"TypeError: .setvalue(fila, columna, valor) necesita fila y columna enteras.");
      grid.setValue(at.row, at.col, _asDouble(statement.evalHole(3), u".setvalue(...)"));
      host_.fireTurtleChanged();
      return;
    }
    case WorldRow::setattr: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setattr",
          u"TypeError: .setattr(fila, columna, clave, valor) necesita fila y columna enteras.");
      const Value key = statement.evalHole(3);
      if (!key.isText()) fail(u"TypeError: .setattr(...) necesita un texto como clave.");
      grid.setAttr(at.row, at.col, key.asText(), statement.evalHole(4));
      host_.fireTurtleChanged();
      return;
    }
    case WorldRow::setsealed: {
      const CellArgs at = cellOf(grid, rowValue, colValue, u"setsealed",
          u"TypeError: .setsealed(fila, columna, valor) necesita fila y columna enteras.");
      const Value flag = statement.evalHole(3);
      if (!flag.isBool()) {
        fail(u"TypeError: .setsealed(...) necesita True o False como tercer argumento.");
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
        fail(u"TypeError: plot(nombre, valor) necesita un número, no {0}.", {_typeName(value)});
      }
      if (!world.plotSeries.contains(name) &&
          world.plotSeries.size() >= WorldLimits::kMaxPlotSeries) {
        fail(u"RuntimeError: ya hay 20 series de plot(...) (el máximo) — evita nombres generados "
             u"dentro de un ciclo.");
      }
      std::vector<double>& series = world.plotSeries[name];
      if (static_cast<std::int64_t>(series.size()) >= settings_.limits.maxPlotPoints) {
        fail(u"RuntimeError: la serie \"{0}\" ya tiene {1} puntos (el máximo) — evita llamar "
             u"plot(...) sin límite en un ciclo infinito.",
             {name, intToText(settings_.limits.maxPlotPoints)});
      }
      series.push_back(value.asDouble());
      break;
    }
    case WorldRow::plotXY: {
      const Value x = statement.evalHole(1);
      const Value y = statement.evalHole(2);
      if (!x.isNumber() || !y.isNumber()) {
        fail(u"TypeError: plot_xy(nombre, x, y) necesita que x e y sean números.");
      }
      if (!world.plotXY.contains(name) && world.plotXY.size() >= WorldLimits::kMaxPlotXYSeries) {
        fail(u"RuntimeError: ya hay 20 series de plot_xy(...) (el máximo) — evita nombres "
             u"generados dentro de un ciclo.");
      }
      std::vector<XYPoint>& series = world.plotXY[name];
      if (static_cast<std::int64_t>(series.size()) >= settings_.limits.maxPlotPoints) {
        fail(u"RuntimeError: la serie \"{0}\" ya tiene {1} puntos (el máximo) — evita llamar "
             u"plot_xy(...) sin límite en un ciclo infinito.",
             {name, intToText(settings_.limits.maxPlotPoints)});
      }
      series.push_back(XYPoint{x.asDouble(), y.asDouble()});
      break;
    }
    case WorldRow::histogram: {
      const Value list = statement.evalHole(1);
      if (!list.isList()) {
        fail(u"TypeError: histogram(nombre, lista) necesita una lista, no {0}.", {_typeName(list)});
      }
      const std::vector<Value>& items = list.asList().items;
      if (static_cast<std::int64_t>(items.size()) > settings_.limits.maxHistogramValues) {
        fail(u"RuntimeError: histogram(...) recibió una lista de {0} valores — más que el máximo "
             u"de {1}.",
             {countText(items.size()),
              intToText(settings_.limits.maxHistogramValues)});
      }
      std::vector<double> values;
      values.reserve(items.size());
      for (const Value& item : items) {
        if (!item.isNumber()) {
          fail(u"TypeError: histogram(nombre, lista) necesita que todos los valores de la lista "
               u"sean números.");
        }
        values.push_back(item.asDouble());
      }
      if (!world.histograms.contains(name) &&
          world.histograms.size() >= WorldLimits::kMaxHistograms) {
        fail(u"RuntimeError: ya hay 20 histogramas (el máximo).");
      }
      world.histograms.set(name, std::move(values));
      break;
    }
    case WorldRow::monitor: {
      Value value = statement.evalHole(1);
      if (!world.monitors.contains(name) && world.monitors.size() >= WorldLimits::kMaxMonitors) {
        fail(u"RuntimeError: ya hay 40 monitores (el máximo).");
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
      if (!seed.isInt()) fail(u"TypeError: random_seed(x) necesita un número entero.");
      rng_ = RandomSource(seed.asInt());
      return;
    }
    case WorldRow::tick:
      ++ticks_;
      return;
    case WorldRow::wait: {
      const double seconds = _asDouble(statement.evalHole(0), u"wait(...)");
      if (!(seconds >= 0.0)) fail(u"ValueError: wait(...) necesita un número mayor o igual que 0.");
      const auto duration = microsecondsOf(seconds);
      if (!duration) {
        fail(u"ValueError: wait(...) no puede esperar {0} segundos — usa un número finito más "
             u"chico.",
             {formatReal(seconds)});
      }
      host_.waitFor(*duration);
      return;
    }
    case WorldRow::playNote: {
      const Value note = statement.evalHole(0);
      if (!note.isText()) {
        fail(u"TypeError: play_note(nota, duración) necesita un texto de nota, no {0}.",
             {_typeName(note)});
      }
      const double seconds = _asDouble(statement.evalHole(1), u"play_note(...)");
      if (!(seconds > 0.0)) fail(u"ValueError: play_note(...) necesita una duración mayor que 0.");
      if (!microsecondsOf(seconds)) {
        fail(u"ValueError: play_note(...) no puede durar {0} segundos — usa un número finito más "
             u"chico.",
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
  if (!a.isInt() || !b.isInt()) fail(u"TypeError: randint(a, b) necesita dos números enteros.");
  if (b.asInt() < a.asInt()) {
    fail(u"ValueError: randint(a, b) necesita que b sea mayor o igual que a.");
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
    fail(u"TypeError: gauss(media, desvío) necesita dos números.");
  }
  double u1 = rng_.nextReal();
  while (u1 == 0.0) u1 = rng_.nextReal();
  const double u2 = rng_.nextReal();
  const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  return Value::real(mean.asDouble() + deviation.asDouble() * z);
}

Value WorldBindings::slider(std::span<const Value> args) {
  if (args.size() != 4) {
    fail(u"TypeError: slider(nombre, min, max, inicial) necesita exactamente 4 argumentos.");
  }
  if (!args[0].isText()) {
    fail(u"TypeError: slider(nombre, ...) necesita que \"nombre\" sea un texto.");
  }
  if (!args[1].isNumber() || !args[2].isNumber() || !args[3].isNumber()) {
    fail(u"TypeError: slider(...) necesita que min/max/inicial sean números.");
  }
  const std::u16string& name = args[0].asText();
  const SliderRange range{args[1].asDouble(), args[2].asDouble()};
  if (!(range.min < range.max)) fail(u"ValueError: slider(...) necesita que max sea mayor que min.");
  RunWorld& world = *world_;
  double value = 0.0;
  const SliderRange* known = world.sliderRanges.find(name);
  if (known == nullptr) {
    if (world.sliderValues.size() >= WorldLimits::kMaxSliders && !world.sliderValues.contains(name)) {
      fail(u"RuntimeError: ya hay 20 sliders (el máximo).");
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
        fail(u"TypeError: Patches(filas, columnas) o Patches(filas, columnas, modo) necesita 2 o 3 "
             u"argumentos.");
      }
      return createPatches(args[0], args[1], args.size() == 3 ? args[2] : Value());
    case Reporter::random:
      if (!args.empty()) fail(u"TypeError: random() no recibe argumentos.");
      return Value::real(rng_.nextReal());
    case Reporter::randint:
      if (args.size() != 2) fail(u"TypeError: randint(a, b) necesita exactamente 2 números.");
      return randintValue(args[0], args[1]);
    case Reporter::gauss:
      if (args.size() != 2) fail(u"TypeError: gauss(media, desvío) necesita exactamente 2 números.");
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
        fail(u"TypeError: key_pressed(...) necesita un texto, ej. key_pressed(\"derecha\").");
      }
      return Value::boolean(world.input.isKeyPressed(toLowerCase(args[0].asText())));
    case Reporter::keyJustPressed:
      if (args.size() != 1 || !args[0].isText()) {
        fail(u"TypeError: key_just_pressed(...) necesita un texto, ej. "
             u"key_just_pressed(\"espacio\").");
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
