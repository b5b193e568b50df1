// The learner-facing messages of the world: turtles, patch grids, colours, shapes, notes,
// data panels, sliders, randomness and waits, written once. {0}, {1} are filled with
// formatMessage (text.h).
#pragma once

#include <string_view>

namespace trevalin::mini_python::messages {

// {0} is the callable's name without parentheses. The reporters pass the name they were found
// under, so mouse_x(1) reads "mouse_x() no recibe argumentos."
inline constexpr std::u16string_view kTakesNoArguments = u"TypeError: {0}() no recibe argumentos.";
// {0} names what needed the number, and {1} shows the value it got instead.
inline constexpr std::u16string_view kNeedsFiniteNumber =
    u"ValueError: {0} necesita un número finito, no {1}.";
// {0} names the move. The message is for a move whose resulting position stops being a number, not
// for a bad argument.
inline constexpr std::u16string_view kTurtleTooFar =
    u"ValueError: {0} llevaría la tortuga tan lejos que su posición dejaría de ser un "
    u"número.";
// {0} is the turtle limit as text. _createTurtle raises it when the world already holds that many
// turtles, before adding another.
inline constexpr std::u16string_view kTooManyTurtles =
    u"RuntimeError: ya hay {0} tortugas creadas con Turtle() (el máximo) — evita crear "
    u"tortugas nuevas dentro de un ciclo sin límite.";
// Patches checks types before signs, so Patches(0.5, 0) reports this message and not the one
// below.
inline constexpr std::u16string_view kPatchesNeedInts =
    u"TypeError: Patches(filas, columnas) necesita dos números enteros.";
// Raised when either side is 0 or negative.
inline constexpr std::u16string_view kPatchesNeedPositive =
    u"ValueError: Patches(filas, columnas) necesita números mayores que 0.";
// {0} and {1} are the requested rows and columns, and {2} is the cell limit. The limit counts
// every grid of the world together, so this can fire for a grid that alone would fit.
inline constexpr std::u16string_view kTooManyPatchCells =
    u"RuntimeError: esta cuadrícula ({0} x {1}) pasaría el máximo de {2} celdas de parches "
    u"en total — usa una cuadrícula más chica.";
// {0} fills two places, the quoted variable and the suggested assignment, and {1} is the type name
// of the variable's current value.
inline constexpr std::u16string_view kNotATurtle =
    u"AttributeError: \"{0}\" es {1}, no es una tortuga (usa \"{0} = Turtle()\" primero).";
// Same filling as kNotATurtle: the variable's text twice and its value's type name.
inline constexpr std::u16string_view kNotPatches =
    u"AttributeError: \"{0}\" es {1}, no es una cuadrícula de parches (usa \"{0} = "
    u"Patches(...)\" primero).";
// {0} is the drawing-record limit. countRecords raises this only for a statement that added
// records, so clearing or fading is never refused.
inline constexpr std::u16string_view kTooManyDrawingRecords =
    u"RuntimeError: las tortugas ya guardaron {0} trazos, sellos, puntos y textos (el "
    u"máximo) — evita dibujar sin límite dentro de un ciclo, o usa .fadetrail(n) para "
    u"borrar los trazos viejos.";
inline constexpr std::u16string_view kBounceNeedsTurtle =
    u"TypeError: .bounce(...) necesita otra tortuga como argumento.";
// {0} is the bare method name, since the pattern adds the dot and parentheses.
inline constexpr std::u16string_view kUnknownMethod =
    u"AttributeError: método desconocido \".{0}()\".";
inline constexpr std::u16string_view kPensizePositive =
    u"ValueError: .pensize(...) necesita un número mayor que 0.";
// {0} is the value given. The separate message above covers finite values that are not above 0.
inline constexpr std::u16string_view kPensizeFinite =
    u"ValueError: .pensize(...) necesita un número finito, no {0}.";
// The integer check comes before the positivity one, as with pensize.
inline constexpr std::u16string_view kFadetrailNeedsInt =
    u"TypeError: .fadetrail(...) necesita un número entero.";
inline constexpr std::u16string_view kFadetrailPositive =
    u"ValueError: .fadetrail(...) necesita un número mayor que 0.";
inline constexpr std::u16string_view kDiffuseRate =
    u"ValueError: .diffuse(...) necesita un número entre 0 y 1.";
inline constexpr std::u16string_view kDiffuseValueRate =
    u"ValueError: .diffusevalue(...) necesita un número entre 0 y 1.";
inline constexpr std::u16string_view kLegendRange =
    u"ValueError: .legend(...) necesita máximo mayor que mínimo.";
inline constexpr std::u16string_view kSetvalueNeedsInts =
    u"TypeError: .setvalue(fila, columna, valor) necesita fila y columna enteras.";
inline constexpr std::u16string_view kSetattrNeedsInts =
    u"TypeError: .setattr(fila, columna, clave, valor) necesita fila y columna enteras.";
inline constexpr std::u16string_view kSetattrKeyNotText =
    u"TypeError: .setattr(...) necesita un texto como clave.";
inline constexpr std::u16string_view kSetsealedNeedsInts =
    u"TypeError: .setsealed(fila, columna, valor) necesita fila y columna enteras.";
inline constexpr std::u16string_view kSetsealedNeedsBool =
    u"TypeError: .setsealed(...) necesita True o False como tercer argumento.";
inline constexpr std::u16string_view kPlotNeedsNumber =
    u"TypeError: plot(nombre, valor) necesita un número, no {0}.";
// The 20 is written into the text rather than filled in, so a change of that limit needs this text
// changed too.
inline constexpr std::u16string_view kTooManyPlotSeries =
    u"RuntimeError: ya hay 20 series de plot(...) (el máximo) — evita nombres generados "
    u"dentro de un ciclo.";
// {0} is the series name and {1} its point limit.
inline constexpr std::u16string_view kPlotSeriesFull =
    u"RuntimeError: la serie \"{0}\" ya tiene {1} puntos (el máximo) — evita llamar "
    u"plot(...) sin límite en un ciclo infinito.";
inline constexpr std::u16string_view kPlotXYNeedsNumbers =
    u"TypeError: plot_xy(nombre, x, y) necesita que x e y sean números.";
// Like the plot limit, the 20 is fixed text.
inline constexpr std::u16string_view kTooManyPlotXYSeries =
    u"RuntimeError: ya hay 20 series de plot_xy(...) (el máximo) — evita nombres "
    u"generados dentro de un ciclo.";
// Same filling as kPlotSeriesFull: the series name and its point limit.
inline constexpr std::u16string_view kPlotXYSeriesFull =
    u"RuntimeError: la serie \"{0}\" ya tiene {1} puntos (el máximo) — evita llamar "
    u"plot_xy(...) sin límite en un ciclo infinito.";
inline constexpr std::u16string_view kHistogramNeedsList =
    u"TypeError: histogram(nombre, lista) necesita una lista, no {0}.";
// {0} is the length of the list given and {1} the limit it passed.
inline constexpr std::u16string_view kHistogramTooLong =
    u"RuntimeError: histogram(...) recibió una lista de {0} valores — más que el máximo "
    u"de {1}.";
inline constexpr std::u16string_view kHistogramNeedsNumbers =
    u"TypeError: histogram(nombre, lista) necesita que todos los valores de la lista "
    u"sean números.";
// Fixed count in the text, as with the plot series limits.
inline constexpr std::u16string_view kTooManyHistograms =
    u"RuntimeError: ya hay 20 histogramas (el máximo).";
// The 40 is fixed text as well.
inline constexpr std::u16string_view kTooManyMonitors =
    u"RuntimeError: ya hay 40 monitores (el máximo).";
inline constexpr std::u16string_view kRandomSeedNeedsInt =
    u"TypeError: random_seed(x) necesita un número entero.";
inline constexpr std::u16string_view kWaitNegative =
    u"ValueError: wait(...) necesita un número mayor o igual que 0.";
// {0} is the requested seconds as text. Negative waits have their own message just above.
inline constexpr std::u16string_view kWaitTooLong =
    u"ValueError: wait(...) no puede esperar {0} segundos — usa un número finito más "
    u"chico.";
inline constexpr std::u16string_view kNoteNeedsText =
    u"TypeError: play_note(nota, duración) necesita un texto de nota, no {0}.";
inline constexpr std::u16string_view kNoteDurationPositive =
    u"ValueError: play_note(...) necesita una duración mayor que 0.";
// {0} is the requested duration in seconds. A duration of 0 or less gets kNoteDurationPositive
// instead.
inline constexpr std::u16string_view kNoteTooLong =
    u"ValueError: play_note(...) no puede durar {0} segundos — usa un número finito más "
    u"chico.";
inline constexpr std::u16string_view kRandintNeedsInts =
    u"TypeError: randint(a, b) necesita dos números enteros.";
// Only b < a raises this, so randint(5, 5) is accepted.
inline constexpr std::u16string_view kRandintOrder =
    u"ValueError: randint(a, b) necesita que b sea mayor o igual que a.";
inline constexpr std::u16string_view kGaussNeedsNumbers =
    u"TypeError: gauss(media, desvío) necesita dos números.";
// slider checks in this order: count, name type, number types, then range. Each message below is
// reached only after the ones before it pass.
inline constexpr std::u16string_view kSliderArgumentCount =
    u"TypeError: slider(nombre, min, max, inicial) necesita exactamente 4 argumentos.";
inline constexpr std::u16string_view kSliderNameNotText =
    u"TypeError: slider(nombre, ...) necesita que \"nombre\" sea un texto.";
inline constexpr std::u16string_view kSliderNeedsNumbers =
    u"TypeError: slider(...) necesita que min/max/inicial sean números.";
// Also raised for NaN bounds, since the check is a negated less-than.
inline constexpr std::u16string_view kSliderRange =
    u"ValueError: slider(...) necesita que max sea mayor que min.";
// The 20 is fixed text while slider checks WorldLimits::kMaxSliders, so the two must agree.
inline constexpr std::u16string_view kTooManySliders =
    u"RuntimeError: ya hay 20 sliders (el máximo).";
// Raised for fewer than 2 or more than 3 arguments, before any type check.
inline constexpr std::u16string_view kPatchesArgumentCount =
    u"TypeError: Patches(filas, columnas) o Patches(filas, columnas, modo) necesita 2 o 3 "
    u"argumentos.";
// random() has its own message, not kTakesNoArguments, and fills nothing.
inline constexpr std::u16string_view kRandomTakesNoArguments =
    u"TypeError: random() no recibe argumentos.";
// randint checks the count before the types, so randint(1) reports this and not kRandintNeedsInts.
inline constexpr std::u16string_view kRandintArgumentCount =
    u"TypeError: randint(a, b) necesita exactamente 2 números.";
// gauss likewise checks the count before the types.
inline constexpr std::u16string_view kGaussArgumentCount =
    u"TypeError: gauss(media, desvío) necesita exactamente 2 números.";
// One message covers both a wrong count and an argument that is not text.
inline constexpr std::u16string_view kKeyPressedNeedsText =
    u"TypeError: key_pressed(...) necesita un texto, ej. key_pressed(\"derecha\").";
inline constexpr std::u16string_view kKeyJustPressedNeedsText =
    u"TypeError: key_just_pressed(...) necesita un texto, ej. "
    u"key_just_pressed(\"espacio\").";
inline constexpr std::u16string_view kColourTupleNeedsNumbers =
    u"TypeError: color(...) con (r, g, b) necesita 3 números entre 0 y 255, no {0}.";
inline constexpr std::u16string_view kColourTupleRange =
    u"ValueError: color(...) con (r, g, b) necesita valores entre 0 y 255.";
inline constexpr std::u16string_view kPatchNeedsPatches =
    u"TypeError: .patch(mundo) necesita una cuadrícula de Patches.";
// {0} is the method name. The text lists the expression and statement methods by hand, so adding a
// turtle method means updating it.
inline constexpr std::u16string_view kNoTurtleReporter =
    u"AttributeError: una tortuga no tiene .{0}() como expresión (¿quisiste decir xcor, ycor, "
    u"heading, distance, towards, touching, nearest o patch? — "
    u"forward/backward/right/left/penup/pendown/color/pensize/goto/setheading/stamp/"
    u"clearstamps/circle/dot/write/fill son bloques sueltos en su propia línea, no "
    u"expresiones).";
inline constexpr std::u16string_view kAttrArgumentCount =
    u"TypeError: .attr(fila, columna, clave) necesita exactamente 3 argumentos.";
inline constexpr std::u16string_view kAttrNeedsInts =
    u"TypeError: .attr(fila, columna, clave) necesita fila y columna enteras.";
inline constexpr std::u16string_view kAttrKeyNotText =
    u"TypeError: .attr(...) necesita un texto como clave.";
// {0} and {1} are the cell's row and column, and {2} the key. All three appear twice, once more in
// the suggested setattr call.
inline constexpr std::u16string_view kCellAttributeMissing =
    u"KeyError: la celda ({0}, {1}) no tiene el atributo \"{2}\" todavía — asignalo primero "
    u"con mundo.setattr({0}, {1}, \"{2}\", valor).";
inline constexpr std::u16string_view kHeatcolorArgumentCount =
    u"TypeError: .heatcolor(valor, mínimo, máximo) necesita exactamente 3 números.";
inline constexpr std::u16string_view kHeatcolorNeedsNumbers =
    u"TypeError: .heatcolor(valor, mínimo, máximo) necesita 3 números.";
// {0} is the method name. Like kNoTurtleReporter, its method lists are fixed text that must follow
// the grid's methods.
inline constexpr std::u16string_view kNoPatchesReporter =
    u"AttributeError: una cuadrícula de parches no tiene .{0}() como expresión (¿quisiste decir "
    u"neighbors, neighbors4, value, neighborvalues, neighborvalues4, attr, sealed, heatcolor o "
    u"gradient? — diffuse/setvalue/diffusevalue/setattr/setsealed/legend son bloques sueltos "
    u"en su propia línea, no expresiones).";
inline constexpr std::u16string_view kColourTupleSize =
    u"TypeError: color(...) con (r, g, b) necesita exactamente 3 números entre 0 y 255.";
// {0} is the colour text given, quoted back.
inline constexpr std::u16string_view kUnknownColour =
    u"ValueError: color(...) no reconoce \"{0}\" — usa un nombre como "
    u"\"red\"/\"blue\"/\"green\", un texto \"#RRGGBB\", o una tupla (r, g, b).";
inline constexpr std::u16string_view kColourNeedsTextOrTuple =
    u"TypeError: color(...) necesita un texto o una tupla (r, g, b), no {0}.";
inline constexpr std::u16string_view kShapeNeedsText =
    u"TypeError: shape(...) necesita un texto, no {0}.";
inline constexpr std::u16string_view kUnknownShape =
    u"ValueError: shape(...) no reconoce \"{0}\" — usa \"turtle\", \"wolf\", \"sheep\", "
    u"\"bee\", \"ant\", \"bird\", \"point\", \"arbol\", \"vehiculo\", \"persona\", \"flecha\", "
    u"\"computadora\" o \"servidor\".";
// {0} is the note text given.
inline constexpr std::u16string_view kUnknownNote =
    u"ValueError: play_note(...) no reconoce \"{0}\" — usa una nota de solfeo con octava "
    u"(ej. \"do4\", \"sol#3\") o \"silencio\".";
// {0} is the octave that was read from the note.
inline constexpr std::u16string_view kNoteOctave =
    u"ValueError: play_note(...) necesita una octava entre 0 y 8, no {0}.";
inline constexpr std::u16string_view kPatchesModeNotText =
    u"TypeError: Patches(filas, columnas, modo) necesita un texto en \"modo\", no {0}.";
// {0} is the mode text. wrap is also what a grid gets when no mode is given.
inline constexpr std::u16string_view kUnknownPatchesMode =
    u"ValueError: Patches(filas, columnas, modo) no reconoce \"{0}\" — usa \"wrap\" o \"wall\".";
// {0} fills two places: the method and the example call.
inline constexpr std::u16string_view kNeedsOtherTurtle =
    u"TypeError: .{0}(...) necesita otra tortuga como argumento, ej. \"{0}(t2)\".";
inline constexpr std::u16string_view kMethodTakesNoArguments =
    u"TypeError: .{0}() no recibe argumentos.";
inline constexpr std::u16string_view kNearestNeedsList =
    u"TypeError: .nearest(...) necesita una lista de tortugas, ej. \".nearest(lobos)\".";
inline constexpr std::u16string_view kNearestNeedsTurtles =
    u"TypeError: .nearest(...) necesita una lista de tortugas — encontró {0} adentro.";
inline constexpr std::u16string_view kNearestEmpty =
    u"ValueError: .nearest(...) necesita al menos una tortuga en la lista (aparte de sí "
    u"misma).";
// {4}: the method.
inline constexpr std::u16string_view kCellOutOfRange =
    u"IndexError: ({0}, {1}) está fuera de rango en .{4}(...) (la cuadrícula es de {2}x{3}).";
// {0}: the method.
inline constexpr std::u16string_view kCellArgumentCount =
    u"TypeError: .{0}(fila, columna) necesita exactamente 2 números.";
// {0} is the method name, as in kCellArgumentCount.
inline constexpr std::u16string_view kCellNeedsInts =
    u"TypeError: .{0}(fila, columna) necesita dos números enteros.";

// A run made without a world meets a world statement: a fault of the code that made the run,
// shown after "Error inesperado: " (std::logic_error takes UTF-8).
inline constexpr const char* kRunWithoutWorld = "la ejecución no tiene un mundo";

}  // namespace trevalin::mini_python::messages
