// The world's statement rows and reporters: their checks and messages in order, the
// notifications and step delays they cause, the limits of a run, sliders, input, random
// numbers and the bound on drawing records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/engine/mini_python/value_test_support.h"
#include "tests/engine/mini_python/world_test_rig.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;
using std::chrono::microseconds;

// t is a turtle, m a 10 x 10 grid, n a number, l a list.
void setUpProgram(WorldRig& rig) {
  ASSERT_EQ(rig.run({{"{0} = Turtle()", {"t"}}, {"{0} = Patches({1}, {2})", {"m", "10", "10"}}}), "");
  rig.variables[u"n"] = I(5);
  rig.variables[u"l"] = L({I(1)});
  // rig.run returns "" when the statements run without error and the error's message otherwise.
  // Clearing events here lets each test see only what its own statements notify.
  rig.events.clear();
}

// Each case runs alone in a fresh rig and compares the message of the first check that fails, so
// together the cases pin the order of the checks. For example, t.forward(x) on n reports that n is
// not a turtle before noticing that x does not exist, while n.pensize(0) reports the range of 0
// before noticing that n is a number. Patches(0, 5, 3) shows the same: the range is checked before
// the mode, even though the mode is also wrong.
TEST(WorldStatements, ChecksFailWithTheirMessagesInOrder) {
  const struct {
    Stmt statement;
    std::string message;
  } cases[] = {
      // Creating grids: ints, then above 0, then the mode, then the cell limit.
      {{"{0} = Patches({1}, {2})", {"p", "2.0", "2"}}, "TypeError: Patches(filas, columnas) necesita dos números enteros."},
      {{"{0} = Patches({1}, {2})", {"p", "0", "5"}}, "ValueError: Patches(filas, columnas) necesita números mayores que 0."},
      {{"{0} = Patches({1}, {2}, {3})", {"p", "0", "5", "3"}},
       "ValueError: Patches(filas, columnas) necesita números mayores que 0."},
      {{"{0} = Patches({1}, {2}, {3})", {"p", "2", "2", "3"}},
       "TypeError: Patches(filas, columnas, modo) necesita un texto en \"modo\", no un número."},
      {{"{0} = Patches({1}, {2})", {"p", "50", "50"}},
       "RuntimeError: esta cuadrícula (50 x 50) pasaría el máximo de 2500 celdas de parches en total — usa una "
       "cuadrícula más chica."},
      {{"{0} = Patches({1}, {2})", {"p", "4294967296", "4294967296"}},
       "RuntimeError: esta cuadrícula (4294967296 x 4294967296) pasaría el máximo de 2500 celdas de parches en "
       "total — usa una cuadrícula más chica."},
      // The turtle is looked up before the argument is evaluated...
      {{"{0}.forward({1})", {"n", "x"}},
       "AttributeError: \"n\" es un número, no es una tortuga (usa \"n = Turtle()\" primero)."},
      {{"{0}.forward({1})", {"t", "'10'"}}, "TypeError: .forward(...) necesita un número, no texto."},
      {{"{0}.backward({1})", {"t", "[1]"}}, "TypeError: .backward(...) necesita un número, no una lista."},
      {{"{0}.right({1})", {"t", "True"}}, "TypeError: .right(...) necesita un número, no un booleano."},
      {{"{0}.left({1})", {"zzz", "1"}},
       "NameError: la variable \"zzz\" no existe todavía — revisa si le falta un bloque de asignación antes."},
      // ...except for pensize and fadetrail, whose argument comes first.
      {{"{0}.pensize({1})", {"n", "0"}}, "ValueError: .pensize(...) necesita un número mayor que 0."},
      {{"{0}.pensize({1})", {"n", "'a'"}}, "TypeError: .pensize(...) necesita un número, no texto."},
      {{"{0}.pensize({1})", {"n", "1"}},
       "AttributeError: \"n\" es un número, no es una tortuga (usa \"n = Turtle()\" primero)."},
      {{"{0}.fadetrail({1})", {"n", "2.0"}}, "TypeError: .fadetrail(...) necesita un número entero."},
      {{"{0}.fadetrail({1})", {"t", "0"}}, "ValueError: .fadetrail(...) necesita un número mayor que 0."},
      {{"{0}.color({1})", {"t", "5"}}, "TypeError: color(...) necesita un texto o una tupla (r, g, b), no un número."},
      {{"{0}.fillcolor({1})", {"t", "'#12'"}},
       "ValueError: color(...) no reconoce \"#12\" — usa un nombre como \"red\"/\"blue\"/\"green\", un texto "
       "\"#RRGGBB\", o una tupla (r, g, b)."},
      {{"{0}.setheading({1})", {"t", "'N'"}}, "TypeError: .setheading(...) necesita un número, no texto."},
      {{"{0}.shape({1})", {"t", "1"}}, "TypeError: shape(...) necesita un texto, no un número."},
      {{"{0}.dot({1})", {"t", "'a'"}}, "TypeError: .dot(...) necesita un número, no texto."},
      {{"{0}.circle({1})", {"t", "'a'"}}, "TypeError: .circle(...) necesita un número, no texto."},
      {{"{0}.stamp()", {"l"}}, "AttributeError: \"l\" es una lista, no es una tortuga (usa \"l = Turtle()\" primero)."},
      {{"{0}.goto({1}, {2})", {"t", "0", "'a'"}}, "TypeError: .goto(...) necesita un número, no texto."},
      // bounce evaluates its argument first.
      {{"{0}.bounce({1})", {"n", "5"}}, "TypeError: .bounce(...) necesita otra tortuga como argumento."},
      {{"{0}.bounce({1})", {"n", "t"}},
       "AttributeError: \"n\" es un número, no es una tortuga (usa \"n = Turtle()\" primero)."},
      {{"{0}.fill():", {"m"}},
       "AttributeError: \"m\" es una cuadrícula de parches, no es una tortuga (usa \"m = Turtle()\" primero)."},
      // Grids.
      {{"{0}.diffuse({1})", {"t", "x"}},
       "AttributeError: \"t\" es una tortuga, no es una cuadrícula de parches (usa \"t = Patches(...)\" primero)."},
      {{"{0}.diffuse({1})", {"m", "'a'"}}, "TypeError: .diffuse(...) necesita un número, no texto."},
      {{"{0}.diffuse({1})", {"m", "1.5"}}, "ValueError: .diffuse(...) necesita un número entre 0 y 1."},
      {{"{0}.diffusevalue({1})", {"m", "-0.1"}}, "ValueError: .diffusevalue(...) necesita un número entre 0 y 1."},
      {{"{0}.diffusevalue({1})", {"m", "float('NaN')"}},
       "ValueError: .diffusevalue(...) necesita un número entre 0 y 1."},
      // The general templates refuse an unknown name before evaluating anything.
      {{"{0}.{1}({2})", {"t", "jump", "x"}}, "AttributeError: método desconocido \".jump()\"."},
      {{"{0}.{1}({2})", {"t", "penup", "x"}}, "AttributeError: método desconocido \".penup()\"."},
      {{"{0}.{1}()", {"t", "forward"}}, "AttributeError: método desconocido \".forward()\"."},
      {{"{0}.{1}({2})", {"t", "forward", "'1'"}}, "TypeError: .forward(...) necesita un número, no texto."},
      {{"{0}.{1}({2})", {"t", "diffuse", "1"}},
       "AttributeError: \"t\" es una tortuga, no es una cuadrícula de parches (usa \"t = Patches(...)\" primero)."},
      // Patch statements: the grid, ints, the range, then the value.
      {{"{0}.setvalue({1}, {2}, {3})", {"t", "x", "x", "x"}},
       "AttributeError: \"t\" es una tortuga, no es una cuadrícula de parches (usa \"t = Patches(...)\" primero)."},
      {{"{0}.setvalue({1}, {2}, {3})", {"m", "0.5", "0", "x"}},
       "TypeError: .setvalue(fila, columna, valor) necesita fila y columna enteras."},
      {{"{0}.setvalue({1}, {2}, {3})", {"m", "10", "0", "x"}},
       "IndexError: (10, 0) está fuera de rango en .setvalue(...) (la cuadrícula es de 10x10)."},
      {{"{0}.setvalue({1}, {2}, {3})", {"m", "0", "0", "'a'"}}, "TypeError: .setvalue(...) necesita un número, no texto."},
      {{"{0}.setattr({1}, {2}, {3}, {4})", {"m", "0", "'0'", "x", "x"}},
       "TypeError: .setattr(fila, columna, clave, valor) necesita fila y columna enteras."},
      {{"{0}.setattr({1}, {2}, {3}, {4})", {"m", "-1", "0", "x", "x"}},
       "IndexError: (-1, 0) está fuera de rango en .setattr(...) (la cuadrícula es de 10x10)."},
      {{"{0}.setattr({1}, {2}, {3}, {4})", {"m", "0", "0", "1", "x"}}, "TypeError: .setattr(...) necesita un texto como clave."},
      {{"{0}.setsealed({1}, {2}, {3})", {"m", "True", "0", "x"}},
       "TypeError: .setsealed(fila, columna, valor) necesita fila y columna enteras."},
      {{"{0}.setsealed({1}, {2}, {3})", {"m", "0", "10", "x"}},
       "IndexError: (0, 10) está fuera de rango en .setsealed(...) (la cuadrícula es de 10x10)."},
      {{"{0}.setsealed({1}, {2}, {3})", {"m", "0", "0", "1"}},
       "TypeError: .setsealed(...) necesita True o False como tercer argumento."},
      {{"{0}.legend({1}, {2}, {3})", {"m", "'calor'", "'0'", "x"}}, "TypeError: .legend(...) necesita un número, no texto."},
      {{"{0}.legend({1}, {2}, {3})", {"m", "'calor'", "1", "1"}},
       "ValueError: .legend(...) necesita máximo mayor que mínimo."},
      // Data.
      {{"plot({0}, {1})", {"'v'", "'1'"}}, "TypeError: plot(nombre, valor) necesita un número, no texto."},
      {{"plot_xy({0}, {1}, {2})", {"'v'", "'a'", "zzz"}},
       "NameError: la variable \"zzz\" no existe todavía — revisa si le falta un bloque de asignación antes."},
      {{"plot_xy({0}, {1}, {2})", {"'v'", "1", "True"}}, "TypeError: plot_xy(nombre, x, y) necesita que x e y sean números."},
      {{"histogram({0}, {1})", {"'h'", "(1, 2)"}}, "TypeError: histogram(nombre, lista) necesita una lista, no una tupla."},
      {{"histogram({0}, {1})", {"'h'", "[1, 'a']"}},
       "TypeError: histogram(nombre, lista) necesita que todos los valores de la lista sean números."},
      // Time, sound, randomness.
      {{"random_seed({0})", {"1.5"}}, "TypeError: random_seed(x) necesita un número entero."},
      {{"wait({0})", {"'1'"}}, "TypeError: wait(...) necesita un número, no texto."},
      {{"wait({0})", {"-1"}}, "ValueError: wait(...) necesita un número mayor o igual que 0."},
      {{"wait({0})", {"float('NaN')"}}, "ValueError: wait(...) necesita un número mayor o igual que 0."},
      {{"play_note({0}, {1})", {"5", "x"}}, "TypeError: play_note(nota, duración) necesita un texto de nota, no un número."},
      {{"play_note({0}, {1})", {"'xx'", "0"}}, "ValueError: play_note(...) necesita una duración mayor que 0."},
      {{"play_note({0}, {1})", {"'la4'", "'1'"}}, "TypeError: play_note(...) necesita un número, no texto."},
      {{"play_note({0}, {1})", {"'la9'", "1"}}, "ValueError: play_note(...) necesita una octava entre 0 y 8, no 9."},
  };
  for (const auto& c : cases) {
    WorldRig rig;
    setUpProgram(rig);
    // On failure the output names the template and its first hole, which together tell the case.
    EXPECT_EQ(rig.run({c.statement}), c.message) << c.statement.templateText << " " << c.statement.holes[0];
  }
}

