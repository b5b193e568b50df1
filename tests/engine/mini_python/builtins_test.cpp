/*
 * Tests the mini-Python built-ins: the order of the table and its argument forms, each function's
 * results and Spanish error messages, int64 limits and NaN cases, range's size cap, list sorting,
 * and the built-ins that call user functions. The call helper mimics a compiled call: it runs each
 * row's checkArgument on every argument in order and then the body, and outcome turns the result
 * or the thrown error into text. FakeCalls implements CallContext, so map, filter and count can
 * invoke C++ lambdas registered as named functions while every argument they pass is logged.
 */
#include "app/engine/mini_python/builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "app/engine/mini_python/operators.h"
#include "tests/engine/mini_python/value_test_support.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Calls the C++ body registered under the function value's name and logs every call.
class FakeCalls : public CallContext {
 public:
  using Body = std::function<Value(const Value&)>;

  // Bodies are keyed by name, so defining a second function with the same name makes both function
  // values run the later body.
  Value define(const std::u16string& name, Body body) {
    bodies_[name] = std::move(body);
    auto function = std::make_shared<PyFunction>();
    function->name = name;
    function->params = {u"x"};
    return Value::function(std::move(function));
  }

  // Only args[0] is passed on and logged, as repr text, so a text argument a appears as 'a'. A
  // value that is not a function raises the same TypeError that the last map case expects.
  Value invokeValue(const Value& function, std::span<const Value> args) override {
    if (!function.isFunction()) {
      throw PyRuntimeError(u"TypeError: \"la función\" no es una función, no se puede llamar con (...).");
    }
    log.push_back(repr(args[0]));
    // at() throws std::out_of_range for a function value that was not made by define.
    return bodies_.at(function.asFunction().name)(args[0]);
  }

  std::vector<std::string> log;

 private:
  std::map<std::u16string, Body> bodies_;
};

// Calls a built-in by name the way the compiled call does: arguments checked as they come.
std::string call(const char16_t* name, ValueVector args, CallContext* context = nullptr) {
  FakeCalls none;
  const BuiltinFunction* builtin = findBuiltin(name);
  // Returns a marker instead of failing, so a lookup miss shows as a plain mismatch.
  if (builtin == nullptr) return "(no built-in)";
  return outcome([&] {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (builtin->checkArgument) builtin->checkArgument(i, args[i]);
    }
    return builtin->call(context ? *context : none, args);
  });
}

