// The learner-facing messages of the value layer: operators, indexing, methods of texts,
// lists and dictionaries, and the built-in functions, written once. {0}, {1} are filled with
// formatMessage (text.h).
#pragma once

#include <string_view>

namespace trevalin::mini_python::messages {

inline constexpr std::u16string_view kDivisionByZero =
    u"ZeroDivisionError: no se puede dividir entre cero.";
// {0} takes the index and {1} the text's length in characters. The tuple and list texts below
// differ only in the container and in counting elements.
inline constexpr std::u16string_view kTextIndexOutOfRange =
    u"IndexError: el índice {0} está fuera de rango (el texto tiene {1} caracteres).";
inline constexpr std::u16string_view kTupleIndexOutOfRange =
    u"IndexError: el índice {0} está fuera de rango (la tupla tiene {1} elementos).";
inline constexpr std::u16string_view kListIndexOutOfRange =
    u"IndexError: el índice {0} está fuera de rango (la lista tiene {1} elementos).";
// {0} takes one of the kind names listed further down. With kKindText the message ends "debe ser
// un número, no texto."
inline constexpr std::u16string_view kIndexNotANumber =
    u"TypeError: el índice entre [] debe ser un número, no {0}.";
// {0} is the column asked for and {1} the grid's number of columns. kPatchRowOutOfRange is the
// same check for rows.
inline constexpr std::u16string_view kPatchColumnOutOfRange =
    u"IndexError: la columna {0} está fuera de rango (la cuadrícula de parches tiene {1} "
    u"columnas).";
// {0} and {1} take the kinds of the two compared values, and {2} the operator, which the text
// shows in quotes, such as "<".
inline constexpr std::u16string_view kCannotCompare =
    u"TypeError: no se puede comparar {0} con {1} usando \"{2}\".";
inline constexpr std::u16string_view kInTextNeedsText =
    u"TypeError: para usar \"in\" con texto, lo de la izquierda también debe ser texto.";
// {0} takes the kind of the value "in" was applied to. Text on the right has its own message,
// kInTextNeedsText.
inline constexpr std::u16string_view kInNotSupported = u"TypeError: \"in\" no funciona sobre {0}.";
// {0} and {1} take the kinds of the two operands. The "-" and "*" texts use the same pair, and the
// "-" text adds that text cannot be subtracted.
inline constexpr std::u16string_view kCannotAdd =
    u"TypeError: no se puede usar \"+\" entre {0} y {1}.";
inline constexpr std::u16string_view kCannotSubtract =
    u"TypeError: no se puede usar \"-\" entre {0} y {1} (el texto no se resta).";
inline constexpr std::u16string_view kCannotMultiply =
    u"TypeError: no se puede usar \"*\" entre {0} y {1}.";
inline constexpr std::u16string_view kDivideNeedsNumbers =
    u"TypeError: \"/\" solo funciona entre números.";
// {0} is the operator itself, so one text serves each integer-only operator its caller names. It
// always points to / for decimals.
inline constexpr std::u16string_view kIntegerDivisionNeedsInts =
    u"TypeError: \"{0}\" solo funciona entre números enteros — usa / si necesitas decimales.";
inline constexpr std::u16string_view kPowNeedsNumbers =
    u"TypeError: pow(...) necesita dos números.";
inline constexpr std::u16string_view kCannotNegate =
    u"TypeError: no se puede usar \"-\" delante de {0}.";
// {0} takes the key that was looked up and not found.
inline constexpr std::u16string_view kMissingKey = u"KeyError: {0} no existe en el diccionario.";
inline constexpr std::u16string_view kTurtleAttributeReadNeedsText =
    u"TypeError: el atributo de una tortuga se lee con un texto, ej. t[\"energia\"].";
// {0} appears twice and both are filled with the same attribute name. The hint therefore shows the
// exact assignment that would create it.
inline constexpr std::u16string_view kTurtleAttributeMissing =
    u"KeyError: la tortuga no tiene el atributo \"{0}\" todavía — asignalo primero con "
    u"t[\"{0}\"] = valor.";
inline constexpr std::u16string_view kPatchRowOutOfRange =
    u"IndexError: la fila {0} está fuera de rango (la cuadrícula de parches tiene {1} filas).";
inline constexpr std::u16string_view kNotIndexable = u"TypeError: {0} no se puede indexar con [].";
inline constexpr std::u16string_view kTupleImmutable =
    u"TypeError: las tuplas no se pueden modificar (son inmutables) — usa una lista si "
    u"necesitas cambiar sus valores.";
inline constexpr std::u16string_view kTurtleAttributeWriteNeedsText =
    u"TypeError: el atributo de una tortuga se asigna con un texto, ej. t[\"energia\"] = 10.";
// Assigning to the grid with one index is refused. The text shows the two-index form, row first,
// then column.
inline constexpr std::u16string_view kPatchesNeedTwoIndices =
    u"TypeError: a una cuadrícula de parches no se le asigna con un solo índice — usa "
    u"mundo[fila][columna] = color.";
inline constexpr std::u16string_view kNotIndexAssignable =
    u"TypeError: no se puede asignar con [] a {0}.";
inline constexpr std::u16string_view kNotSliceable =
    u"TypeError: {0} no se puede rebanar con [inicio:fin].";
// {0} takes the name of the function or operation and {1} the kind of the value it was given.
inline constexpr std::u16string_view kNeedsNumber = u"TypeError: {0} necesita un número, no {1}.";
inline constexpr std::u16string_view kRealNotConvertible =
    u"ValueError: {0} no puede convertir {1} en un número entero.";
// The range written into the text is that of a signed 64-bit integer. Only {0} (the function) and
// {1} (the value) are filled.
inline constexpr std::u16string_view kRealOutOfIntRange =
    u"ValueError: {0} no puede convertir {1} en un número entero: pasa del rango de "
    u"-9223372036854775808 a 9223372036854775807.";
// {0} takes the value's kind and {1} the method name, which the text shows after a dot and before
// "()".
inline constexpr std::u16string_view kNoSuchMethod = u"AttributeError: {0} no tiene .{1}().";
inline constexpr std::u16string_view kJoinArgumentCount =
    u"TypeError: .join(...) necesita una lista o tupla de textos.";
inline constexpr std::u16string_view kJoinNeedsSequence =
    u"TypeError: .join(...) necesita una lista o tupla, no {0}.";
inline constexpr std::u16string_view kJoinNeedsTexts =
    u"TypeError: .join(...) solo funciona si todos los elementos son texto.";
inline constexpr std::u16string_view kReplaceArgumentCount =
    u"TypeError: .replace(viejo, nuevo) necesita exactamente 2 argumentos.";
inline constexpr std::u16string_view kReplaceNeedsTexts =
    u"TypeError: .replace(viejo, nuevo) necesita texto en ambos argumentos.";
// An empty text to search for is refused with its own message rather than by kReplaceNeedsTexts.
inline constexpr std::u16string_view kReplaceEmptyOld =
    u"TypeError: .replace(...) no acepta un texto vacío como lo que se busca.";
inline constexpr std::u16string_view kSplitSeparator =
    u"TypeError: .split(...) necesita un texto no vacío como separador.";
// {0} is the unknown method's name. The hint lists the text methods, just as kNoListMethod and
// kNoDictMethod list theirs.
inline constexpr std::u16string_view kNoTextMethod =
    u"AttributeError: el texto no tiene .{0}() (¿quisiste decir upper, lower, strip, split, join o "
    u"replace?).";
inline constexpr std::u16string_view kPopEmpty =
    u"IndexError: no se puede hacer .pop() de una lista vacía.";
inline constexpr std::u16string_view kPopIndexNotANumber =
    u"TypeError: .pop(...) necesita un número como índice.";
inline constexpr std::u16string_view kCountArgumentCount =
    u"TypeError: .count(...) necesita exactamente un valor.";
inline constexpr std::u16string_view kIndexArgumentCount =
    u"TypeError: .index(...) necesita exactamente un valor.";
// {0} appears three times, each filled with the same list method name. The text explains why that
// method cannot stand inside an expression.
inline constexpr std::u16string_view kListStatementAsValue =
    u"TypeError: .{0}() no se puede usar dentro de una expresión (como \"x = lista.{0}()\") — en "
    u"Python real modifica la lista pero no devuelve ningún valor útil, así que perderías tu "
    u"variable. Usa el bloque .{0}() solo en su propia línea, sin asignarlo a nada.";
inline constexpr std::u16string_view kNoListMethod =
    u"AttributeError: la lista no tiene .{0}() (¿quisiste decir pop, count o index?).";
inline constexpr std::u16string_view kGetArgumentCount =
    u"TypeError: .get(clave, valor_por_defecto) necesita la clave y un valor por defecto.";
inline constexpr std::u16string_view kNoDictMethod =
    u"AttributeError: el diccionario no tiene .{0}() (¿quisiste decir keys, values, items o get?).";
// {0} is written before "(...)", so the caller passes the bare function name. The same holds for
// kNeedsAnArgument, kNeedsSequence, kEmptySequence and kFunctionNeedsNumber.
inline constexpr std::u16string_view kOnlyNumbers =
    u"TypeError: {0}(...) solo funciona con números.";
inline constexpr std::u16string_view kZipArgumentCount =
    u"TypeError: zip(...) necesita exactamente 2 listas o tuplas.";
inline constexpr std::u16string_view kMapArgumentCount =
    u"TypeError: map(función, iterable) necesita exactamente 2 argumentos.";
inline constexpr std::u16string_view kFilterArgumentCount =
    u"TypeError: filter(función, iterable) necesita exactamente 2 argumentos.";
inline constexpr std::u16string_view kCountFunctionArgumentCount =
    u"TypeError: count(iterable) o count(función, iterable) necesita 1 o 2 argumentos.";
inline constexpr std::u16string_view kPowArgumentCount =
    u"TypeError: pow(base, exponente) necesita exactamente 2 números.";
inline constexpr std::u16string_view kAtan2ArgumentCount =
    u"TypeError: atan2(y, x) necesita exactamente 2 números.";
inline constexpr std::u16string_view kLenUnsupported = u"TypeError: len(...) no funciona con {0}.";
inline constexpr std::u16string_view kRangeArgumentCount =
    u"TypeError: range(...) necesita 1, 2 o 3 números.";
inline constexpr std::u16string_view kRangeNeedsNumbers =
    u"TypeError: range(...) necesita números, no {0}.";
inline constexpr std::u16string_view kRangeZeroStep =
    u"ValueError: range(...) no acepta un salto de 0 (el ciclo nunca avanzaría).";
// The maximum of 10000000 is fixed in the text. Only {0}, the count of numbers the range would
// have, is filled.
inline constexpr std::u16string_view kRangeTooLong =
    u"RuntimeError: este range(...) tendría {0} números y pasaría el máximo de 10000000 — usa "
    u"un rango más chico.";
inline constexpr std::u16string_view kNeedsAnArgument =
    u"TypeError: {0}(...) necesita al menos un argumento.";
inline constexpr std::u16string_view kNeedsSequence =
    u"TypeError: {0}(...) necesita una lista o tupla, no {1}.";
inline constexpr std::u16string_view kEmptySequence =
    u"ValueError: {0}(...) no funciona con una lista vacía.";
inline constexpr std::u16string_view kSumNeedsSequence =
    u"TypeError: sum(...) necesita una lista o tupla, no {0}.";
inline constexpr std::u16string_view kSumOnlyNumbers =
    u"TypeError: sum(...) solo funciona con números.";
// Fixed text with no placeholder: it names stdev and its need for at least two values directly.
inline constexpr std::u16string_view kStdevNeedsTwo =
    u"ValueError: stdev(...) necesita al menos 2 valores.";
inline constexpr std::u16string_view kZipNeedsSequences =
    u"TypeError: zip(...) necesita listas o tuplas, no {0}.";
inline constexpr std::u16string_view kSortedNeedsSequence =
    u"TypeError: sorted(...) necesita una lista o tupla, no {0}.";
// Refused for a list whose items are not all numbers or all texts, as the text states.
inline constexpr std::u16string_view kSortMixed =
    u"TypeError: .sort() solo funciona con listas de números o de texto.";
inline constexpr std::u16string_view kAbsNeedsNumber =
    u"TypeError: abs(...) necesita un número, no {0}.";
inline constexpr std::u16string_view kFloatUnsupported =
    u"TypeError: float(...) no funciona con {0}.";
inline constexpr std::u16string_view kIntUnsupported = u"TypeError: int(...) no funciona con {0}.";
inline constexpr std::u16string_view kRoundNeedsNumber =
    u"TypeError: round(...) necesita un número, no {0}.";
inline constexpr std::u16string_view kSqrtNeedsNumber =
    u"TypeError: sqrt(...) necesita un número, no {0}.";
inline constexpr std::u16string_view kSqrtNegative =
    u"ValueError: sqrt(...) no funciona con números negativos.";
inline constexpr std::u16string_view kFunctionNeedsNumber =
    u"TypeError: {0}(...) necesita un número, no {1}.";
// The 1000-level depth is written into the text. kTooDeepToCompare differs only in its last verb,
// comparing instead of showing.
inline constexpr std::u16string_view kTooDeepToShow =
    u"RecursionError: hay listas o diccionarios anidados a más de 1000 niveles — no se pueden "
    u"mostrar.";
inline constexpr std::u16string_view kTooDeepToCompare =
    u"RecursionError: hay listas o diccionarios anidados a más de 1000 niveles — no se pueden "
    u"comparar.";
// {0}: what was tried ("no se puede recorrer con for algo que es"), {1}: the kind of value.
inline constexpr std::u16string_view kNotIterable = u"TypeError: {0} {1}.";
// The {0} of kNotIterable for the built-ins that walk their argument.
inline constexpr std::u16string_view kEnumeratePhrase = u"enumerate(...) no funciona con";
// Each phrase here fills {0} of kNotIterable, and a kind name fills {1}. For example, kMapPhrase
// with kKindTuple gives "TypeError: map(...) no funciona con una tupla."
inline constexpr std::u16string_view kMapPhrase = u"map(...) no funciona con";
inline constexpr std::u16string_view kFilterPhrase = u"filter(...) no funciona con";
inline constexpr std::u16string_view kCountPhrase = u"count(...) no funciona con";
inline constexpr std::u16string_view kAllPhrase = u"all(...) no funciona con";
inline constexpr std::u16string_view kAnyPhrase = u"any(...) no funciona con";
inline constexpr std::u16string_view kListPhrase = u"list(...) no funciona con";
// {0} takes the kind of the slice bound that is not a number.
inline constexpr std::u16string_view kSliceBoundsNotNumbers =
    u"TypeError: los límites de [inicio:fin] deben ser números, no {0}.";

// --- the kind names of _typeName, which messages insert ---
inline constexpr std::u16string_view kKindInteger = u"un número";
// Each kind name carries its own article, such as "un" or "una", except kKindText and
// kKindNothing. A message therefore writes "no {0}" with no article of its own.
inline constexpr std::u16string_view kKindReal = u"un número decimal";
inline constexpr std::u16string_view kKindText = u"texto";
inline constexpr std::u16string_view kKindBool = u"un booleano";
inline constexpr std::u16string_view kKindList = u"una lista";
inline constexpr std::u16string_view kKindTuple = u"una tupla";
inline constexpr std::u16string_view kKindDict = u"un diccionario";
inline constexpr std::u16string_view kKindFunction = u"una función";
inline constexpr std::u16string_view kKindTurtle = u"una tortuga";
inline constexpr std::u16string_view kKindPatches = u"una cuadrícula de parches";
inline constexpr std::u16string_view kKindPatchRow = u"una fila de parches";
inline constexpr std::u16string_view kKindNothing = u"nada";

// --- print texts of values without a text of their own ---
// Followed by the function's name and ">".
inline constexpr std::u16string_view kFunctionTextPrefix = u"<función ";
// A lambda has no name to add, so its whole text is fixed instead of being kFunctionTextPrefix
// followed by a name.
inline constexpr std::u16string_view kLambdaText = u"<función lambda>";
// A world object made without a world's table (world_hooks.h).
inline constexpr std::u16string_view kTurtleFallbackText = u"<tortuga>";
// The grid and grid-row versions of kTurtleFallbackText, shown when such an object is made without
// a world's table.
inline constexpr std::u16string_view kPatchesFallbackText = u"<cuadrícula de parches>";
inline constexpr std::u16string_view kPatchRowFallbackText = u"<fila de parches>";

}  // namespace trevalin::mini_python::messages