// After every refusal, the turtle's position and heading must still be finite, so these checks
// must run before the turtle moves. 10.0 ** 308 is a finite radius, yet stepping around that
// circle would leave the reals. 10.0 ** 300 seconds appears in the message as 1e+300, in the real
// printer's layout.
TEST(WorldStatements, NonFiniteNumbersNeverReachTheTurtleOrAWait) {
  const struct {
    Stmt statement;
    std::string message;
  } cases[] = {
      {{"{0}.forward({1})", {"t", "float('NaN')"}}, "ValueError: .forward(...) necesita un número finito, no NaN."},
      {{"{0}.right({1})", {"t", "float('Infinity')"}}, "ValueError: .right(...) necesita un número finito, no Infinity."},
      {{"{0}.goto({1}, {2})", {"t", "0", "float('-Infinity')"}},
       "ValueError: .goto(...) necesita un número finito, no -Infinity."},
      {{"{0}.circle({1})", {"t", "float('NaN')"}}, "ValueError: .circle(...) necesita un número finito, no NaN."},
      {{"{0}.pensize({1})", {"t", "float('Infinity')"}}, "ValueError: .pensize(...) necesita un número finito, no Infinity."},
      {{"{0}.circle({1})", {"t", "10.0 ** 308"}},
       "ValueError: .circle(...) llevaría la tortuga tan lejos que su posición dejaría de ser un número."},
      {{"wait({0})", {"float('Infinity')"}},
       "ValueError: wait(...) no puede esperar Infinity segundos — usa un número finito más chico."},
      {{"wait({0})", {"10.0 ** 300"}}, "ValueError: wait(...) no puede esperar 1e+300 segundos — usa un número finito más chico."},
      {{"play_note({0}, {1})", {"'la4'", "float('Infinity')"}},
       "ValueError: play_note(...) no puede durar Infinity segundos — usa un número finito más chico."},
  };
  for (const auto& c : cases) {
    WorldRig rig;
    setUpProgram(rig);
    // 1 % size picks the argument hole: for the one-hole wait statements 1 % 1 = 0 picks the only
    // hole, and for the two-hole statements it picks the second.
    EXPECT_EQ(rig.run({c.statement}), c.message) << c.statement.holes[1 % c.statement.holes.size()];
    EXPECT_TRUE(std::isfinite(rig.turtle().position().x) && std::isfinite(rig.turtle().position().y) &&
                std::isfinite(rig.turtle().heading()));
  }
}