TEST(BuiltinTable, NamesArgumentFormsAndCompileTimeCounts) {
  const char16_t* names[] = {u"len", u"str", u"range", u"min", u"max", u"sum", u"mean", u"stdev",
                             u"enumerate", u"zip", u"map", u"filter", u"count", u"sorted", u"all",
                             u"any", u"abs", u"pow", u"float", u"int", u"list", u"round", u"sqrt",
                             u"sin", u"cos", u"tan", u"atan2"};
  // The table's order is fixed, and lookup is case-sensitive, so Len is not found. print is not in
  // this table.
  ASSERT_EQ(builtinFunctions().size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(builtinFunctions()[i].name, names[i]);
  EXPECT_EQ(findBuiltin(u"print"), nullptr);
  EXPECT_EQ(findBuiltin(u"Len"), nullptr);

  const struct {
    const char16_t* name;
    int min;
    int max;
    const char* message;
  } counted[] = {
      {u"zip", 2, 2, "TypeError: zip(...) necesita exactamente 2 listas o tuplas."},
      {u"map", 2, 2, "TypeError: map(función, iterable) necesita exactamente 2 argumentos."},
      {u"filter", 2, 2, "TypeError: filter(función, iterable) necesita exactamente 2 argumentos."},
      {u"count", 1, 2, "TypeError: count(iterable) o count(función, iterable) necesita 1 o 2 argumentos."},
      {u"pow", 2, 2, "TypeError: pow(base, exponente) necesita exactamente 2 números."},
      {u"atan2", 2, 2, "TypeError: atan2(y, x) necesita exactamente 2 números."},
  };
  // These rows take an argument list with a fixed count range and give their own message for a
  // wrong count.
  for (const auto& c : counted) {
    const BuiltinFunction* row = findBuiltin(c.name);
    EXPECT_EQ(row->args, BuiltinArgs::list);
    EXPECT_EQ(row->minCount, c.min);
    EXPECT_EQ(row->maxCount, c.max);
    EXPECT_EQ(utf16ToUtf8(row->countMessage), c.message);
  }
  // range, min and max take lists but have no count message. Their count errors come from their
  // bodies, as the range and max cases below show.
  for (const char16_t* listed : {u"range", u"min", u"max"}) {
    EXPECT_EQ(findBuiltin(listed)->args, BuiltinArgs::list);
    EXPECT_TRUE(findBuiltin(listed)->countMessage.empty());
  }
  EXPECT_EQ(findBuiltin(u"len")->args, BuiltinArgs::one);
}

// Each case compares text: results appear in Python form, strings with quotes, and errors as type
// plus message. The same helper runs checkArgument and the body, so an error from either one shows
// up here.
TEST(Builtins, ResultsAndMessagesOfEachFunction) {
  // max keeps its current best when a comparison with NaN is false. For [NaN, 1], NaN is first and
  // stays; for [1, NaN, 0], 1 is never replaced.
  const double nan = std::nan("");
  // On ties the earlier item wins, so max(1, 1.0) gives 1. Ints and reals compare exactly:
  // 9007199254740993 would round to 9007199254740992.0 as a double and tie, yet the int is
  // expected to win.
  const struct {
    const char16_t* name;
    ValueVector args;
    // Stepping past the end must not overflow. range(kMax − 3, kMax, 2) stops after kMax − 1,
    // because the next value would be kMax + 1. Going down from kMin + 1 by −5 yields just one
    // item.
    const char* result;
  } cases[] = {
      {u"len", {S("hola")}, "4"},
      {u"len", {D({{S("a"), I(1)}, {S("b"), I(2)}})}, "2"},
      {u"len", {Tu({I(1)})}, "1"},
      {u"len", {I(5)}, "TypeError: len(...) no funciona con un número."},
      {u"str", {R(2.0)}, "'2.0'"},
      {u"str", {L({S("a")})}, "'[\\'a\\']'"},

      {u"range", {I(3)}, "[0, 1, 2]"},
      {u"range", {I(-2)}, "[]"},
      {u"range", {I(2), I(5)}, "[2, 3, 4]"},
      {u"range", {I(5), I(0), I(-2)}, "[5, 3, 1]"},
      {u"range", {I(0), I(5), I(0)}, "ValueError: range(...) no acepta un salto de 0 (el ciclo nunca avanzaría)."},
      {u"range", {}, "TypeError: range(...) necesita 1, 2 o 3 números."},
      {u"range", {I(1), I(2), I(3), I(4)}, "TypeError: range(...) necesita 1, 2 o 3 números."},
      {u"range", {R(2.0)}, "TypeError: range(...) necesita números, no un número decimal."},
      {u"range", {I(1), B(true)}, "TypeError: range(...) necesita números, no un booleano."},
      {u"range", {S("a"), R(1.0)}, "TypeError: range(...) necesita números, no texto."},
      {u"range", {I(kMax - 2), I(kMax)}, "[9223372036854775805, 9223372036854775806]"},
      {u"range", {I(kMax - 3), I(kMax), I(2)}, "[9223372036854775804, 9223372036854775806]"},
      {u"range", {I(kMin + 1), I(kMin), I(-5)}, "[-9223372036854775807]"},

      {u"max", {I(3), I(7), R(7.0)}, "7"},
      {u"max", {I(1), R(1.0)}, "1"},
      {u"max", {R(1.0), I(2)}, "2"},
      {u"min", {L({I(4), R(2.5), I(9)})}, "2.5"},
      {u"max", {L({R(nan), I(1)})}, "NaN"},
      {u"max", {L({I(1), R(nan), I(0)})}, "1"},
      {u"max", {L({I(9007199254740993), R(9007199254740992.0)})}, "9007199254740993"},
      {u"max", {L()}, "ValueError: max(...) no funciona con una lista vacía."},
      {u"min", {Tu()}, "ValueError: min(...) no funciona con una lista vacía."},
      {u"max", {}, "TypeError: max(...) necesita al menos un argumento."},
      {u"max", {S("abc")}, "TypeError: max(...) necesita una lista o tupla, no texto."},
      {u"max", {I(1), S("a")}, "TypeError: max(...) solo funciona con números."},
      {u"min", {L({I(1), B(false)})}, "TypeError: min(...) solo funciona con números."},
      {u"min", {I(5)}, "TypeError: min(...) necesita una lista o tupla, no un número."},

      {u"sum", {L()}, "0"},
      {u"sum", {L({I(1), I(2)})}, "3"},
      {u"sum", {L({I(1), R(2.5)})}, "3.5"},
      {u"sum", {Tu({I(1), I(2)})}, "3"},
      {u"sum", {L({I(kMax), I(1)})}, "-9223372036854775808"},
      // The int total wraps first, then turns real at the first real and stays one.
      {u"sum", {L({I(kMax), I(1), R(0.5), I(2)})}, "-9223372036854776000.0"},
      {u"sum", {L({R(-0.0)})}, "0.0"},
      {u"sum", {L({I(1), R(2.5), B(true)})}, "TypeError: sum(...) solo funciona con números."},
      {u"sum", {L({S("a")})}, "TypeError: sum(...) solo funciona con números."},
      {u"sum", {D()}, "TypeError: sum(...) necesita una lista o tupla, no un diccionario."},

      {u"mean", {L({I(1), I(2), I(3), I(4)})}, "2.5"},
      {u"mean", {L()}, "ValueError: mean(...) no funciona con una lista vacía."},
      {u"mean", {S("12")}, "TypeError: mean(...) necesita una lista o tupla, no texto."},
      {u"mean", {L({I(1), S("2")})}, "TypeError: mean(...) solo funciona con números."},
      {u"stdev", {L({I(5)})}, "ValueError: stdev(...) necesita al menos 2 valores."},
      {u"stdev", {L()}, "ValueError: stdev(...) no funciona con una lista vacía."},
      {u"stdev", {L({I(1), I(1)})}, "0.0"},

      {u"enumerate", {S("ab")}, "[(0, 'a'), (1, 'b')]"},
      {u"enumerate", {D({{S("k"), I(9)}})}, "[(0, 'k')]"},
      {u"enumerate", {I(3)}, "TypeError: enumerate(...) no funciona con un número."},
      {u"zip", {L({I(1), I(2), I(3)}), Tu({S("a"), S("b")})}, "[(1, 'a'), (2, 'b')]"},
      {u"zip", {I(1), L({I(2)})}, "TypeError: zip(...) necesita listas o tuplas, no un número."},
      {u"zip", {L(), S("ab")}, "TypeError: zip(...) necesita listas o tuplas, no texto."},

      {u"sorted", {L({I(3), R(1.5), I(2)})}, "[1.5, 2, 3]"},
      {u"sorted", {L({S("b"), S("B"), S("a")})}, "['B', 'a', 'b']"},
      {u"sorted", {Tu({I(2), I(1)})}, "[1, 2]"},
      {u"sorted", {L()}, "[]"},
      {u"sorted", {L({I(1), S("a")})}, "TypeError: .sort() solo funciona con listas de números o de texto."},
      {u"sorted", {L({B(true), B(false)})}, "TypeError: .sort() solo funciona con listas de números o de texto."},
      {u"sorted", {L({L({I(1)})})}, "TypeError: .sort() solo funciona con listas de números o de texto."},
      {u"sorted", {S("abc")}, "TypeError: sorted(...) necesita una lista o tupla, no texto."},

      {u"all", {L()}, "True"},
      {u"all", {L({I(1), S("")})}, "False"},
      {u"any", {L()}, "False"},
      {u"any", {S("")}, "False"},
      {u"any", {D({{I(0), I(1)}})}, "False"},
      {u"any", {I(1)}, "TypeError: any(...) no funciona con un número."},
      {u"all", {B(true)}, "TypeError: all(...) no funciona con un booleano."},

      {u"abs", {I(-3)}, "3"},
      {u"abs", {R(-2.5)}, "2.5"},
      {u"abs", {R(-0.0)}, "0.0"},
      {u"abs", {I(kMin)}, "-9223372036854775808"},
      {u"abs", {S("x")}, "TypeError: abs(...) necesita un número, no texto."},
      {u"pow", {I(2), I(10)}, "1024"},
      {u"pow", {I(2), S("1")}, "TypeError: pow(...) necesita dos números."},

      {u"float", {S(" 2.5 ")}, "2.5"},
      {u"float", {I(3)}, "3.0"},
      {u"float", {S("abc")}, "ValueError: no se pudo convertir \"abc\" a un número decimal."},
      {u"float", {S(" 1,5 ")}, "ValueError: no se pudo convertir \" 1,5 \" a un número decimal."},
      {u"float", {B(true)}, "TypeError: float(...) no funciona con un booleano."},
      {u"int", {S("42")}, "42"},
      {u"int", {S(" -7 ")}, "-7"},
      {u"int", {S("0x1F")}, "31"},
      {u"int", {S("3.5")}, "ValueError: no se pudo convertir \"3.5\" a un número entero."},
      {u"int", {R(3.99)}, "3"},
      {u"int", {R(-2.9)}, "-2"},
      {u"int", {R(nan)}, "ValueError: int(...) no puede convertir NaN en un número entero."},
      {u"int", {R(1e19)},
       "ValueError: int(...) no puede convertir 10000000000000000000.0 en un número entero: pasa "
       "del rango de -9223372036854775808 a 9223372036854775807."},
      {u"int", {L({I(1)})}, "TypeError: int(...) no funciona con una lista."},
      {u"int", {B(false)}, "TypeError: int(...) no funciona con un booleano."},
      {u"list", {S("ab")}, "['a', 'b']"},
      {u"list", {Tu({I(1), I(2)})}, "[1, 2]"},
      {u"list", {D({{S("k"), I(1)}})}, "['k']"},
      {u"list", {I(5)}, "TypeError: list(...) no funciona con un número."},

      {u"round", {R(1.5)}, "2"},
      {u"round", {R(2.5)}, "3"},
      {u"round", {R(-2.5)}, "-3"},
      {u"round", {R(-0.5)}, "-1"},
      {u"round", {R(0.49999999999999994)}, "0"},
      {u"round", {I(7)}, "7"},
      {u"round", {S("1")}, "TypeError: round(...) necesita un número, no texto."},
      {u"round", {R(-std::numeric_limits<double>::infinity())},
       "ValueError: round(...) no puede convertir -Infinity en un número entero."},

      {u"sqrt", {I(4)}, "2.0"},
      {u"sqrt", {R(-0.0)}, "-0.0"},
      {u"sqrt", {R(nan)}, "NaN"},
      {u"sqrt", {I(-1)}, "ValueError: sqrt(...) no funciona con números negativos."},
      {u"sqrt", {S("4")}, "TypeError: sqrt(...) necesita un número, no texto."},
      {u"sin", {I(0)}, "0.0"},
      {u"cos", {I(0)}, "1.0"},
      {u"tan", {I(0)}, "0.0"},
      {u"cos", {S("x")}, "TypeError: cos(...) necesita un número, no texto."},
      {u"atan2", {I(0), R(-0.0)}, "3.141592653589793"},
      {u"atan2", {R(-0.0), I(-1)}, "-3.141592653589793"},
      {u"atan2", {S("a"), I(1)}, "TypeError: atan2(...) necesita un número, no texto."},
      {u"atan2", {I(1), L()}, "TypeError: atan2(...) necesita un número, no una lista."},
  };
  // Among the cases: round halves away from zero (2.5 to 3, −0.5 to −1), and 0.49999999999999994
  // goes to 0 where adding 0.5 and flooring would give 1. sum of [kMax, 1] wraps to kMin, and
  // abs(kMin) stays kMin. atan2 follows the sign of zero.
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.args), c.result) << utf16ToUtf8(c.name);
}

