// World values: colours, shapes, notes and grid modes read from program values; the print
// texts and indexing of turtles, grids and rows; the turtle and grid methods of expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/world_values.h"
#include "tests/engine/mini_python/value_test_support.h"
#include "tests/engine/mini_python/world_test_rig.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;

// Formats the colour that _turtleColorFrom reads as "0x" plus eight upper-case hex digits, or
// returns the error message instead, so one table below can hold accepted values and refusals side
// by side. The 16-byte buffer fits the ten characters and the terminator.
std::string colourOf(const Value& v) {
  try {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", _turtleColorFrom(v));
    return text;
  } catch (const PyRuntimeError& e) {
    return utf16ToUtf8(e.message());
  }
}

// The cases show several rules. Names match in any case ("Red", "GREY"). Hex texts take either
// case of digit. Tuples and lists both work, and the result is always opaque. Components round to
// the nearest integer, so 255.4 gives 0xFF and 2.5 gives 0x03, while 255.5, -1, NaN and infinity
// fail the range check. Texts and booleans are refused by type even when they look numeric. A
// leading space or five hex digits make a text unrecognised.
TEST(WorldColours, NamesHexTextsAndTuplesBecomeOpaqueColours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Value value;
    std::string result;
  } cases[] = {
      {S("Red"), "0xFFE53935"},
      {S("GREY"), "0xFF757575"},
      {S("#00ff80"), "0xFF00FF80"},
      {S("#ABCDEF"), "0xFFABCDEF"},
      {Tu({R(255.4), I(0), I(0)}), "0xFFFF0000"},
      {L({I(1), R(2.5), I(3)}), "0xFF010303"},
      {Tu({R(255.5), I(0), I(0)}), "ValueError: color(...) con (r, g, b) necesita valores entre 0 y 255."},
      {Tu({I(-1), I(0), I(0)}), "ValueError: color(...) con (r, g, b) necesita valores entre 0 y 255."},
      {Tu({R(nan), I(0), I(0)}), "ValueError: color(...) con (r, g, b) necesita valores entre 0 y 255."},
      {Tu({R(INFINITY), I(0), I(0)}), "ValueError: color(...) con (r, g, b) necesita valores entre 0 y 255."},
      {Tu({I(0), S("0"), I(0)}), "TypeError: color(...) con (r, g, b) necesita 3 números entre 0 y 255, no texto."},
      {Tu({B(true), I(0), I(0)}), "TypeError: color(...) con (r, g, b) necesita 3 números entre 0 y 255, no un booleano."},
      {Tu({I(0), I(0)}), "TypeError: color(...) con (r, g, b) necesita exactamente 3 números entre 0 y 255."},
      {S(" red"), "ValueError: color(...) no reconoce \" red\" — usa un nombre como \"red\"/\"blue\"/\"green\", "
                  "un texto \"#RRGGBB\", o una tupla (r, g, b)."},
      {S("#12345"), "ValueError: color(...) no reconoce \"#12345\" — usa un nombre como \"red\"/\"blue\"/\"green\", "
                    "un texto \"#RRGGBB\", o una tupla (r, g, b)."},
      {I(5), "TypeError: color(...) necesita un texto o una tupla (r, g, b), no un número."},
  };
  // The repr of the value tags each failing case, so a broken row names its input.
  for (const auto& c : cases) EXPECT_EQ(colourOf(c.value), c.result) << repr(c.value);
  // _colorHexToTuple ignores the top (alpha) byte: 0x80E53935 splits into 0xE5, 0x39, 0x35, which
  // is (229, 57, 53).
  EXPECT_EQ(str(_colorHexToTuple(0x80E53935)), "(229, 57, 53)");
}