TEST(WorldStatements, AFreeMoveThatWouldLeaveTheRealsIsRefusedBeforeTheTurtleMoves) {
  WorldRig rig;
  setUpProgram(rig);
  // 1.5e308 is finite, so the first backward runs and leaves y at -1.5e308, since the turtle
  // starts facing up. A second one would reach -3e308, beyond the largest double of about 1.8e308,
  // and must be refused with the trail still holding only the first segment.
  EXPECT_EQ(rig.run({{"{0}.backward({1})", {"t", "10.0 ** 308 * 1.5"}}}), "");
  EXPECT_EQ(rig.run({{"{0}.backward({1})", {"t", "10.0 ** 308 * 1.5"}}}),
            "ValueError: .backward(...) llevaría la tortuga tan lejos que su posición dejaría de ser un número.");
  EXPECT_EQ(rig.turtle().position().y, -1.5e308);
  EXPECT_EQ(rig.turtle().trail().size(), 1u);
  // Where a turtle's position is no number after all, t.patch(m) still names a border patch.
  rig.turtle().setPosition({std::numeric_limits<double>::quiet_NaN(), -INFINITY});
  EXPECT_EQ(rig.eval("t.patch(m)"), "(0, 0)");
}

// Events are what the rig saw, in order: "turtle" for a turtle redraw, "wait N" for a delay of N
// microseconds, "data" for the data panels, and the list and note records. With a 5000 µs step
// delay, only statements that move a turtle also wait. Changes of look redraw without waiting,
// while penup, pendown, setsealed, random_seed and tick notify nothing. wait(0.0000015) asks for
// 1.5 µs and is recorded as 2. The note la4 plays at 440.00 and the rest note at 0.00.
TEST(WorldStatements, NotifyAndWaitExactlyWhereTheRowsSay) {
  WorldSettings settings;
  settings.stepDelay = microseconds(5000);
  const std::vector<std::string> moved{"turtle", "wait 5000"};
  const std::vector<std::string> drawn{"turtle"};
  const std::vector<std::string> none{};
  const std::vector<std::string> data{"data"};
  const struct {
    Stmt statement;
    std::vector<std::string> events;
  } cases[] = {
      {{"{0}.forward({1})", {"t", "10"}}, moved},
      {{"{0}.backward({1})", {"t", "10"}}, moved},
      {{"{0}.right({1})", {"t", "10"}}, moved},
      {{"{0}.left({1})", {"t", "10"}}, moved},
      {{"{0}.goto({1}, {2})", {"t", "10", "5"}}, moved},
      {{"{0}.{1}({2})", {"t", "forward", "10"}}, moved},
      {{"{0}.penup()", {"t"}}, none},
      {{"{0}.pendown()", {"t"}}, none},
      {{"{0}.{1}()", {"t", "penup"}}, none},
      {{"{0}.color({1})", {"t", "'red'"}}, drawn},
      {{"{0}.fillcolor({1})", {"t", "'red'"}}, drawn},
      {{"{0}.pensize({1})", {"t", "3"}}, drawn},
      {{"{0}.setheading({1})", {"t", "90"}}, drawn},
      {{"{0}.fadetrail({1})", {"t", "3"}}, drawn},
      {{"{0}.shape({1})", {"t", "'bee'"}}, drawn},
      {{"{0}.hideturtle()", {"t"}}, drawn},
      {{"{0}.showturtle()", {"t"}}, drawn},
      {{"{0}.stamp()", {"t"}}, drawn},
      {{"{0}.clearstamps()", {"t"}}, drawn},
      {{"{0}.dot({1})", {"t", "4"}}, drawn},
      {{"{0}.write({1})", {"t", "'hola'"}}, drawn},
      {{"{0}.bounce({1})", {"t", "t"}}, drawn},
      {{"{0}.fill():", {"t"}}, drawn},
      {{"{0} = Turtle()", {"u"}}, drawn},
      {{"{0} = Patches({1}, {2}, {3})", {"p", "2", "2", "'wall'"}}, drawn},
      {{"{0}.diffuse({1})", {"m", "0.5"}}, drawn},
      {{"{0}.diffusevalue({1})", {"m", "0.5"}}, drawn},
      {{"{0}.setvalue({1}, {2}, {3})", {"m", "0", "0", "1"}}, drawn},
      {{"{0}.setattr({1}, {2}, {3}, {4})", {"m", "0", "0", "'k'", "1"}}, drawn},
      {{"{0}.setsealed({1}, {2}, {3})", {"m", "0", "0", "True"}}, none},
      {{"{0}.legend({1}, {2}, {3})", {"m", "'calor'", "0", "1"}}, drawn},
      {{"{0}.{1}({2})", {"l", "append", "2"}}, {"list append 2"}},
      {{"{0}.{1}({2})", {"l", "remove", "2"}}, {"list remove 2"}},
      {{"{0}.{1}()", {"l", "sort"}}, {"list sort 0"}},
      {{"{0}.{1}()", {"l", "reverse"}}, {"list reverse 0"}},
      {{"plot({0}, {1})", {"'v'", "1"}}, data},
      {{"plot_xy({0}, {1}, {2})", {"'v'", "1", "2"}}, data},
      {{"histogram({0}, {1})", {"'h'", "[1, 2]"}}, data},
      {{"monitor({0}, {1})", {"'m'", "t"}}, data},
      {{"random_seed({0})", {"1"}}, none},
      {{"tick()", {}}, none},
      {{"wait({0})", {"0.0000015"}}, {"wait 2"}},
      {{"wait({0})", {"0"}}, {"wait 0"}},
      {{"play_note({0}, {1})", {"'la4'", "0.5"}}, {"note 440.00 0.5"}},
      {{"play_note({0}, {1})", {"'silencio'", "1"}}, {"note 0.00 1"}},
  };
  for (const auto& c : cases) {
    WorldRig rig(settings);
    setUpProgram(rig);
    EXPECT_EQ(rig.run({c.statement}), "") << c.statement.templateText;
    EXPECT_EQ(rig.events, c.events) << c.statement.templateText;
  }
}