TEST(Builtins, StdevIsTheTwoPassSampleDeviationAndAtan2ChecksYFirst) {
  // The mean is 5 and the squared deviations sum to 32. 32 / 7 (n − 1) ≈ 4.571, whose square root
  // is 2.13809.
  EXPECT_NEAR(_stdev(L({I(2), I(4), I(4), I(4), I(5), I(5), I(7), I(9)})), 2.138089935299395, 1e-15);
  // Naive one-pass formulas lose everything here; two passes keep it exact.
  EXPECT_DOUBLE_EQ(_stdev(L({R(1e9 + 1), R(1e9 + 2), R(1e9 + 3)})), 1.0);
  // Confirms std::atan2 takes y first: y 1 and x 0 give π/2.
  EXPECT_NEAR(std::atan2(1.0, 0.0), 1.5708, 1e-4);
  // The check of the first argument runs on its own, before a second one exists.
  EXPECT_EQ(errorOf([] { findBuiltin(u"atan2")->checkArgument(0, S("a")); }),
            "TypeError: atan2(...) necesita un número, no texto.");
}

TEST(Range, RefusesToBuildMoreThanTenMillionItemsButSpecifiesAnyLength) {
  // The cap is checked from the computed length, so the length is known before any item is built.
  EXPECT_EQ(call(u"range", {I(10'000'001)}),
            "RuntimeError: este range(...) tendría 10000001 números y pasaría el máximo de 10000000 "
            "— usa un rango más chico.");
  // The full int64 span holds 2^64 − 1 items, which only an unsigned count can express.
  EXPECT_EQ(call(u"range", {I(kMin), I(kMax)}),
            "RuntimeError: este range(...) tendría 18446744073709551615 números y pasaría el máximo "
            "de 10000000 — usa un rango más chico.");
  // Exactly 10,000,000 items is still allowed.
  EXPECT_EQ(_length(_range(ValueVector{I(10'000'000)})), 10'000'000);

  const Value args[] = {I(kMin), I(kMax), I(3)};
  const RangeSpec spec = _rangeSpec(args);
  // kMax − kMin is 2^64 − 1, which is exactly 3 × 6148914691236517205. The last item, kMin + 3 ×
  // (count − 1), is 2^63 − 4.
  EXPECT_EQ(spec.count, 6148914691236517205u);
  EXPECT_EQ(spec.at(spec.count - 1), 9223372036854775804);  // the next, INT64_MAX, is the end
  const Value down[] = {I(10), I(1), I(-4)};
  // Going down from 10 by −4 gives 10, 6, 2.
  EXPECT_EQ(_rangeSpec(down).count, 3u);
}