// Shape names are matched in any case and returned in lower case. The refusal message lists all 13
// names in the order of turtleShapeNames. A non-text value is refused by type before any name is
// looked up.
TEST(WorldShapesNotesAndModes, ReadTheirNamesInAnyCaseAndRefuseOthers) {
  EXPECT_EQ(_turtleShapeFrom(S("WOLF")), "wolf");
  EXPECT_EQ(_turtleShapeFrom(S("servidor")), "servidor");
  EXPECT_EQ(turtleShapeNames().size(), 13u);
  EXPECT_EQ(errorOf([] { _turtleShapeFrom(S("gato")); }),
            "ValueError: shape(...) no reconoce \"gato\" — usa \"turtle\", \"wolf\", \"sheep\", \"bee\", "
            "\"ant\", \"bird\", \"point\", \"arbol\", \"vehiculo\", \"persona\", \"flecha\", "
            "\"computadora\" o \"servidor\".");
  EXPECT_EQ(errorOf([] { _turtleShapeFrom(I(1)); }), "TypeError: shape(...) necesita un texto, no un número.");

  // Edge modes accept "wall" and "wrap" in any case. Any other word is refused with a ValueError,
  // and a non-text value is refused with a TypeError naming the "modo" argument.
  EXPECT_EQ(_patchEdgeModeFrom(S("WALL")), PatchEdgeMode::wall);
  EXPECT_EQ(_patchEdgeModeFrom(S("wrap")), PatchEdgeMode::wrap);
  EXPECT_EQ(errorOf([] { _patchEdgeModeFrom(S("Muro")); }),
            "ValueError: Patches(filas, columnas, modo) no reconoce \"Muro\" — usa \"wrap\" o \"wall\".");
  EXPECT_EQ(errorOf([] { _patchEdgeModeFrom(I(3)); }),
            "TypeError: Patches(filas, columnas, modo) necesita un texto en \"modo\", no un número.");
}

// La4 is exactly 440 Hz and every other note is a power of two away in semitones. Si#3 lands on
// the same pitch as do4, so a sharp can cross into the next octave. Surrounding spaces and case
// are ignored, and "silencio" in any case gives 0 Hz.
TEST(WorldNotes, FrequenciesFollowTheSolfegeTableAndOctavesStayInRange) {
  EXPECT_DOUBLE_EQ(_noteFrequencyHz(u"la4"), 440.0);
  EXPECT_NEAR(_noteFrequencyHz(u"do4"), 261.63, 0.01);
  EXPECT_DOUBLE_EQ(_noteFrequencyHz(u"si#3"), _noteFrequencyHz(u"do4"));
  // Here 36 + 8 is octave 3 times 12 plus the semitone of sol#, and 57 is the index for which the
  // exponent is zero. The exponent is therefore -13/12, thirteen semitones below la4.
  EXPECT_DOUBLE_EQ(_noteFrequencyHz(u"  SOL#3 "), 440.0 * std::pow(2.0, (36 + 8 - 57) / 12.0));
  EXPECT_EQ(_noteFrequencyHz(u"Silencio"), 0.0);
  // The refusal template holds a {0} where the note text goes, exactly as the program wrote it,
  // spaces included.
  const std::string unknown =
      "ValueError: play_note(...) no reconoce \"{0}\" — usa una nota de solfeo con octava (ej. \"do4\", "
      "\"sol#3\") o \"silencio\".";
  // Fills the single {0} of the template with the given note text.
  const auto unrecognised = [&](const std::string& note) {
    std::string m = unknown;
    return m.replace(m.find("{0}"), 3, note);
  };
  // An octave outside 0..8 gets its own message, with the digits read as a whole number: "la0099"
  // reports 99, and a run too long for any 64-bit integer is echoed digit for digit instead of
  // overflowing. A missing octave, an unknown syllable, trailing letters or a doubled minus sign
  // are all unrecognised. " la " also fails, because trimming leaves no octave.
  const struct {
    const char16_t* note;
    std::string message;
  } failures[] = {
      {u"la9", "ValueError: play_note(...) necesita una octava entre 0 y 8, no 9."},
      {u"la-1", "ValueError: play_note(...) necesita una octava entre 0 y 8, no -1."},
      {u"la0099", "ValueError: play_note(...) necesita una octava entre 0 y 8, no 99."},
      // Digits that no 64-bit integer holds are still just an octave out of range.
      {u"do123456789012345678901234567890",
       "ValueError: play_note(...) necesita una octava entre 0 y 8, no 123456789012345678901234567890."},
      {u" la ", unrecognised(" la ")},
      {u"la#", unrecognised("la#")},
      {u"ut4", unrecognised("ut4")},
      {u"la4x", unrecognised("la4x")},
      {u"la--4", unrecognised("la--4")},
  };
  for (const auto& f : failures) {
    // The note text is attached to each failure so the failing row is named.
    EXPECT_EQ(errorOf([&] { _noteFrequencyHz(f.note); }), f.message) << utf16ToUtf8(f.note);
  }
}