// circle(50) is drawn as 36 straight steps, each followed by its notification and a 1000 µs wait.
// Each step's length is the arc length 2π·50/36 ≈ 8.727 within 1e-9, not the slightly shorter
// chord, and after 36 steps the turtle is back at the origin.
TEST(WorldStatements, CircleTakesThirtySixStepsEachNotifiedAndDelayed) {
  WorldSettings settings;
  settings.stepDelay = microseconds(1000);
  WorldRig rig(settings);
  setUpProgram(rig);
  ASSERT_EQ(rig.run({{"{0}.circle({1})", {"t", "50"}}}), "");
  EXPECT_EQ(rig.count("turtle"), 36);
  EXPECT_EQ(rig.count("wait 1000"), 36);
  ASSERT_EQ(rig.turtle().trail().size(), 36u);
  for (const TurtleSegment& s : rig.turtle().trail()) {
    EXPECT_NEAR(std::hypot(s.to.x - s.from.x, s.to.y - s.from.y), 50 * 2 * std::numbers::pi / 36, 1e-9);
  }
  EXPECT_NEAR(rig.turtle().position().x, 0.0, 1e-9);
  EXPECT_NEAR(rig.turtle().position().y, 0.0, 1e-9);
  // A positive radius turns left: the first step faced up, the second faces 350.
  EXPECT_NEAR(rig.turtle().trail()[1].to.x - rig.turtle().trail()[1].from.x, std::sin(-10 * std::numbers::pi / 180) * 50 * 2 * std::numbers::pi / 36, 1e-9);

  WorldRig right;
  setUpProgram(right);
  // A negative radius turns right, so the second step moves x to the positive side.
  ASSERT_EQ(right.run({{"{0}.circle({1})", {"t", "-50"}}, {"{0}.forward({1})", {"t", "0"}}}), "");
  EXPECT_GT(right.turtle().trail()[1].to.x, 0.0);
  // The 36 circle steps plus one for forward(0) give 37 "turtle" events, with no waits because
  // this rig has no step delay.
  EXPECT_EQ(right.events.size(), 37u);  // no step delay without one
}

