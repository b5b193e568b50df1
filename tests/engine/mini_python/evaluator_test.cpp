/*
 * Tests compiled expressions run through a FakeEvalContext and its compile caches: precedence,
 * literals, which name a call reaches, comprehensions, the order in which calls run, discard flags
 * and what the cache keeps. The fixture gives each test the same variables and echo functions.
 * Most checks compare ctx.show, which returns either the value's print text or the exact error
 * message, so value cases and failure cases share one table. The context's log records the user
 * calls in the order they ran, which lets order be checked apart from the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "tests/engine/mini_python/fake_eval_context.h"

namespace trevalin::mini_python {
namespace {

using testing::FakeEvalContext;

// Every test starts from x = 7, lista = [3, 1, 2], texto = 'hola', d = {'a': 1}, the echo
// functions f and g, and doble.
class CompiledExpression : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.variables[u"x"] = Value::integer(7);
    ctx.variables[u"lista"] = Value::list({Value::integer(3), Value::integer(1), Value::integer(2)});
    ctx.variables[u"texto"] = Value::text(u"hola");
    ctx.variables[u"d"] = Value::dict();
    // The entry is added after d is stored, through the stored variable, so the context's d ends
    // up holding 'a'.
    ctx.variables[u"d"].asDict().set(Value::text(u"a"), Value::integer(1));
    // f and g log their call and give back their first argument.
    ctx.defineEcho(u"f");
    ctx.defineEcho(u"g");
    // doble reads its first argument as an int and doubles it; map(doble, [1, 2]) and doble(21)
    // below depend on that.
    ctx.defineFunction(u"doble", [](std::span<const Value> args) {
      return Value::integer(args[0].asInt() * 2);
    });
  }

  FakeEvalContext ctx;
};

// A single row of an expectAll table.
struct Case {
  std::string text;
  std::u16string_view shown;  // the print text of the value, or the exact message
};

// Uses EXPECT rather than ASSERT, so every row runs, and each failure names the text that caused
// it.
void expectAll(FakeEvalContext& ctx, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(ctx.show(c.text), c.shown) << c.text;
}

// Worked rows: "2 ** 3 ** 2" groups to the right, so 3 ** 2 = 9 and 2 ** 9 = 512. "-2 ** 2" binds
// ** before the minus, giving -(4). In "1 or 2 and 0", and binds first: 2 and 0 gives 0, then 1 or
// 0 gives 1.
TEST_F(CompiledExpression, PrecedenceAndAssociativity) {
  expectAll(ctx, {
      {"2 + 3 * 4", u"14"},
      {"(2 + 3) * 4", u"20"},
      {"2 ** 3 ** 2", u"512"},
      {"-2 ** 2", u"-4"},
      {"(-2) ** 2", u"4"},
      {"-x ** 2", u"-49"},
      {"2 ** -1", u"0.5"},
      {"2 ** 3 * 2", u"16"},
      {"10 - 4 - 3", u"3"},
      {"100 // 10 // 3", u"3"},
      {"2 * 3 % 4", u"2"},
      {"--5", u"5"},
      {"not 1 == 2", u"True"},
      {"not not 0", u"False"},
      {"not 3 in lista", u"False"},
      {"1 + 2 == 3", u"True"},
      {"1 < 2 and 2 < 3", u"True"},
      {"1 or 2 and 0", u"1"},
      {"0 or 2 and 3", u"3"},
      {"0 or 'x'", u"x"},
      {"0 and 1", u"0"},
      {"3 if 1 > 2 else 4", u"4"},
      {"1 if True else 2 if True else 3", u"1"},
      {"0 if False else 2 if False else 3", u"3"},
      {"1 if 0 else 2 or 3", u"2"},
      {"'a' in 'casa'", u"True"},
      {"3 not in lista", u"False"},
      {"5 not in lista", u"True"},
  });
}

// In "{1: 'x', 1.0: 'y'}" the key 1.0 equals 1, so the first key stays and the last value replaces
// it. An unknown escape such as \q keeps its backslash. None is read as a variable name, so it
// gives a NameError.
TEST_F(CompiledExpression, LiteralsDisplaysAndPostfix) {
  expectAll(ctx, {
      {"007", u"7"},
      {"(1)", u"1"},
      {"(1,)", u"(1,)"},
      {"()", u"()"},
      {"(1, 2,)", u"(1, 2)"},
      {"3.25", u"3.25"},
      {"9223372036854775807", u"9223372036854775807"},
      // Real literals beyond the double range read as CPython reads them.
      {"1" + std::string(400, '0') + ".5", u"Infinity"},
      {"0." + std::string(400, '0') + "1", u"0.0"},
      {"'it\\'s'", u"it's"},
      {"'a\\qb'", u"a\\qb"},
      {"True", u"True"},
      {"[1, 'a', True, 2.5]", u"[1, 'a', True, 2.5]"},
      {"[]", u"[]"},
      {"{}", u"{}"},
      {"{'a': 1, 'b': [2]}", u"{'a': 1, 'b': [2]}"},
      {"{1: 'x', 1.0: 'y'}", u"{1: 'y'}"},
      {"lista[0]", u"3"},
      {"lista[-1]", u"2"},
      {"[[1, 2], [3]][0][1]", u"2"},
      {"d['a']", u"1"},
      {"texto[1:3]", u"ol"},
      {"texto[:]", u"hola"},
      {"texto[-3:]", u"ola"},
      {"lista[:2]", u"[3, 1]"},
      {"(1, 2, 3)[1:]", u"(2, 3)"},
      {"texto.upper()", u"HOLA"},
      {"' a b '.strip().upper()", u"A B"},
      {"texto[1.5:]",
       u"TypeError: los límites de [inicio:fin] deben ser números, no un número decimal."},
      {"texto[:'a']", u"TypeError: los límites de [inicio:fin] deben ser números, no texto."},
      {"-'a'", u"TypeError: no se puede usar \"-\" delante de texto."},
      {"-True", u"TypeError: no se puede usar \"-\" delante de un booleano."},
      {"None",
       u"NameError: la variable \"None\" no existe todavía — revisa si le falta un bloque de "
       u"asignación antes."},
  });
}

// sum + sum([1, 2]) reads the variable sum (10) and calls the built-in sum (3), giving 13. max(3,
// 7, 7.0) shows 7 because the first of the equal maxima is kept.
TEST_F(CompiledExpression, BuiltinsAreResolvedByNameAndAnyOtherCallGoesToTheUser) {
  ctx.variables[u"sum"] = Value::integer(10);
  expectAll(ctx, {
      {"len(lista)", u"3"},
      {"str(3.0) + 'x'", u"3.0x"},
      {"max(3, 7, 7.0)", u"7"},
      {"range(3)", u"[0, 1, 2]"},
      {"pow(2, 10)", u"1024"},
      {"atan2(1, 0)", u"1.5707963267948966"},
      {"map(doble, [1, 2])", u"[2, 4]"},
      {"count([0, 1, 2, ''])", u"2"},
      // A variable named like a built-in reads as a variable; with "(" it is the built-in.
      {"sum + sum([1, 2])", u"13"},
      {"doble(21)", u"42"},
      {"nada(1)",
       u"NameError: la variable \"nada\" no existe todavía — revisa si le falta un bloque de "
       u"asignación antes."},
  });
}

// The loop variables are not local to the comprehension: x starts at 7 and ends as 2, the last
// item of range(3). y starts as 'antes' and ends as 2, the last item of lista. z is never bound
// because walking 5 fails before the first item.
TEST_F(CompiledExpression, ComprehensionsFilterAndLeaveTheirVariableInTheRunningScope) {
  ctx.variables[u"y"] = Value::text(u"antes");
  expectAll(ctx, {
      {"[x * 2 for x in range(3) if x != 1]", u"[0, 4]"},
      {"[c for c in 'ab']", u"['a', 'b']"},
      {"[k for k in {'a': 1, 'b': 2}]", u"['a', 'b']"},
      {"[y if y > 1 else 0 for y in lista]", u"[3, 0, 2]"},
      {"[y for y in lista if y > 1]", u"[3, 2]"},
      {"[z for z in 5]", u"TypeError: no se puede recorrer con for algo que es un número."},
  });
  // The loop variable overwrote x and y and keeps the last item; z never got one.
  EXPECT_EQ(ctx.show("x"), u"2");
  EXPECT_EQ(ctx.show("y"), u"2");
  EXPECT_EQ(ctx.variables.count(u"z"), 0u);
}

// A list is walked in place: when the element's call grows or shrinks it, the walk sees the
// list as it stands on each turn and never reads past its end.
TEST_F(CompiledExpression, AComprehensionSeesTheListChangeUnderIt) {
  // Both functions hold a reference to the list stored in lista and change it while the
  // comprehension walks it.
  PyList& items = ctx.variables[u"lista"].asList();
  ctx.defineFunction(u"crece", [&items](std::span<const Value> args) {
    if (items.items.size() < 5) items.items.push_back(Value::integer(9));
    return args[0];
  });
  // Trace: turn 1 reads 3 and the list grows to 4; turn 2 reads 1 and it grows to 5; turn 3 reads
  // 2 and the size stays at 5. Turns 4 and 5 read the appended 9s, so the walk ends at the new
  // length.
  EXPECT_EQ(ctx.show("[crece(v) for v in lista]"), u"[3, 1, 2, 9, 9]");
  ctx.defineFunction(u"encoge", [&items](std::span<const Value> args) {
    items.items.clear();
    return args[0];
  });
  // The list now holds five items. encoge empties it on the first turn, after the walk has already
  // taken 3, so the next turn finds the end and stops with [3].
  EXPECT_EQ(ctx.show("[encoge(v) for v in lista]"), u"[3]");
}

// The calls column is the log those calls must leave. In the comprehension row, g runs for every
// item before f runs for the items that pass. In the atan2 row, nothing is logged because 'a' is
// rejected before f(1) runs.
TEST_F(CompiledExpression, ShortCircuitAndTernaryEvaluateOnlyWhatTheyNeedInOrder) {
  const struct {
    const char* text;
    std::u16string_view shown;
    std::u16string_view calls;
  } cases[] = {
      {"[] and f(1)", u"[]", u""},
      {"f(1) or f(2)", u"1", u"f(1)"},
      {"f(0) or f(2)", u"2", u"f(0) f(2)"},
      {"f(0) and f(2)", u"0", u"f(0)"},
      {"f(3) if f(0) else f(4)", u"4", u"f(0) f(4)"},
      {"f(3) if f(1) else f(4)", u"3", u"f(1) f(3)"},
      {"f(1) + f(2) * f(3)", u"7", u"f(1) f(2) f(3)"},
      {"f(2) ** f(3)", u"8", u"f(2) f(3)"},
      {"{f(1): f(2), f(3): f(4)}", u"{1: 2, 3: 4}", u"f(1) f(2) f(3) f(4)"},
      {"[f(1), f(2)][f(0)]", u"1", u"f(1) f(2) f(0)"},
      {"texto[f(1):f(3)]", u"ol", u"f(1) f(3)"},
      {"f('a').upper(g('b'))", u"A", u"f('a') g('b')"},
      {"[f(i) for i in [1, 2] if g(i) > 1]", u"[2]", u"g(1) g(2) f(2)"},
      // atan2 tests y as soon as it is evaluated, before x runs.
      {"atan2('a', f(1))", u"TypeError: atan2(...) necesita un número, no texto.", u""},
      {"f(g(1))", u"1", u"g(1) f(1)"},
  };
  // The log is cleared for each row, so the comparison sees only that row's calls.
  for (const auto& c : cases) {
    ctx.log.clear();
    EXPECT_EQ(ctx.show(c.text), c.shown) << c.text;
    EXPECT_EQ(ctx.logText(), c.calls) << c.text;
  }
}

// Argument counts are checked at compile time: zip with one argument, map with one, pow with
// three. None of the f calls runs, not even f(2), the left operand of +.
TEST_F(CompiledExpression, CompileTimeCountErrorsComeBeforeAnyArgumentRuns) {
  for (const char* text : {"zip(f(1))", "f(2) + map(f(1))", "pow(f(1), f(2), f(3))"}) {
    ctx.log.clear();
    EXPECT_EQ(ctx.show(text).substr(0, 11), u"TypeError: ") << text;
    EXPECT_EQ(ctx.logText(), u"") << text;
  }
}

TEST_F(CompiledExpression, PiAndEAreConstantsUnlessAVariableHasTheName) {
  EXPECT_EQ(ctx.show("pi"), u"3.141592653589793");
  EXPECT_EQ(ctx.show("e"), u"2.718281828459045");
  // A variable named pi or e hides the constant, with any kind of value.
  ctx.variables[u"pi"] = Value::integer(3);
  ctx.variables[u"e"] = Value::text(u"mía");
  EXPECT_EQ(ctx.show("pi * 2"), u"6");
  EXPECT_EQ(ctx.show("e"), u"mía");
  // Only pi and e fall back: a name that merely starts like them is a plain variable.
  EXPECT_EQ(ctx.show("pi2"),
            u"NameError: la variable \"pi2\" no existe todavía — revisa si le falta un bloque "
            u"de asignación antes.");
  // pi(...) is a call of a user function pi, never the constant.
  ctx.defineFunction(u"e", [](std::span<const Value>) { return Value::text(u"mi e"); });
  EXPECT_EQ(ctx.show("e()"), u"mi e");
}

TEST_F(CompiledExpression, AReporterWinsOverAUserFunctionOfTheSameName) {
  ctx.defineFunction(u"random", [](std::span<const Value>) { return Value::text(u"usuario"); });
  ctx.reporters[u"random"] = [](std::span<const Value>) { return Value::real(0.25); };
  EXPECT_EQ(ctx.show("random()"), u"0.25");
  // The reporter ran, not the user function, and the log marks the call with the reporter: prefix.
  EXPECT_EQ(ctx.logText(), u"reporter:random()");
  // A built-in wins over both.
  ctx.reporters[u"len"] = [](std::span<const Value>) { return Value::integer(-1); };
  EXPECT_EQ(ctx.show("len(lista)"), u"3");
}

// discardFlags gets one entry per user call, in call order. An entry is true only when that call's
// result is the statement's whole value. Parentheses keep it whole, and so does the chosen branch
// of a conditional, but a call used as an argument or operand does not.
TEST_F(CompiledExpression, OnlyTheWholeExpressionOfAStatementMayDiscardItsResult) {
  const struct {
    const char* text;
    std::vector<bool> flags;  // per user call, in call order
  } cases[] = {
      {"f(1)", {true}},
      {"(f(1))", {true}},
      {"f(g(1))", {false, true}},
      {"f(1) + 1", {false}},
      {"[f(1)]", {false}},
      {"f(1) if g(1) else 0", {false, true}},
  };
  for (const auto& c : cases) {
    ctx.discardFlags.clear();
    ctx.caches.evalStatement(c.text, ctx);
    EXPECT_EQ(ctx.discardFlags, c.flags) << c.text;
  }
  // caches.eval is the expression form, so even a bare call keeps its result.
  ctx.discardFlags.clear();
  ctx.caches.eval(std::string_view("f(1)"), ctx);
  EXPECT_EQ(ctx.discardFlags, std::vector<bool>{false});
}

// Identity is compared, not value: the outer list, the inner [2] and an empty {} are all built
// again on each evaluation.
TEST_F(CompiledExpression, ContainerDisplaysAreNewOnEveryEvaluation) {
  const Value first = ctx.caches.eval(std::string_view("[1, [2]]"), ctx);
  const Value second = ctx.caches.eval(std::string_view("[1, [2]]"), ctx);
  EXPECT_NE(first.identity(), second.identity());
  EXPECT_NE(first.asList().items[1].identity(), second.asList().items[1].identity());
  const Value emptyA = ctx.caches.eval(std::string_view("{}"), ctx);
  const Value emptyB = ctx.caches.eval(std::string_view("{}"), ctx);
  EXPECT_NE(emptyA.identity(), emptyB.identity());
}

// evalArgList returns each value, with the calls run left to right.
TEST_F(CompiledExpression, ArgListsAndPrintArgsEvaluateInOrder) {
  const ValueVector values = ctx.caches.evalArgList("f(1), f(2) + 3", ctx);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(pyStringify(values[1]), u"5");
  EXPECT_EQ(ctx.logText(), u"f(1) f(2)");

  ctx.log.clear();
  // Keyword arguments are evaluated after the items, whatever their place in the text.
  const PrintArgs print = ctx.caches.evalPrintArgs("end=f('!'), f(1), sep=f('-'), f(2)", ctx);
  ASSERT_EQ(print.values.size(), 2u);
  EXPECT_EQ(pyStringify(*print.sep), u"-");
  EXPECT_EQ(pyStringify(*print.end), u"!");
  // Items first, then sep, then end, whatever order they were written in.
  EXPECT_EQ(ctx.logText(), u"f(1) f(2) f('-') f('!')");

  // When sep is given twice, the last one wins. An end that is not given stays an empty optional.
  // Empty text yields no values and neither sep nor end.
  const PrintArgs later = ctx.caches.evalPrintArgs("sep='a', 1, sep='b'", ctx);
  EXPECT_EQ(pyStringify(*later.sep), u"b");
  EXPECT_FALSE(later.end.has_value());
  const PrintArgs none = ctx.caches.evalPrintArgs("", ctx);
  EXPECT_TRUE(none.values.empty() && !none.sep && !none.end);
}

// The cache is keyed by the exact text, so "x+1" and "x + 1" take two entries.
TEST_F(CompiledExpression, CachesKeepCompiledTextsByExactTextAndNeverAFailure) {
  ctx.caches.eval(std::string_view("x + 1"), ctx);
  ctx.caches.eval(std::string_view("x + 1"), ctx);
  EXPECT_EQ(ctx.caches.size(), 1u);
  ctx.caches.eval(std::string_view("x+1"), ctx);
  EXPECT_EQ(ctx.caches.size(), 2u);

  // A text that fails to compile fails again each time and leaves nothing behind.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ctx.show("zip(lista)"), u"TypeError: zip(...) necesita exactamente 2 listas o tuplas.");
    EXPECT_EQ(ctx.show("(1"), u"Error de sintaxis: falta cerrar paréntesis.");
    EXPECT_THROW(ctx.caches.evalArgList("1,", ctx), PyRuntimeError);
    EXPECT_THROW(ctx.caches.evalPrintArgs("'abc", ctx), PyRuntimeError);
  }
  EXPECT_EQ(ctx.caches.size(), 2u);
  // A runtime failure does not undo a compilation: the text stays compiled.
  EXPECT_EQ(ctx.show("1 / 0"), u"ZeroDivisionError: no se puede dividir entre cero.");
  // "1 / 0" compiles and fails only when run, so its compiled form stays in the cache, which
  // becomes 3.
  EXPECT_EQ(ctx.caches.size(), 3u);
}

// The UTF-16 text and the UTF-8 text of the same source share one cache entry, so the size is 1.
TEST_F(CompiledExpression, LambdaBodiesHeldAsUtf16ShareTheCache) {
  EXPECT_EQ(pyStringify(ctx.caches.eval(std::u16string_view(u"'ñ' + texto"), ctx)), u"ñhola");
  EXPECT_EQ(pyStringify(ctx.caches.eval(std::string_view("'ñ' + texto"), ctx)), u"ñhola");
  EXPECT_EQ(ctx.caches.size(), 1u);
}

}  // namespace
}  // namespace trevalin::mini_python