// Printing reads live state: a position written straight into the TurtleState shows up in the next
// str(t). A row prints as its grid followed by its index. A fresh patch reads as (232, 232, 232).
// Row and column indexes are checked separately, and each IndexError names the grid's size on that
// axis.
TEST(WorldObjects, PrintIndexAndCompareThroughTheValueLayer) {
  WorldRig rig;
  EXPECT_EQ(rig.run({{"{0} = Turtle()", {"t"}}, {"{0} = Patches({1}, {2})", {"m", "3", "4"}}}), "");
  EXPECT_EQ(rig.eval("t"), "Turtle(x=0.0, y=0.0)");
  EXPECT_EQ(rig.eval("[m, m[2]]"), "[Patches(3x4), Patches(3x4)[2]]");
  rig.turtle().setPosition({12.5, -3.0});
  EXPECT_EQ(rig.eval("str(t)"), "Turtle(x=12.5, y=-3.0)");
  EXPECT_EQ(rig.eval("m[0][3]"), "(232, 232, 232)");
  EXPECT_EQ(rig.eval("m[3]"), "IndexError: la fila 3 está fuera de rango (la cuadrícula de parches tiene 3 filas).");
  EXPECT_EQ(rig.eval("m[0][4]"),
            "IndexError: la columna 4 está fuera de rango (la cuadrícula de parches tiene 4 columnas).");

  // Writing a colour name through _setIndex on a row stores the named colour and bumps the grid's
  // change counter by exactly one. An unknown name is refused with the colour error, and only its
  // first 40 characters are compared here.
  const std::int64_t before = rig.world->patchGrids[0]->changeCount();
  _setIndex(rig.value("m[1]"), I(2), S("blue"));
  EXPECT_EQ(rig.eval("m[1][2]"), "(30, 95, 168)");
  EXPECT_EQ(rig.world->patchGrids[0]->changeCount(), before + 1);
  EXPECT_EQ(errorOf([&] { _setIndex(rig.value("m[1]"), I(2), S("azul")); }).substr(0, 40),
            "ValueError: color(...) no reconoce \"azul");

  // Turtles take any text key as an attribute. Reading a key that was never assigned is a KeyError
  // that suggests how to assign it.
  _setIndex(rig.value("t"), S("energia"), I(7));
  EXPECT_EQ(rig.eval("t['energia'] + 1"), "8");
  EXPECT_EQ(rig.eval("t['x']"),
            "KeyError: la tortuga no tiene el atributo \"x\" todavía — asignalo primero con t[\"x\"] = valor.");
  // A turtle is the same object wherever it is copied; two turtles are different ones.
  EXPECT_EQ(rig.run({{"{0} = Turtle()", {"u"}}}), "");
  // Equality is identity: t equals itself and stays equal inside a list, while two separately made
  // turtles differ even at the same position.
  EXPECT_EQ(rig.eval("[t == t, t == u, [t] == [t]]"), "[True, False, True]");
}

// The program stores the grid in its own cell attribute, and the turtle in its own attribute next
// to the grid. Both form reference cycles, which the rig's destructor must release by clearing the
// variables and then calling clearRun.
TEST(WorldObjects, AttributesThatHoldTheirOwnObjectsAreReleasedWithTheWorld) {
  // The leak checker of the sanitizer build fails this test if a cycle survives.
  WorldRig rig;
  EXPECT_EQ(rig.run({{"{0} = Turtle()", {"t"}}, {"{0} = Patches({1}, {2})", {"m", "2", "2"}},
                     {"{0}.setattr({1}, {2}, {3}, {4})", {"m", "0", "0", "'yo'", "m"}}}),
            "");
  _setIndex(rig.value("t"), S("yo"), rig.value("t"));
  _setIndex(rig.value("t"), S("mundo"), rig.value("m"));
  // Following t['yo'] back to t, then 'mundo' to the grid, then the grid's own cell attribute,
  // ends at the same grid.
  EXPECT_EQ(rig.eval("t['yo']['mundo'].attr(0, 0, 'yo')"), "Patches(2x2)");
}