TEST(Sorting, IsStableAndTotalWithNaNAfterEveryNumber) {
  const double nan = std::nan("");
  Value list = L({R(nan), I(3), R(1.0), I(1), R(-0.0), I(0), R(nan), R(-std::numeric_limits<double>::infinity())});
  // The sort is stable. −0.0 and 0 compare equal and keep their input order, as do 1.0 and 1.
  // Negative infinity comes first and both NaNs come last.
  _sortList(list.asList());
  EXPECT_EQ(str(list), "[-Infinity, -0.0, 0, 1.0, 1, 3, NaN, NaN]");

  Value texts = L({S("b"), S("á"), S("B"), S("a"), S("")});
  _sortList(texts.asList());
  // Text sorts by code unit: the empty string first, uppercase before lowercase, and á after the
  // ASCII letters.
  EXPECT_EQ(str(texts), "['', 'B', 'a', 'b', 'á']");

  // A refused list is left as it was.
  Value mixed = L({I(2), I(1), S("a")});
  // Mixed numbers and text are refused before any item is moved.
  EXPECT_NE(errorOf([&] { _sortList(mixed.asList()); }), "(no error)");
  EXPECT_EQ(str(mixed), "[2, 1, 'a']");

  // sorted leaves its argument alone.
  const Value original = L({I(2), I(1)});
  // _sortedList returns a new list and leaves its argument unchanged.
  EXPECT_EQ(str(_sortedList(original)), "[1, 2]");
  EXPECT_EQ(str(original), "[2, 1]");
}

