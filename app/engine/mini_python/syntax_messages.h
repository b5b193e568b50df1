// The learner-facing messages of the tokenizer and the expression parser, written once. Each
// is the part after kSyntaxErrorPrefix (throwSyntaxError adds it); {0}, {1} are filled with
// formatMessage (text.h).
#pragma once

#include <string_view>

namespace trevalin::mini_python::messages {

// Ends in a space, so the detail follows it directly; none of the messages below repeat it.
inline constexpr std::u16string_view kSyntaxErrorPrefix = u"Error de sintaxis: ";

// --- tokens ---
inline constexpr std::u16string_view kEmptyHole = u"falta un valor en un hueco.";
// {0}: the whole hole text.
inline constexpr std::u16string_view kUnclosedQuotes = u"falta cerrar comillas en \"{0}\".";
// {0}: the symbol, {1}: the whole hole text.
inline constexpr std::u16string_view kUnknownSymbol = u"no entiendo el símbolo \"{0}\" en \"{1}\".";
// {0}: the number as written; the maximum in the text is the largest value a signed 64-bit integer
// holds.
inline constexpr std::u16string_view kNumberTooLarge =
    u"el número {0} es demasiado grande (el máximo es 9223372036854775807).";

// --- expressions ---
inline constexpr std::u16string_view kTooDeep =
    u"la expresión tiene demasiados niveles anidados (más de 200); divídela en partes más "
    u"pequeñas, por ejemplo con variables.";
// {0}: the token, in double quotes.
inline constexpr std::u16string_view kLeftover = u"sobra algo después de {0}.";
// Has one placeholder, {0}, and no quotes of its own around it.
inline constexpr std::u16string_view kUnexpectedToken = u"no esperaba {0} ahí.";
// The inner double quotes are escaped, so the keywords appear quoted in the message.
inline constexpr std::u16string_view kTernaryWithoutElse =
    u"a este \"if\" dentro de una expresión le falta su \"else\".";
// This and the messages below have no placeholders, so they can go to throwSyntaxError as they
// stand, without formatMessage.
inline constexpr std::u16string_view kMissingValue = u"falta un valor.";
// The bracket is quoted with escaped double quotes, as in the other unclosed-bracket messages.
inline constexpr std::u16string_view kUnclosedBracket = u"falta cerrar \"]\".";
inline constexpr std::u16string_view kMethodNameMissing =
    u"se esperaba el nombre de un método después de \".\".";
// {0}: the method's name.
inline constexpr std::u16string_view kMethodWithoutParentheses = u"a \".{0}\" le falta \"(...)\".";
// {0}: the built-in's name.
inline constexpr std::u16string_view kUnclosedBuiltinCall = u"falta cerrar paréntesis de {0}(...).";
inline constexpr std::u16string_view kUnclosedCall = u"falta cerrar paréntesis de la llamada.";
inline constexpr std::u16string_view kUnclosedParenthesis = u"falta cerrar paréntesis.";
inline constexpr std::u16string_view kUnclosedTuple = u"falta cerrar paréntesis de la tupla.";
inline constexpr std::u16string_view kComprehensionVariableMissing =
    u"se esperaba el nombre de una variable después de \"for\" en la comprensión de lista.";
inline constexpr std::u16string_view kComprehensionInMissing =
    u"se esperaba \"in\" después de la variable en la comprensión de lista.";
// More specific than kUnclosedBracket: it names the comprehension the bracket belongs to.
inline constexpr std::u16string_view kUnclosedComprehension =
    u"falta cerrar \"]\" de la comprensión de lista.";
inline constexpr std::u16string_view kUnclosedList = u"falta cerrar \"]\" de la lista.";
// The closing brace in the text is a literal character; formatMessage replaces only a digit
// between braces, so a lone "}" is kept.
inline constexpr std::u16string_view kUnclosedDict = u"falta cerrar \"}\" del diccionario.";
inline constexpr std::u16string_view kDictColonMissing =
    u"falta \":\" entre la clave y el valor del diccionario.";

}  // namespace trevalin::mini_python::messages