// t sits at the origin, t2 at (0, 10) and t3 at (-30, 0). Angles run clockwise from straight up,
// so t2 above is 0 and t3 to the left is 270. touching holds at distance 10 but not at 30. nearest
// skips the caller itself, a list with only the caller is an error, and duplicates are allowed. On
// the 10x10 grid the origin falls in patch (5, 5), and x = -30 moves one column left to (5, 4).
TEST(TurtleMethods, ReportPositionDistanceAndDirection) {
  WorldRig rig;
  EXPECT_EQ(rig.run({{"{0} = Turtle()", {"t"}}, {"{0} = Turtle()", {"t2"}}, {"{0} = Turtle()", {"t3"}},
                     {"{0}.goto({1}, {2})", {"t2", "0", "10"}}, {"{0}.goto({1}, {2})", {"t3", "-30", "0"}},
                     {"{0} = Patches({1}, {2})", {"m", "10", "10"}}}),
            "");
  const struct {
    const char* expression;
    std::string result;
  } cases[] = {
      {"t.distance(t2)", "10.0"},
      {"t.towards(t2)", "0.0"},
      {"t.towards(t3)", "270.0"},
      {"t2.towards(t)", "180.0"},
      {"t.touching(t2)", "True"},
      {"t.touching(t3)", "False"},
      {"[t2.xcor(), t2.ycor(), t2.heading()]", "[0.0, 10.0, 0.0]"},
      {"t.nearest([t, t3, t2])", "Turtle(x=0.0, y=10.0)"},
      {"t.nearest([t3, t3])", "Turtle(x=-30.0, y=0.0)"},
      {"t.patch(m)", "(5, 5)"},
      {"t3.patch(m)", "(5, 4)"},
      {"t.xcor(1)", "TypeError: .xcor() no recibe argumentos."},
      {"t.heading(t)", "TypeError: .heading() no recibe argumentos."},
      {"t.distance(5)", "TypeError: .distance(...) necesita otra tortuga como argumento, ej. \"distance(t2)\"."},
      {"t.towards()", "TypeError: .towards(...) necesita otra tortuga como argumento, ej. \"towards(t2)\"."},
      {"t.touching(t2, t3)",
       "TypeError: .touching(...) necesita otra tortuga como argumento, ej. \"touching(t2)\"."},
      {"t.nearest(t2)", "TypeError: .nearest(...) necesita una lista de tortugas, ej. \".nearest(lobos)\"."},
      {"t.nearest([t2, 5])", "TypeError: .nearest(...) necesita una lista de tortugas — encontró un número adentro."},
      {"t.nearest([t])", "ValueError: .nearest(...) necesita al menos una tortuga en la lista (aparte de sí misma)."},
      {"t.nearest([])", "ValueError: .nearest(...) necesita al menos una tortuga en la lista (aparte de sí misma)."},
      {"t.patch(t2)", "TypeError: .patch(mundo) necesita una cuadrícula de Patches."},
      {"t.patch(m[0])", "TypeError: .patch(mundo) necesita una cuadrícula de Patches."},
      {"t.forward(10)",
       "AttributeError: una tortuga no tiene .forward() como expresión (¿quisiste decir xcor, ycor, heading, "
       "distance, towards, touching, nearest o patch? — forward/backward/right/left/penup/pendown/color/"
       "pensize/goto/setheading/stamp/clearstamps/circle/dot/write/fill son bloques sueltos en su propia "
       "línea, no expresiones)."},
  };
  // Each expression's print text or error is compared, tagged with the expression.
  for (const auto& c : cases) EXPECT_EQ(rig.eval(c.expression), c.result) << c.expression;
}