TEST(CallingBuiltins, MapFilterAndCountCallTheFunctionOncePerItemInOrder) {
  FakeCalls calls;
  const Value doble = calls.define(u"doble", [](const Value& x) { return _arith(x, ArithOp::multiply, I(2)); });
  const Value par = calls.define(u"par", [](const Value& x) { return B(x.isInt() && x.asInt() % 2 == 0); });
  // The log records every argument in order. map over "ab" stops at 'a', whose body throws, so 'b'
  // is never passed. count over a dictionary walks its keys, 2 and 3.
  EXPECT_EQ(call(u"map", {doble, L({I(1), I(2)})}, &calls), "[2, 4]");
  EXPECT_EQ(call(u"map", {doble, S("ab")}, &calls), "TypeError: no se puede usar \"*\" entre texto y un número.");
  EXPECT_EQ(call(u"filter", {par, Tu({I(1), I(2), I(3), I(4)})}, &calls), "[2, 4]");
  EXPECT_EQ(call(u"count", {par, D({{I(2), S("x")}, {I(3), S("y")}})}, &calls), "1");
  EXPECT_EQ(calls.log, (std::vector<std::string>{"1", "2", "'a'", "1", "2", "3", "4", "2", "3"}));

  calls.log.clear();
  // With one argument, count counts truthy items: 1 and 2 count, while 0 and the empty string do
  // not.
  EXPECT_EQ(call(u"count", {L({I(0), I(1), I(2), S("")})}, &calls), "2");
  EXPECT_EQ(call(u"count", {par, L()}, &calls), "0");
  EXPECT_EQ(call(u"map", {doble, I(5)}, &calls), "TypeError: map(...) no funciona con un número.");
  EXPECT_EQ(call(u"filter", {par, B(true)}, &calls), "TypeError: filter(...) no funciona con un booleano.");
  EXPECT_EQ(call(u"count", {par, I(1)}, &calls), "TypeError: count(...) no funciona con un número.");
  EXPECT_TRUE(calls.log.empty());  // never called for an empty or invalid iterable
  // A first argument that is not a function is only rejected when it is called on the first item.
  EXPECT_EQ(call(u"map", {I(1), L({I(1)})}, &calls),
            "TypeError: \"la función\" no es una función, no se puede llamar con (...).");
}

