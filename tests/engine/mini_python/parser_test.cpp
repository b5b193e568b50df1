/*
 * Checks the Spanish messages that compiling expression text raises. compileMessage sends each
 * text through compileExpression, compileArgList or compilePrintArgs, catches the PyRuntimeError
 * and returns its message, or "(compiles)" when nothing is thrown, and tables of text and expected
 * message are compared against it. The cases cover each syntax message, built-in argument counts
 * checked while compiling, the different empty and trailing rules of argument lists and print
 * arguments, ExprParser::kMaxNesting at and past its edge, and the 64-bit ceiling on integer
 * literals. No test shares state with another.
 */
#include "app/engine/mini_python/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {
namespace {

// Picks the compile entry point, since one text can pass in one form and fail in another: "" fails
// as an expression or argument list but compiles as print arguments.
enum class Form { expression, argList, printArgs };

// The message of compiling `text`, or "(compiles)".
std::u16string compileMessage(const std::string& text, Form form = Form::expression) {
  // Case texts are narrow UTF-8 literals (such as "año"), and the compile functions take UTF-16,
  // so each text is converted first.
  const std::u16string source = utf8ToUtf16(text);
  // Only PyRuntimeError is turned into a message; any other exception leaves compileMessage and
  // fails the test instead of being compared.
  try {
    switch (form) {
      // The compiled result is dropped; only whether compiling throws, and with what message, is
      // checked.
      case Form::expression: compileExpression(source); break;
      case Form::argList: compileArgList(source); break;
      case Form::printArgs: compilePrintArgs(source); break;
    }
  } catch (const PyRuntimeError& error) {
    return error.message();
  }
  // No expected message equals this sentinel, because each one starts with "Error de sintaxis" or
  // "TypeError".
  return u"(compiles)";
}

// Builds the long inputs for the nesting tests; repeat("(", 3) gives "(((", and a count of zero or
// less gives an empty string.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Several different mistakes share one message: a second colon in a slice ("x[1:5:2]") and an
// empty subscript both read as an unclosed "]". "1e3" is refused after "e3" because the tokenizer
// splits it into 1 and the name e3. Chained comparisons and calling a call's result are refused as
// leftover text.
TEST(ExprParser, EverySyntaxMessage) {
  const struct {
    const char* text;
    std::u16string_view message;
  } cases[] = {
      {"'abc", u"Error de sintaxis: falta cerrar comillas en \"'abc\"."},
      {"año", u"Error de sintaxis: no entiendo el símbolo \"ñ\" en \"año\"."},
      {"", u"Error de sintaxis: falta un valor en un hueco."},
      {" \t ", u"Error de sintaxis: falta un valor en un hueco."},
      {"1 if 2", u"Error de sintaxis: a este \"if\" dentro de una expresión le falta su \"else\"."},
      {"1 if 2 3", u"Error de sintaxis: a este \"if\" dentro de una expresión le falta su \"else\"."},
      {"x[]", u"Error de sintaxis: falta cerrar \"]\"."},
      {"x[1:5:2]", u"Error de sintaxis: falta cerrar \"]\"."},
      {"x[1", u"Error de sintaxis: falta cerrar \"]\"."},
      {"x[1:2", u"Error de sintaxis: falta cerrar \"]\"."},
      {"x[", u"Error de sintaxis: falta un valor."},
      {"t.(1)", u"Error de sintaxis: se esperaba el nombre de un método después de \".\"."},
      {"t.", u"Error de sintaxis: se esperaba el nombre de un método después de \".\"."},
      {"t.xcor", u"Error de sintaxis: a \".xcor\" le falta \"(...)\"."},
      {"t.xcor + 1", u"Error de sintaxis: a \".xcor\" le falta \"(...)\"."},
      {"f(1, 2", u"Error de sintaxis: falta cerrar paréntesis de la llamada."},
      {"f(1 2)", u"Error de sintaxis: falta cerrar paréntesis de la llamada."},
      {"t.m(1", u"Error de sintaxis: falta cerrar paréntesis de la llamada."},
      {"range(1, 2", u"Error de sintaxis: falta cerrar paréntesis de la llamada."},
      {"f(1,)", u"Error de sintaxis: no esperaba \")\" ahí."},
      {"1 +", u"Error de sintaxis: falta un valor."},
      {"(", u"Error de sintaxis: falta un valor."},
      {"(1, 2", u"Error de sintaxis: falta cerrar paréntesis de la tupla."},
      {"(1, 2 3)", u"Error de sintaxis: falta cerrar paréntesis de la tupla."},
      {"(1,,)", u"Error de sintaxis: no esperaba \",\" ahí."},
      {"(1", u"Error de sintaxis: falta cerrar paréntesis."},
      {"(1 2)", u"Error de sintaxis: falta cerrar paréntesis."},
      {"[x for 1 in y]",
       u"Error de sintaxis: se esperaba el nombre de una variable después de \"for\" en la "
       u"comprensión de lista."},
      {"[x for y z]",
       u"Error de sintaxis: se esperaba \"in\" después de la variable en la comprensión de "
       u"lista."},
      {"[x for y in z", u"Error de sintaxis: falta cerrar \"]\" de la comprensión de lista."},
      // The iterable is an "or" level: a conditional there needs parentheses.
      {"[x for x in a if b else c]",
       u"Error de sintaxis: falta cerrar \"]\" de la comprensión de lista."},
      {"[1, 2", u"Error de sintaxis: falta cerrar \"]\" de la lista."},
      {"[1 2]", u"Error de sintaxis: falta cerrar \"]\" de la lista."},
      {"[1, 2,]", u"Error de sintaxis: no esperaba \"]\" ahí."},
      {"{1: 2", u"Error de sintaxis: falta cerrar \"}\" del diccionario."},
      {"{1: 2,}", u"Error de sintaxis: no esperaba \"}\" ahí."},
      {"{1 2}", u"Error de sintaxis: falta \":\" entre la clave y el valor del diccionario."},
      {"+5", u"Error de sintaxis: no esperaba \"+\" ahí."},
      {"= 1", u"Error de sintaxis: no esperaba \"=\" ahí."},
      {")", u"Error de sintaxis: no esperaba \")\" ahí."},
      {"]", u"Error de sintaxis: no esperaba \"]\" ahí."},
      {"}", u"Error de sintaxis: no esperaba \"}\" ahí."},
      {",", u"Error de sintaxis: no esperaba \",\" ahí."},
      {".5", u"Error de sintaxis: no esperaba \".\" ahí."},
      {":", u"Error de sintaxis: no esperaba \":\" ahí."},
      {"1 2", u"Error de sintaxis: sobra algo después de \"2\"."},
      {"'a' 'b'", u"Error de sintaxis: sobra algo después de \"b\"."},
      {"x = 1", u"Error de sintaxis: sobra algo después de \"=\"."},
      {"1 < 2 < 3", u"Error de sintaxis: sobra algo después de \"<\"."},
      {"x is None", u"Error de sintaxis: sobra algo después de \"is\"."},
      {"f(1)(2)", u"Error de sintaxis: sobra algo después de \"(\"."},
      {"1e3", u"Error de sintaxis: sobra algo después de \"e3\"."},
      {"round(2.567, 2)", u"Error de sintaxis: falta cerrar paréntesis de round(...)."},
      {"len(1", u"Error de sintaxis: falta cerrar paréntesis de len(...)."},
      {"len()", u"Error de sintaxis: no esperaba \")\" ahí."},
  };
  // Streaming the case's text names the failing input in the test output.
  for (const auto& c : cases) EXPECT_EQ(compileMessage(c.text), c.message) << c.text;
}

// Fixed arities of zip, map, filter, count, pow and atan2 are refused at compile time with a
// TypeError. Counts that the operation tests itself, like range() and max(), compile, and a
// built-in name not followed by "(" is never checked.
TEST(ExprParser, BuiltinArgumentCountsAreCheckedWhileCompiling) {
  const struct {
    const char* text;
    std::u16string_view message;
  } cases[] = {
      {"zip(a)", u"TypeError: zip(...) necesita exactamente 2 listas o tuplas."},
      {"zip(a, b, c)", u"TypeError: zip(...) necesita exactamente 2 listas o tuplas."},
      {"map(f)", u"TypeError: map(función, iterable) necesita exactamente 2 argumentos."},
      {"filter(f, a, b)",
       u"TypeError: filter(función, iterable) necesita exactamente 2 argumentos."},
      {"count()",
       u"TypeError: count(iterable) o count(función, iterable) necesita 1 o 2 argumentos."},
      {"count(f, a, b)",
       u"TypeError: count(iterable) o count(función, iterable) necesita 1 o 2 argumentos."},
      {"pow(2)", u"TypeError: pow(base, exponente) necesita exactamente 2 números."},
      {"atan2(1, 2, 3)", u"TypeError: atan2(y, x) necesita exactamente 2 números."},
      // Counts that the operation itself tests compile fine.
      {"range()", u"(compiles)"},
      {"max()", u"(compiles)"},
      {"count(a)", u"(compiles)"},
      {"zip(a, b)", u"(compiles)"},
      // A built-in name not followed by "(" is a plain variable name.
      {"sum + len", u"(compiles)"},
  };
  for (const auto& c : cases) EXPECT_EQ(compileMessage(c.text), c.message) << c.text;
}

// Argument lists refuse an empty text and a trailing comma ("1," asks for a missing value), while
// print arguments accept an empty text.
TEST(ExprParser, ArgListsAndPrintArgumentsHaveTheirOwnEmptyAndTrailingRules) {
  EXPECT_EQ(compileMessage("", Form::argList), u"Error de sintaxis: falta un valor en un hueco.");
  EXPECT_EQ(compileMessage("1,", Form::argList), u"Error de sintaxis: falta un valor.");
  EXPECT_EQ(compileMessage("1, 2 3", Form::argList),
            u"Error de sintaxis: sobra algo después de \"3\".");
  EXPECT_EQ(compileMessage("", Form::printArgs), u"(compiles)");
  // A keyword argument may stand between positional ones here.
  EXPECT_EQ(compileMessage("1, sep='-', 2", Form::printArgs), u"(compiles)");
  EXPECT_EQ(compileMessage("1 2", Form::printArgs),
            u"Error de sintaxis: sobra algo después de \"2\".");
  // "sep" without "=" is an ordinary name, and "x = 1" is still leftover text.
  EXPECT_EQ(compileMessage("sep", Form::printArgs), u"(compiles)");
  EXPECT_EQ(compileMessage("x = 1", Form::printArgs),
            u"Error de sintaxis: sobra algo después de \"=\".");

  // items holds only the two positional values; sep and end are kept apart from it and are true
  // when they were given.
  const CompiledPrintArgs args = compilePrintArgs(u"1, 2, sep='-', end='!'");
  EXPECT_EQ(args.items.size(), 2u);
  EXPECT_TRUE(args.sep && args.end);
  // A blank text yields no items and neither sep nor end.
  const CompiledPrintArgs empty = compilePrintArgs(u"   ");
  EXPECT_TRUE(empty.items.empty() && !empty.sep && !empty.end);
}

// Deep nesting is refused with a syntax error, never a stack overflow, in every form that
// nests: brackets, prefixes, right-associative powers and long left-associative chains.
TEST(ExprParser, NestingBeyondTheLimitIsASyntaxError) {
  // The message states 200, so it has to agree with ExprParser::kMaxNesting for the "beyond" cases
  // to match.
  const std::u16string tooDeep =
      u"Error de sintaxis: la expresión tiene demasiados niveles anidados (más de 200); "
      u"divídela en partes más pequeñas, por ejemplo con variables.";
  // Each pair has exactly limit levels, which must compile, and limit + 1, which must fail. With a
  // limit of 200, "1" followed by 200 " + 1" compiles but 201 does not, so each operator of a left
  // chain counts as one level.
  const int limit = ExprParser::kMaxNesting;
  const struct {
    std::string atLimit;
    std::string beyond;
  } cases[] = {
      {repeat("(", limit) + "1" + repeat(")", limit),
       repeat("(", limit + 1) + "1" + repeat(")", limit + 1)},
      {repeat("[", limit) + "1" + repeat("]", limit),
       repeat("[", limit + 1) + "1" + repeat("]", limit + 1)},
      {repeat("-", limit) + "1", repeat("-", limit + 1) + "1"},
      {repeat("not ", limit) + "1", repeat("not ", limit + 1) + "1"},
      {"1" + repeat(" + 1", limit), "1" + repeat(" + 1", limit + 1)},
      {"2" + repeat(" ** 1", limit), "2" + repeat(" ** 1", limit + 1)},
      {"x" + repeat("[0]", limit), "x" + repeat("[0]", limit + 1)},
      {"t" + repeat(".f()", limit), "t" + repeat(".f()", limit + 1)},
      {repeat("f(", limit) + "1" + repeat(")", limit),
       repeat("f(", limit + 1) + "1" + repeat(")", limit + 1)},
      {"1" + repeat(" if 1 else 1", limit), "1" + repeat(" if 1 else 1", limit + 1)},
  };
  for (const auto& c : cases) {
    // Texts run to thousands of characters, so only their first 20 are printed on failure.
    EXPECT_EQ(compileMessage(c.atLimit), u"(compiles)") << c.atLimit.substr(0, 20);
    EXPECT_EQ(compileMessage(c.beyond), tooDeep) << c.beyond.substr(0, 20);
  }
  // Far beyond: still one clean message, whatever the form.
  EXPECT_EQ(compileMessage(repeat("(", 100000)), tooDeep);
  // A hundred thousand minus signs checks prefixes at the same scale as the unclosed parentheses
  // above.
  EXPECT_EQ(compileMessage(repeat("-", 100000) + "1"), tooDeep);
  // "+1" without blanks still splits into an operator and a number, so this is a left-associative
  // chain of 100,000 additions.
  EXPECT_EQ(compileMessage("1" + repeat("+1", 100000)), tooDeep);
  // Wide is not deep: a long flat list is fine.
  EXPECT_EQ(compileMessage("[" + repeat("1, ", 5000) + "1]"), u"(compiles)");
}

// 9223372036854775807 is INT64_MAX, the largest literal that compiles; one more is refused with a
// message that names both the number and that maximum.
TEST(ExprParser, IntegerLiteralsBeyondSixtyFourBitsAreRefused) {
  EXPECT_EQ(compileMessage("9223372036854775807"), u"(compiles)");
  EXPECT_EQ(compileMessage("9223372036854775808"),
            u"Error de sintaxis: el número 9223372036854775808 es demasiado grande (el máximo "
            u"es 9223372036854775807).");
}

}  // namespace
}  // namespace trevalin::mini_python