// The setup fills a 10x10 wall grid: value 4 at (0, 1), value 2 at (1, 0), a sealed (1, 1), and an
// attribute at (2, 3). The colour at (1, 0) is set directly on the grid. At corner (0, 0) the
// eight neighbours come in row-major order, (0, 1), (1, 0), (1, 1), giving [4, 2, 0]. The four
// neighbours put the row below first, giving [2, 4].
TEST(PatchGridMethods, CheckCountTypesAndRangeInThatOrder) {
  WorldRig rig;
  EXPECT_EQ(rig.run({{"{0} = Patches({1}, {2}, {3})", {"mundo", "10", "10", "'wall'"}},
                     {"{0}.setvalue({1}, {2}, {3})", {"mundo", "0", "1", "4"}},
                     {"{0}.setvalue({1}, {2}, {3})", {"mundo", "1", "0", "2"}},
                     {"{0}.setsealed({1}, {2}, {3})", {"mundo", "1", "1", "True"}},
                     {"{0}.setattr({1}, {2}, {3}, {4})", {"mundo", "2", "3", "'tipo'", "'roca'"}}}),
            "");
  // Red at (1, 0) makes it the first colour of neighbors4(0, 0), ahead of the default grey at (0,
  // 1).
  rig.world->patchGrids[0]->setColor(1, 0, 0xFFE53935);
  const struct {
    const char* expression;
    std::string result;
  } cases[] = {
      {"mundo.value(0, 1)", "4.0"},
      {"mundo.neighborvalues(0, 0)", "[4.0, 2.0, 0.0]"},
      {"mundo.neighborvalues4(0, 0)", "[2.0, 4.0]"},
      {"len(mundo.neighborvalues(5, 5))", "8"},
      {"mundo.neighbors4(0, 0)", "[(229, 57, 53), (232, 232, 232)]"},
      {"len(mundo.neighbors(0, 9))", "3"},
      {"[mundo.sealed(1, 1), mundo.sealed(0, 0)]", "[True, False]"},
      {"mundo.gradient(0, 0)", "63.43494882292201"},
      {"mundo.attr(2, 3, 'tipo')", "roca"},
      {"mundo.heatcolor(5, 0, 10)", "(255, 255, 255)"},
      {"mundo.heatcolor(42, 1, 1)", "(20, 60, 220)"},
      {"mundo.heatcolor(float('NaN'), 0, 1)", "(20, 60, 220)"},
      {"mundo.heatcolor(float('Infinity'), 0, 1)", "(220, 30, 20)"},
      {"mundo.value(10, 0)", "IndexError: (10, 0) está fuera de rango en .value(...) (la cuadrícula es de 10x10)."},
      {"mundo.neighbors(0, -1)",
       "IndexError: (0, -1) está fuera de rango en .neighbors(...) (la cuadrícula es de 10x10)."},
      {"mundo.value(0.0, 0)", "TypeError: .value(fila, columna) necesita dos números enteros."},
      {"mundo.gradient(True, 0)", "TypeError: .gradient(fila, columna) necesita dos números enteros."},
      {"mundo.value(0)", "TypeError: .value(fila, columna) necesita exactamente 2 números."},
      {"mundo.sealed(0, 0, 0)", "TypeError: .sealed(fila, columna) necesita exactamente 2 números."},
      {"mundo.attr(0, 0)", "TypeError: .attr(fila, columna, clave) necesita exactamente 3 argumentos."},
      {"mundo.attr(0, '0', 'x')", "TypeError: .attr(fila, columna, clave) necesita fila y columna enteras."},
      {"mundo.attr(0, 10, 'x')", "IndexError: (0, 10) está fuera de rango en .attr(...) (la cuadrícula es de 10x10)."},
      {"mundo.attr(0, 0, 1)", "TypeError: .attr(...) necesita un texto como clave."},
      {"mundo.attr(0, 0, 'x')",
       "KeyError: la celda (0, 0) no tiene el atributo \"x\" todavía — asignalo primero con "
       "mundo.setattr(0, 0, \"x\", valor)."},
      {"mundo.heatcolor(1, 2)", "TypeError: .heatcolor(valor, mínimo, máximo) necesita exactamente 3 números."},
      {"mundo.heatcolor(1, 2, '3')", "TypeError: .heatcolor(valor, mínimo, máximo) necesita 3 números."},
      {"mundo.diffuse(1)",
       "AttributeError: una cuadrícula de parches no tiene .diffuse() como expresión (¿quisiste decir neighbors, "
       "neighbors4, value, neighborvalues, neighborvalues4, attr, sealed, heatcolor o gradient? — "
       "diffuse/setvalue/diffusevalue/setattr/setsealed/legend son bloques sueltos en su propia línea, no "
       "expresiones)."},
      {"mundo[0].value(0, 0)", "AttributeError: una fila de parches no tiene .value()."},
  };
  // Each expression's print text or error is compared, tagged with the expression.
  for (const auto& c : cases) EXPECT_EQ(rig.eval(c.expression), c.result) << c.expression;
}

}  // namespace
}  // namespace trevalin::mini_python
