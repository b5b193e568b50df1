// The learner-facing messages of runs, statements, scopes and calls, written once. {0}, {1}
// are filled with formatMessage (text.h).
#pragma once

#include <string_view>

namespace trevalin::mini_python::messages {

// Takes no placeholder; tells the learner the program never finished, looked like an endless loop
// and was stopped on its own.
inline constexpr std::u16string_view kStepBudget =
    u"El programa no terminó — parece un ciclo infinito. Se detuvo automáticamente.";
// {0}: the budget in MiB.
inline constexpr std::u16string_view kValueMemoryFull =
    u"MemoryError: el programa guarda demasiados datos a la vez y pasaría el máximo de {0} MiB "
    u"— revisa si un ciclo hace crecer una lista, un texto o un diccionario sin parar, o "
    u"usa datos más chicos.";
// {0}: the length the text would have; {1}: the longest a text may be.
inline constexpr std::u16string_view kTextTooLong =
    u"MemoryError: este texto tendría {0} caracteres y pasaría el máximo de {1} — revisa "
    u"si un ciclo lo hace crecer sin parar (como s = s + s).";
// No placeholder; "return" used outside any function.
inline constexpr std::u16string_view kReturnOutsideFunction =
    u"SyntaxError: \"return\" solo se puede usar dentro de una función.";
// No placeholder; "break" used outside a for or while.
inline constexpr std::u16string_view kBreakOutsideLoop =
    u"SyntaxError: \"break\" solo se puede usar dentro de un for/while.";
inline constexpr std::u16string_view kContinueOutsideLoop =
    u"SyntaxError: \"continue\" solo se puede usar dentro de un for/while.";
// {0}: the variable's name; the text hints that an assignment block is missing before the read.
inline constexpr std::u16string_view kNameError =
    u"NameError: la variable \"{0}\" no existe todavía — revisa si le falta un bloque de "
    u"asignación antes.";
// {0}: the name of the block that cannot be run yet.
inline constexpr std::u16string_view kUnknownBlock = u"Todavía no sé ejecutar el bloque \"{0}\".";
// A fragment with no placeholder and no closing punctuation, so whatever follows it must finish
// the sentence.
inline constexpr std::u16string_view kForPhrase = u"no se puede recorrer con for algo que es";
// {0}: how many values were expected; {1}: how many there are.
inline constexpr std::u16string_view kUnpackCount =
    u"ValueError: se esperaban {0} valores para desempacar, pero hay {1}.";
inline constexpr std::u16string_view kListResizedInFor =
    u"RuntimeError: la lista cambió de tamaño mientras el for la recorría — no agregues ni "
    u"quites elementos de la lista que estás recorriendo (recorre una copia, ej. "
    u"\"for x in list(lista):\").";
// {0}: the name that was called with (...).
inline constexpr std::u16string_view kNotCallable =
    u"TypeError: \"{0}\" no es una función, no se puede llamar con (...).";
// {0}: the function's name; {1}: the arguments it expects; {2}: the arguments given.
inline constexpr std::u16string_view kArgumentCount =
    u"TypeError: {0}() espera {1} argumento(s), le diste {2}.";
// {0}: the function that may call itself with no case to stop it.
inline constexpr std::u16string_view kRecursion =
    u"RecursionError: demasiadas llamadas anidadas — revisa si \"{0}\" se llama a sí misma sin "
    u"un caso que la detenga.";
// {0}: the function that ended without giving back a value.
inline constexpr std::u16string_view kNoReturnValue =
    u"La función \"{0}\" terminó sin devolver nada (le falta un bloque return).";
inline constexpr std::u16string_view kAnyFunction = u"la función";

// {0}: the text that could not become an integer.
inline constexpr std::u16string_view kNotAnInteger =
    u"ValueError: no se pudo convertir \"{0}\" a un número entero.";
// {0}: the text that could not become a decimal number.
inline constexpr std::u16string_view kNotAReal =
    u"ValueError: no se pudo convertir \"{0}\" a un número decimal.";
// {0}: the value, {1}: its kind, {2}: the method, which the text says belongs to lists.
inline constexpr std::u16string_view kNotAList =
    u"AttributeError: \"{0}\" es {1}, no tiene .{2}() (eso es de listas).";
// {0}: the value that was looked for.
inline constexpr std::u16string_view kNotInList = u"ValueError: {0} no está en la lista.";
inline constexpr std::u16string_view kInsertIndex =
    u"TypeError: .insert(...) necesita un número como índice.";
// {0}: the operator written before "="; the text lists the ones accepted.
inline constexpr std::u16string_view kUnknownAugmentedOperator =
    u"Error de sintaxis: \"{0}=\" no es una asignación que conozca — usa +=, -=, *=, /=, //= "
    u"o %=.";

// Ends in a space, so the failure's own text follows it directly.
inline constexpr std::u16string_view kUnexpectedPrefix = u"Error inesperado: ";
// After kUnexpectedPrefix, for a failure that carries no text of its own.
inline constexpr std::u16string_view kUnknownFailure = u"fallo desconocido";
// Faults of the code that drives a run, not of the program (std::logic_error takes UTF-8);
// shown after kUnexpectedPrefix.
inline constexpr const char* kWaitOutsideFiber = "una espera necesita la fibra de la ejecución";
// UTF-8 like kWaitOutsideFiber, for a sweep instead of a wait.
inline constexpr const char* kSweepOutsideFiber = "un barrido necesita la fibra de la ejecución";
// Marks a program that reached its end.
inline constexpr std::u16string_view kProgramEnded = u"— programa terminado —";
// Marks a run that was stopped before its end.
inline constexpr std::u16string_view kProgramStopped = u"— ejecución detenida —";

}  // namespace trevalin::mini_python::messages