// A fill body with a single forward leaves only two corners, too few for a polygon, so nothing is
// kept. Forward, right, forward gives three points and one fill. When the body fails, the fill
// stays open (filling() is true) and no polygon is added.
TEST(WorldStatements, FillBodyRunsBetweenBeginAndEndAndAFailureLeavesItOpen) {
  WorldRig rig;
  setUpProgram(rig);
  ASSERT_EQ(rig.run({{"{0}.fill():", {"t"}, {{"{0}.forward({1})", {"t", "10"}}}}}), "");
  EXPECT_TRUE(rig.turtle().fills().empty());  // two corners only
  ASSERT_EQ(rig.run({{"{0}.fill():", {"t"}, {{"{0}.forward({1})", {"t", "10"}}, {"{0}.right({1})", {"t", "90"}},
                                             {"{0}.forward({1})", {"t", "10"}}}}}),
            "");
  ASSERT_EQ(rig.turtle().fills().size(), 1u);
  EXPECT_EQ(rig.turtle().fills()[0].points.size(), 3u);
  EXPECT_EQ(rig.run({{"{0}.fill():", {"t"}, {{"{0}.forward({1})", {"t", "10"}}, {"{0}.forward({1})", {"t", "'x'"}}}}}),
            "TypeError: .forward(...) necesita un número, no texto.");
  EXPECT_TRUE(rig.turtle().filling());
  EXPECT_EQ(rig.turtle().fills().size(), 1u);
}

TEST(WorldLimits, TheTurtlePastTheLimitFailsAndTheOthersStay) {
  WorldRig rig;
  // Reassigning t 150 times still leaves 150 turtles in the world, since each Turtle() counts
  // toward the limit.
  std::vector<Stmt> program(150, Stmt{"{0} = Turtle()", {"t"}});
  ASSERT_EQ(rig.run(program), "");
  EXPECT_EQ(rig.eval("Turtle()"),
            "RuntimeError: ya hay 150 tortugas creadas con Turtle() (el máximo) — evita crear tortugas nuevas dentro "
            "de un ciclo sin límite.");
  EXPECT_EQ(rig.world->turtles.size(), 150u);

  WorldSettings three;
  three.limits.maxTurtles = 3;
  WorldRig small(three);
  // Three turtles fit when the limit is 3. The list's last one reports its start at the origin,
  // and the next Turtle() is refused; only the start of that message is compared.
  EXPECT_EQ(small.eval("[Turtle(), Turtle(), Turtle()][2]"), "Turtle(x=0.0, y=0.0)");
  EXPECT_EQ(small.run({{"{0} = Turtle()", {"t"}}}).substr(0, 30), "RuntimeError: ya hay 3 tortuga");
}

// Cells are summed over every grid of the run. With 100 taken, a 50 x 50 grid would reach 2600 and
// is refused. 40 x 60 = 2400 brings the total to exactly 2500, which is allowed. The mode name
// matches regardless of case, and neither refused call adds a grid, so two remain.
TEST(WorldLimits, GridCellsCountOverAllGridsOfTheRun) {
  WorldRig rig;
  EXPECT_EQ(rig.run({{"{0} = Patches({1}, {2})", {"a", "10", "10"}}}), "");
  EXPECT_EQ(rig.run({{"{0} = Patches({1}, {2})", {"b", "50", "50"}}}),
            "RuntimeError: esta cuadrícula (50 x 50) pasaría el máximo de 2500 celdas de parches en total — usa una "
            "cuadrícula más chica.");
  EXPECT_EQ(rig.eval("Patches(40, 60, 'WALL')"), "Patches(40x60)");
  EXPECT_EQ(rig.world->patchGrids.back()->edgeMode(), PatchEdgeMode::wall);
  EXPECT_EQ(rig.eval("Patches(1)"),
            "TypeError: Patches(filas, columnas) o Patches(filas, columnas, modo) necesita 2 o 3 argumentos.");
  EXPECT_EQ(rig.world->patchGrids.size(), 2u);
}