TEST(CallingBuiltins, ACallbackThatChangesTheListNeverInvalidatesTheWalk) {
  FakeCalls calls;
  Value list = L({I(1), I(2), I(3)});
  // Appends while the list is short, then empties it: map sees the live list.
  const Value meddle = calls.define(u"meddle", [&](const Value& x) {
    auto& items = list.asList().items;
    if (items.size() < 6) {
      for (int i = 0; i < 100; ++i) items.push_back(I(100 + i));  // forces reallocation
      items.resize(6);
    } else if (x.asInt() == 2) {
      items.clear();
    }
    return x;
  });
  // [1, 2] is what a walk gives if it rereads the list's length and items before every step. The
  // first call grows the list to 6 items, the second call empties it, so no third item is fetched.
  EXPECT_EQ(call(u"map", {meddle, list}, &calls), "[1, 2]");
  EXPECT_EQ(str(list), "[]");

  list.asList().items = {I(1), I(2)};
  // Items appended during the walk are visited. The list [1, 2] grows to five items, and all of
  // them are ints and kept.
  const Value grow = calls.define(u"grow", [&](const Value& x) {
    if (list.asList().items.size() < 5) list.asList().items.push_back(I(0));
    return B(x.isInt());
  });
  EXPECT_EQ(call(u"filter", {grow, list}, &calls), "[1, 2, 0, 0, 0]");
}

}  // namespace
}  // namespace trevalin::mini_python