// A series holds at most 2000 points and the 2001st is refused. plot and plot_xy keep apart both
// their series named v and their counts of names. In many, names 1 to 19 join v, giving 20 series
// of each kind, while 20 histograms and 40 monitors fill their limits. After that, only new names
// are refused.
TEST(WorldLimits, SeriesPointsMonitorsHistogramsAndSlidersAreBounded) {
  WorldRig rig;
  std::vector<Stmt> plots(2000, Stmt{"plot({0}, {1})", {"'v'", "1"}});
  ASSERT_EQ(rig.run(plots), "");
  EXPECT_EQ(rig.run({{"plot({0}, {1})", {"'v'", "1"}}}),
            "RuntimeError: la serie \"v\" ya tiene 2000 puntos (el máximo) — evita llamar plot(...) sin límite en un "
            "ciclo infinito.");
  std::vector<Stmt> xy(2000, Stmt{"plot_xy({0}, {1}, {2})", {"'v'", "1", "2"}});
  ASSERT_EQ(rig.run(xy), "");
  EXPECT_EQ(rig.run({{"plot_xy({0}, {1}, {2})", {"'v'", "1", "2"}}}),
            "RuntimeError: la serie \"v\" ya tiene 2000 puntos (el máximo) — evita llamar plot_xy(...) sin límite en "
            "un ciclo infinito.");

  std::vector<Stmt> many;
  for (int i = 1; i < 20; ++i) {
    const std::string name = std::to_string(i);
    many.push_back({"plot({0}, {1})", {name, "1"}});
    many.push_back({"plot_xy({0}, {1}, {2})", {name, "1", "2"}});
  }
  for (int i = 0; i < 20; ++i) many.push_back({"histogram({0}, {1})", {std::to_string(i), "[1]"}});
  for (int i = 0; i < 40; ++i) many.push_back({"monitor({0}, {1})", {std::to_string(i), "1"}});
  ASSERT_EQ(rig.run(many), "");
  EXPECT_EQ(rig.run({{"plot({0}, {1})", {"'otra'", "1"}}}),
            "RuntimeError: ya hay 20 series de plot(...) (el máximo) — evita nombres generados dentro de un ciclo.");
  EXPECT_EQ(rig.run({{"plot_xy({0}, {1}, {2})", {"'otra'", "1", "2"}}}),
            "RuntimeError: ya hay 20 series de plot_xy(...) (el máximo) — evita nombres generados dentro de un ciclo.");
  EXPECT_EQ(rig.run({{"histogram({0}, {1})", {"'otro'", "[1]"}}}), "RuntimeError: ya hay 20 histogramas (el máximo).");
  EXPECT_EQ(rig.run({{"monitor({0}, {1})", {"'otro'", "1"}}}), "RuntimeError: ya hay 40 monitores (el máximo).");
  // Names already known never fail; a number names its series by its print text.
  EXPECT_EQ(rig.run({{"monitor({0}, {1})", {"39", "'x'"}}, {"histogram({0}, {1})", {"19", "[3]"}}}), "");
  EXPECT_EQ(str(*rig.world->monitors.find(u"39")), "x");
  // The histogram named 19 now holds only [3], because a histogram takes the last list it is given
  // instead of appending to the old one.
  EXPECT_EQ(*rig.world->histograms.find(u"19"), std::vector<double>{3.0});

  WorldRig other;
  for (int i = 0; i < 20; ++i) {
    // Each slider is a new name in a fresh rig and returns its initial value as a real; the 21st
    // is refused.
    EXPECT_EQ(other.eval("slider('s" + std::to_string(i) + "', 0, 1, 0)"), "0.0");
  }
  EXPECT_EQ(other.eval("slider('s20', 0, 1, 0)"), "RuntimeError: ya hay 20 sliders (el máximo).");

  WorldSettings small;
  small.limits.maxHistogramValues = 3;
  WorldRig h(small);
  EXPECT_EQ(h.run({{"histogram({0}, {1})", {"'h'", "[1, 2, 3, 4]"}}}),
            "RuntimeError: histogram(...) recibió una lista de 4 valores — más que el máximo de 3.");
}

// Names keep the order they first arrived in: b stays ahead of a although b was plotted again
// later. A monitor keeps its first place but shows its latest value (2), and a histogram keeps
// only its last list.
TEST(WorldData, MapsKeepTheOrderNamesFirstArrivedIn) {
  WorldRig rig;
  ASSERT_EQ(rig.run({{"plot({0}, {1})", {"'b'", "1"}}, {"plot({0}, {1})", {"'a'", "2.5"}}, {"plot({0}, {1})", {"'b'", "3"}},
                     {"monitor({0}, {1})", {"'z'", "1"}}, {"monitor({0}, {1})", {"'y'", "[1]"}},
                     {"monitor({0}, {1})", {"'z'", "2"}}, {"histogram({0}, {1})", {"'h'", "[1, 2]"}},
                     {"histogram({0}, {1})", {"'h'", "[3]"}}, {"plot_xy({0}, {1}, {2})", {"'p'", "1", "-2"}}}),
            "");
  std::vector<std::string> names;
  for (const auto& [name, series] : rig.world->plotSeries) names.push_back(utf16ToUtf8(name));
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(*rig.world->plotSeries.find(u"b"), (std::vector<double>{1.0, 3.0}));
  EXPECT_EQ(rig.world->monitors.entries()[0].first, u"z");
  EXPECT_EQ(str(rig.world->monitors.entries()[0].second), "2");
  EXPECT_EQ(*rig.world->histograms.find(u"h"), std::vector<double>{3.0});
  EXPECT_EQ(*rig.world->plotXY.find(u"p"), (std::vector<XYPoint>{{1.0, -2.0}}));
}

// Calling slider again with the same range returns the value held in the world, here 8.0 written
// in directly, and notifies nothing. A narrower range clamps 8 into [0, 4] to give 4.0, with one
// more notification. A new slider clamps its initial 9 to its maximum, 2.
TEST(WorldSliders, FollowTheLearnerWithinTheirRangeAndClampIntoANewOne) {
  WorldRig rig;
  EXPECT_EQ(rig.eval("slider('v', 0, 10, 5)"), "5.0");
  EXPECT_EQ(rig.count("data"), 1);
  rig.world->sliderValues.set(u"v", 8.0);
  EXPECT_EQ(rig.eval("slider('v', 0, 10, 5)"), "8.0");
  EXPECT_EQ(rig.count("data"), 1);  // same range: no change, no notification
  EXPECT_EQ(rig.eval("slider('v', 0, 4, 5)"), "4.0");
  EXPECT_EQ(rig.count("data"), 2);
  EXPECT_EQ(rig.eval("slider('w', 1, 2, 9)"), "2.0");
  EXPECT_EQ(*rig.world->sliderRanges.find(u"v"), (SliderRange{0.0, 4.0}));

  const struct {
    const char* call;
    std::string message;
  } failures[] = {
      {"slider('v', 0, 10)", "TypeError: slider(nombre, min, max, inicial) necesita exactamente 4 argumentos."},
      {"slider(1, 0, 10, 5)", "TypeError: slider(nombre, ...) necesita que \"nombre\" sea un texto."},
      {"slider('v', 0, '10', 5)", "TypeError: slider(...) necesita que min/max/inicial sean números."},
      {"slider('v', 10, 10, 5)", "ValueError: slider(...) necesita que max sea mayor que min."},
      {"slider('v', float('NaN'), 10, 5)", "ValueError: slider(...) necesita que max sea mayor que min."},
  };
  // The NaN minimum fails the max > min check because every comparison with NaN is false.
  for (const auto& f : failures) EXPECT_EQ(rig.eval(f.call), f.message) << f.call;
}

// Two tick() calls give ticks() = 2. The 250000 µs step delay reads back from turtle_speed() as
// 0.25. A one-value range makes randint(7, 7) return 7, and a deviation of 0 makes gauss return
// its mean as a real.
TEST(WorldReporters, CheckTheirArgumentsAndReportTheRunState) {
  WorldSettings settings;
  settings.stepDelay = microseconds(250000);
  WorldRig rig(settings);
  ASSERT_EQ(rig.run({{"tick()", {}}, {"tick()", {}}}), "");
  const struct {
    const char* expression;
    std::string result;
  } cases[] = {
      {"ticks()", "2"},
      {"turtle_speed()", "0.25"},
      {"[mouse_x(), mouse_y(), mouse_down(), mouse_clicked()]", "[0.0, 0.0, False, False]"},
      {"Turtle(1)", "TypeError: Turtle() no recibe argumentos."},
      {"ticks(0)", "TypeError: ticks() no recibe argumentos."},
      {"turtle_speed(0)", "TypeError: turtle_speed() no recibe argumentos."},
      {"mouse_x(0)", "TypeError: mouse_x() no recibe argumentos."},
      {"mouse_clicked(0)", "TypeError: mouse_clicked() no recibe argumentos."},
      {"random(1)", "TypeError: random() no recibe argumentos."},
      {"randint(1)", "TypeError: randint(a, b) necesita exactamente 2 números."},
      {"randint(1, 2.0)", "TypeError: randint(a, b) necesita dos números enteros."},
      {"randint(5, 4)", "ValueError: randint(a, b) necesita que b sea mayor o igual que a."},
      {"randint(7, 7)", "7"},
      {"gauss(1)", "TypeError: gauss(media, desvío) necesita exactamente 2 números."},
      {"gauss(1, True)", "TypeError: gauss(media, desvío) necesita dos números."},
      {"gauss(3, 0)", "3.0"},
      {"key_pressed(1)", "TypeError: key_pressed(...) necesita un texto, ej. key_pressed(\"derecha\")."},
      {"key_just_pressed()",
       "TypeError: key_just_pressed(...) necesita un texto, ej. key_just_pressed(\"espacio\")."},
  };
  for (const auto& c : cases) EXPECT_EQ(rig.eval(c.expression), c.result) << c.expression;
}

// Key names match regardless of case. key_just_pressed is true once per press and then false,
// while key_pressed stays true as long as the key is held. mouse_clicked likewise reports a click
// only once.
TEST(WorldReporters, PressesAndClicksAreReportedOnce) {
  WorldRig rig;
  rig.world->input.keyDown(u"espacio");
  rig.world->input.pointerAt(12.5, -40.0, true, true);
  EXPECT_EQ(rig.eval("[key_pressed('ESPACIO'), key_pressed('arriba')]"), "[True, False]");
  EXPECT_EQ(rig.eval("key_just_pressed('Espacio')"), "True");
  EXPECT_EQ(rig.eval("key_just_pressed('espacio')"), "False");
  EXPECT_EQ(rig.eval("key_pressed('espacio')"), "True");
  EXPECT_EQ(rig.eval("[mouse_x(), mouse_y(), mouse_down()]"), "[12.5, -40.0, True]");
  EXPECT_EQ(rig.eval("mouse_clicked()"), "True");
  EXPECT_EQ(rig.eval("mouse_clicked()"), "False");
}

TEST(WorldRandom, ASeedGivesTheSameNumbersOnEveryToolchain) {
  const auto draws = [] {
    WorldRig rig;
    EXPECT_EQ(rig.run({{"random_seed({0})", {"42"}}}), "");
    return rig.eval("[randint(1, 6), randint(1, 6), randint(1, 6), random(), gauss(0, 1)]");
  };
  const std::string first = draws();
  EXPECT_EQ(first, draws());
  // The mapping of the generator's raw output is ours and std::mt19937_64 is fixed by the
  // standard, so these exact numbers hold with every standard library.
  EXPECT_EQ(first, "[1, 3, 5, 0.13627268363243705, 0.3745542688498138]");

  WorldRig rig;
  ASSERT_EQ(rig.run({{"random_seed({0})", {"-7"}}}), "");
  // A range of one value at either end of the 64-bit ints must return exactly that value.
  EXPECT_EQ(rig.eval("randint(-9223372036854775807 - 1, -9223372036854775807 - 1)"), "-9223372036854775808");
  EXPECT_EQ(rig.eval("randint(9223372036854775807, 9223372036854775807)"), "9223372036854775807");
  for (int i = 0; i < 50; ++i) {
    // The full range spans 2**64 values, more than a 64-bit signed int can count, so only the kind
    // of the result is checked. Ranges near the top must stay within their bounds.
    const Value whole = rig.value("randint(-9223372036854775807 - 1, 9223372036854775807)");
    ASSERT_TRUE(whole.isInt());
    const Value upper = rig.value("randint(9223372036854775800, 9223372036854775807)");
    ASSERT_GE(upper.asInt(), 9223372036854775800);
    const double r = rig.value("random()").asReal();
    ASSERT_TRUE(r >= 0.0 && r < 1.0);
  }
}

TEST(WorldDrawingLimit, RunsEndPastAMillionRecordsAndFadedTrailsGiveRoomBack) {
  WorldRig rig;
  setUpProgram(rig);
  ASSERT_EQ(rig.run({{"{0}.forward({1})", {"t", "1"}}}), "");
  EXPECT_EQ(rig.world->drawingRecords, 1);
  // The count is set just below the limit directly, so the test does not have to draw a million
  // records. The stamp then takes the last one.
  rig.world->drawingRecords = WorldLimits::kMaxDrawingRecords - 1;
  EXPECT_EQ(rig.run({{"{0}.stamp()", {"t"}}}), "");
  const std::string limit =
      "RuntimeError: las tortugas ya guardaron 1000000 trazos, sellos, puntos y textos (el máximo) — evita dibujar "
      "sin límite dentro de un ciclo, o usa .fadetrail(n) para borrar los trazos viejos.";
  // At the limit, any statement that would add a record, such as a dot or a circle's steps, is
  // refused with the same message.
  EXPECT_EQ(rig.run({{"{0}.dot({1})", {"t", "3"}}}), limit);
  EXPECT_EQ(rig.run({{"{0}.circle({1})", {"t", "10"}}}), limit);
  // Statements that draw nothing still run; removing records makes room again.
  EXPECT_EQ(rig.run({{"{0}.clearstamps()", {"t"}}, {"{0}.clearstamps()", {"t"}}, {"{0}.right({1})", {"t", "90"}}}), "");
  EXPECT_EQ(rig.world->drawingRecords, WorldLimits::kMaxDrawingRecords + 1);
  EXPECT_EQ(rig.run({{"{0}.forward({1})", {"t", "1"}}}), limit);
  // fadetrail(1) keeps only the newest segment, which gives back room. The two forwards after it
  // then run, and the trail still holds one segment.
  EXPECT_EQ(rig.run({{"{0}.fadetrail({1})", {"t", "1"}}}), "");
  EXPECT_EQ(rig.run({{"{0}.forward({1})", {"t", "1"}}, {"{0}.forward({1})", {"t", "1"}}}), "");
  EXPECT_EQ(rig.turtle().trail().size(), 1u);
}

TEST(WorldDrawingLimit, ClearingTheDrawingFreesItsRecordsCellsAndTurtles) {
  WorldRig rig;
  setUpProgram(rig);
  rig.world->plotSeries.set(u"s", {1, 2});
  {
    // This local share of t ends with the block, so afterwards the turtle is held only through the
    // world, the rig's variables and its own attribute.
    const Value t = rig.variables.at(u"t");
    // Storing t in its own attribute makes a cycle, which clearDrawing must still let go.
    t.asTurtle().attrs->values[u"yo"] = t;  // t["yo"] = t: a turtle holding itself
  }
  const std::weak_ptr<TurtleState> turtle = rig.world->turtles.at(0);
  rig.world->drawingRecords = WorldLimits::kMaxDrawingRecords;
  // The drawing is full, so this forward fails before clearing.
  ASSERT_NE(rig.run({{"{0}.forward({1})", {"t", "1"}}}), "");

  rig.world->clearDrawing();
  rig.variables.clear();
  // The weak pointer expires once the world has cleared and the variables are dropped, even though
  // the turtle refers to itself. Clearing also leaves no grids, no cells and a record count of 0.
  EXPECT_TRUE(turtle.expired());
  EXPECT_TRUE(rig.world->turtles.empty());
  EXPECT_TRUE(rig.world->patchGrids.empty());
  EXPECT_EQ(rig.world->patchCellCount(), 0);
  EXPECT_EQ(rig.world->drawingRecords, 0);
  EXPECT_EQ(rig.world->plotSeries.size(), 1u);  // the data stays
  // The same run draws again from an empty count.
  EXPECT_EQ(rig.run({{"{0} = Turtle()", {"u"}}, {"{0}.forward({1})", {"u", "1"}}}), "");
  // Drawing after a clear counts again from zero: the new turtle's one step gives 1.
  EXPECT_EQ(rig.world->drawingRecords, 1);
}

}  // namespace
}  // namespace trevalin::mini_python
