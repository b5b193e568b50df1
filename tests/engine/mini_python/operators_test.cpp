/*
 * Calls the interpreter's operator helpers directly on Values and compares the strings from
 * outcome and errorOf. Each string is either the result's printed form or the full error message.
 * The first group covers arithmetic, powers, comparison, membership, indexing, slicing, iteration
 * and conversions, including 64-bit wrap-around and the exact user-facing messages. The
 * WorldIndexing fixture then installs WorldValueHooks backed by static state. This lets turtle and
 * patch-grid values be read and assigned with []. Its log shows which hooks ran and in what order.
 */
#include "app/engine/mini_python/operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/world_values.h"

#include "tests/engine/mini_python/value_test_support.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;

// The 64-bit bounds probe wrap-around, clamping of extreme indices and slice bounds, and the
// limits of real-to-int conversion.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The optional from arithOpFromText is dereferenced unchecked, so every op spelling in the tables
// must be one it recognises.
std::string arith(const Value& a, const char16_t* op, const Value& b) {
  return outcome([&] { return _arith(a, *arithOpFromText(op), b); });
}

// / always gives a real (6 / 3 is 2.0), and an integer mixed with a real gives a real. //
// truncates toward zero (-7 // 2 and 7 // -2 are both -3). % gives a non-negative remainder
// whatever the signs (-7 % 2, 7 % -2 and -7 % -2 are all 1). A zero divisor is refused for /, //
// and %, including a negative real zero.
TEST(Arithmetic, ResultsAndMessagesOfEveryOperator) {
  const struct {
    Value a;
    const char16_t* op;
    Value b;
    const char* result;
  } cases[] = {
      {I(7), u"/", I(2), "3.5"},
      {I(6), u"/", I(3), "2.0"},
      {I(7), u"//", I(2), "3"},
      {I(-7), u"//", I(2), "-3"},
      {I(7), u"//", I(-2), "-3"},
      {I(7), u"%", I(2), "1"},
      {I(-7), u"%", I(2), "1"},
      {I(7), u"%", I(-2), "1"},
      {I(-7), u"%", I(-2), "1"},
      {I(-6), u"%", I(3), "0"},
      {I(2), u"+", R(0.5), "2.5"},
      {I(3), u"-", I(5), "-2"},
      {R(1.5), u"*", I(2), "3.0"},
      {S("ab"), u"+", S("cd"), "'abcd'"},
      {R(7.5), u"//", I(2),
       "TypeError: \"//\" solo funciona entre números enteros — usa / si necesitas decimales."},
      {I(7), u"%", R(2.0),
       "TypeError: \"%\" solo funciona entre números enteros — usa / si necesitas decimales."},
      {I(1), u"/", I(0), "ZeroDivisionError: no se puede dividir entre cero."},
      {I(1), u"/", R(0.0), "ZeroDivisionError: no se puede dividir entre cero."},
      {I(1), u"/", R(-0.0), "ZeroDivisionError: no se puede dividir entre cero."},
      {I(1), u"//", I(0), "ZeroDivisionError: no se puede dividir entre cero."},
      {I(1), u"%", I(0), "ZeroDivisionError: no se puede dividir entre cero."},
      {S("6"), u"/", I(2), "TypeError: \"/\" solo funciona entre números."},
      {S("ab"), u"*", I(3), "TypeError: no se puede usar \"*\" entre texto y un número."},
      {L({I(0)}), u"*", I(5), "TypeError: no se puede usar \"*\" entre una lista y un número."},
      {L({I(1)}), u"+", L({I(2)}), "TypeError: no se puede usar \"+\" entre una lista y una lista."},
      {S("a"), u"+", I(1), "TypeError: no se puede usar \"+\" entre texto y un número."},
      {S("a"), u"-", S("b"),
       "TypeError: no se puede usar \"-\" entre texto y texto (el texto no se resta)."},
      {B(true), u"+", I(1), "TypeError: no se puede usar \"+\" entre un booleano y un número."},
  };
  // The operands and operator are streamed on failure so a broken row can be told apart from its
  // neighbours.
  for (const auto& c : cases) {
    EXPECT_EQ(arith(c.a, c.op, c.b), c.result) << repr(c.a) << utf16ToUtf8(c.op) << repr(c.b);
  }
}

// kMax + 1 lands on kMin and kMax * 2 on -2. kMin // -1, the one quotient outside int64, comes
// back as kMin. kMin % -1 is 0. With a kMin divisor the remainder stays non-negative: -1 % kMin is
// kMax, since -1 = kMin * 1 + kMax.
TEST(Arithmetic, IntegersWrapAtSixtyFourBitsAndNeverTrap) {
  const struct {
    Value a;
    const char16_t* op;
    Value b;
    std::int64_t result;
  } cases[] = {
      {I(kMax), u"+", I(1), kMin},
      {I(kMin), u"-", I(1), kMax},
      {I(kMax), u"*", I(2), -2},
      {I(kMin), u"//", I(-1), kMin},
      {I(kMin), u"%", I(-1), 0},
      {I(kMin), u"//", I(1), kMin},
      {I(kMin), u"%", I(kMin), 0},
      {I(-1), u"%", I(kMin), kMax},
      {I(5), u"%", I(kMin), 5},
      {I(kMin), u"%", I(3), 1},  // -9223372036854775808 = 3 * -3074457345618258603 + 1
  };
  // Every result must still be an integer, so no overflow case may fall back to a real.
  for (const auto& c : cases) {
    const Value result = _arith(c.a, *arithOpFromText(c.op), c.b);
    ASSERT_TRUE(result.isInt());
    EXPECT_EQ(result.asInt(), c.result) << repr(c.a) << utf16ToUtf8(c.op) << repr(c.b);
  }
  // Negating kMin wraps back to kMin, and negating real zero gives -0.0, which str prints with its
  // sign. Texts and booleans cannot be negated.
  EXPECT_EQ(_negate(I(kMin)).asInt(), kMin);
  EXPECT_EQ(str(_negate(R(0.0))), "-0.0");
  EXPECT_EQ(errorOf([] { _negate(S("x")); }), "TypeError: no se puede usar \"-\" delante de texto.");
  EXPECT_EQ(errorOf([] { _negate(B(true)); }), "TypeError: no se puede usar \"-\" delante de un booleano.");
}

// Integer powers with a non-negative exponent stay integers and wrap: 2 ** 63 is kMin and 2 ** 64
// is 0. 3 ** kMax must also finish, which rules out one multiplication per unit of exponent. A
// negative integer exponent gives a real: 2 ** -1 is 0.5, and 0 ** -1 is Infinity rather than an
// error.
TEST(Power, IntegerPowersWrapAndRealPowersFollowIeee) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Value base;
    Value exponent;
    const char* result;
  } cases[] = {
      {I(2), I(10), "1024"},
      {I(2), I(0), "1"},
      {I(0), I(0), "1"},
      {I(2), I(63), "-9223372036854775808"},
      {I(2), I(64), "0"},
      {I(3), I(kMax), "-6148914691236517205"},  // 3 ** (2**63 - 1) wrapped, at once
      {I(-2), I(3), "-8"},
      {I(2), I(-1), "0.5"},
      {I(4), R(0.5), "2.0"},
      {I(0), I(-1), "Infinity"},
      {R(std::nan("")), I(0), "1.0"},
      {I(1), R(std::nan("")), "1.0"},
      {I(-8), R(1.0 / 3), "NaN"},
      {R(inf), I(-1), "0.0"},
      {S("2"), I(2), "TypeError: pow(...) necesita dos números."},
      {I(2), B(true), "TypeError: pow(...) necesita dos números."},
  };
  // Real cases follow IEEE pow. NaN ** 0 and 1 ** NaN are 1.0, a negative base with a fractional
  // exponent is NaN, and Infinity ** -1 is 0.0. Texts and booleans are refused whichever side they
  // are on.
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { return _powValue(c.base, c.exponent); }), c.result)
        << repr(c.base) << " ** " << repr(c.exponent);
  }
}

// == and != compare across kinds but keep True apart from 1. Ordering is refused between mixed
// kinds and between booleans. Texts order by code unit, so "Zebra" < "apple". Integer-to-real
// ordering must be exact. 9007199254740993 beats 9007199254740992.0 though a double conversion
// would make them equal. kMax is below 2 ** 63 though it converts to that same double.
TEST(Comparison, OrdersNumbersAndTextsAndRefusesMixedKinds) {
  const double nan = std::nan("");
  const struct {
    Value a;
    const char16_t* op;
    Value b;
    const char* result;
  } cases[] = {
      {I(1), u"==", R(1.0), "True"},
      {B(true), u"==", I(1), "False"},
      {I(1), u"!=", S("1"), "True"},
      {S("Zebra"), u"<", S("apple"), "True"},
      {S("ab"), u"<", S("abc"), "True"},
      {S("b"), u">=", S("b"), "True"},
      {I(2), u"<", R(2.5), "True"},
      {R(nan), u"<", I(1), "False"},
      {R(nan), u">=", R(nan), "False"},
      {R(nan), u"!=", R(nan), "True"},
      {I(9007199254740993), u">", R(9007199254740992.0), "True"},
      {I(kMax), u"<", R(9223372036854775808.0), "True"},
      {I(kMin), u"<=", R(-9223372036854775808.0), "True"},
      {I(kMin), u">", R(-1e300), "True"},
      {R(-0.5), u"<", I(0), "True"},
      {R(-0.5), u">", I(-1), "True"},
      {I(2), u"<", S("a"), "TypeError: no se puede comparar un número con texto usando \"<\"."},
      {L({I(1)}), u">=", L({I(0)}),
       "TypeError: no se puede comparar una lista con una lista usando \">=\"."},
      {B(true), u">", B(false),
       "TypeError: no se puede comparar un booleano con un booleano usando \">\"."},
  };
  for (const auto& c : cases) {
    // compareOpFromText is dereferenced unchecked like the arithmetic lookup. The bool result is
    // wrapped in a Value so outcome can print it.
    EXPECT_EQ(outcome([&] { return B(_compare(c.a, *compareOpFromText(c.op), c.b)); }), c.result)
        << repr(c.a) << utf16ToUtf8(c.op) << repr(c.b);
  }
}

// Text in text is a substring test, and the empty text is in any text. Lists and tuples match
// items by ==, so 1.0 finds 1 but True does not. Dictionaries test keys only, and a number on the
// right is refused.
TEST(Membership, SubstringsItemsAndKeys) {
  const struct {
    Value needle;
    Value container;
    const char* result;
  } cases[] = {
      {S("a"), S("casa"), "True"},
      {S(""), S("x"), "True"},
      {S("z"), S("casa"), "False"},
      {I(1), S("123"),
       "TypeError: para usar \"in\" con texto, lo de la izquierda también debe ser texto."},
      {R(1.0), L({I(1), I(2)}), "True"},
      {L({I(1)}), Tu({L({I(1)})}), "True"},
      {B(true), L({I(1)}), "False"},
      {S("k"), D({{S("k"), I(1)}}), "True"},
      {I(1), D({{S("k"), I(1)}}), "False"},
      {I(5), I(5), "TypeError: \"in\" no funciona sobre un número."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { return B(_contains(c.needle, c.container)); }), c.result)
        << repr(c.needle) << " in " << repr(c.container);
  }
}

// Key lookup must agree with == whatever the dictionary's layout. Equal int and real keys find
// each other, including -0.0 and 0. True never finds 1. NaN doesn't find NaN. Lists never match
// tuples. Tuples compare item by item in order and may hold lists.
TEST(Membership, AKeyIsFoundUnderEverySpellingOfItsValueInSmallAndIndexedDictionaries) {
  const double nan = std::nan("");
  const struct {
    Value needle;
    Value key;
    bool found;
  } cases[] = {
      {I(1), R(1.0), true},     {R(2.0), I(2), true},   {R(-0.0), I(0), true},
      {B(true), I(1), false},   {I(1), B(true), false}, {R(nan), R(nan), false},
      {S("a"), S("a"), true},   {I(3), S("3"), false},  {R(0.5), R(0.5), true},
      {L({I(1)}), Tu({I(1)}), false},
      {L({I(1)}), L({I(1)}), true},
      {Tu({I(1), I(2)}), Tu({R(1.0), I(2)}), true},
      {Tu({I(2), I(1)}), Tu({I(1), I(2)}), false},
      {Tu({I(1), L({I(2)})}), Tu({I(1), L({I(2)})}), true},
      {Tu({I(1), L({I(2)})}), Tu({I(1), L({I(3)})}), false},
      {Tu({R(nan)}), Tu({R(nan)}), false},
  };
  for (const auto& c : cases) {
    // Alone, and among enough other keys that the dictionary looks keys up by hash.
    Value small = D({{c.key, I(0)}});
    Value indexed = D();
    // The filler keys are texts prefixed with relleno, so none of them equals any tested key and
    // only c.key can produce a match.
    for (int i = 0; i < 12; ++i) indexed.asDict().set(S("relleno" + std::to_string(i)), I(i));
    indexed.asDict().set(c.key, I(0));
    EXPECT_EQ(_contains(c.needle, small), c.found) << repr(c.needle) << " in " << repr(small);
    EXPECT_EQ(_contains(c.needle, indexed), c.found) << repr(c.needle) << " among 12 more";
  }
}

// Lists, tuples and texts count negative indices from the end. An index outside the container
// names the kind and length in its message. kMin is reported unchanged rather than overflowing
// when adjusted by the length. Integer positions refuse reals and booleans, while dictionaries
// look keys up by equality, so 1.0 finds key 1.
TEST(Indexing, ReadsCountFromTheEndAndNameTheContainerWhenOutOfRange) {
  const Value list = L({I(10), I(20), I(30)});
  const struct {
    Value container;
    Value index;
    const char* result;
  } cases[] = {
      {list, I(-1), "30"},
      {list, I(0), "10"},
      {list, I(-3), "10"},
      {L({I(10)}), I(1), "IndexError: el índice 1 está fuera de rango (la lista tiene 1 elementos)."},
      {L({I(10)}), I(-2), "IndexError: el índice -2 está fuera de rango (la lista tiene 1 elementos)."},
      {L({I(10)}), I(kMin),
       "IndexError: el índice -9223372036854775808 está fuera de rango (la lista tiene 1 elementos)."},
      {Tu({I(1), I(2)}), I(2), "IndexError: el índice 2 está fuera de rango (la tupla tiene 2 elementos)."},
      {S("hola"), I(0), "'h'"},
      {S("hola"), I(-1), "'a'"},
      {S("hola"), I(4), "IndexError: el índice 4 está fuera de rango (el texto tiene 4 caracteres)."},
      {list, R(1.0), "TypeError: el índice entre [] debe ser un número, no un número decimal."},
      {list, B(false), "TypeError: el índice entre [] debe ser un número, no un booleano."},
      {D({{S("a"), I(1)}}), S("a"), "1"},
      {D({{I(1), S("uno")}}), R(1.0), "'uno'"},
      {D({{S("a"), I(1)}}), S("b"), "KeyError: 'b' no existe en el diccionario."},
      {D(), L({I(1)}), "KeyError: [1] no existe en el diccionario."},
      {I(5), I(0), "TypeError: un número no se puede indexar con []."},
      {I(5), S("x"), "TypeError: el índice entre [] debe ser un número, no texto."},
      {B(true), I(0), "TypeError: un booleano no se puede indexar con []."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { return _index(c.container, c.index); }), c.result)
        << repr(c.container) << "[" << repr(c.index) << "]";
  }
}

// The tuple's immutability error wins even over a text index, so the kind is checked before the
// index. Range is checked before index type for lists.
TEST(Indexing, AssignmentChecksInOrderAndChangesNothingWhenItFails) {
  const Value list = L({I(1), I(2)});
  const Value tuple = Tu({I(1)});
  const Value dict = D({{S("a"), I(1)}});
  const struct {
    Value container;
    Value index;
    const char* message;
  } failures[] = {
      {tuple, I(0),
       "TypeError: las tuplas no se pueden modificar (son inmutables) — usa una lista si "
       "necesitas cambiar sus valores."},
      {tuple, S("x"),
       "TypeError: las tuplas no se pueden modificar (son inmutables) — usa una lista si "
       "necesitas cambiar sus valores."},
      {list, I(2), "IndexError: el índice 2 está fuera de rango (la lista tiene 2 elementos)."},
      {list, I(-3), "IndexError: el índice -3 está fuera de rango (la lista tiene 2 elementos)."},
      {list, S("0"), "TypeError: el índice entre [] debe ser un número, no texto."},
      {S("abc"), I(0), "TypeError: no se puede asignar con [] a texto."},
      {I(3), I(0), "TypeError: no se puede asignar con [] a un número."},
  };
  for (const auto& f : failures) {
    // Every assignment here throws. The str check afterwards proves the shared list was left
    // untouched.
    EXPECT_EQ(errorOf([&] { _setIndex(f.container, f.index, I(99)); }), f.message) << repr(f.container);
  }
  EXPECT_EQ(str(list), "[1, 2]");

  // list and dict are const Values yet change here, so the const fixes which container is meant,
  // not its contents. -1 assigns to the last item.
  _setIndex(list, I(-1), S("z"));
  _setIndex(dict, S("b"), I(2));
  _setIndex(dict, S("a"), I(3));
  _setIndex(dict, R(1.0), I(4));
  EXPECT_EQ(str(list), "[1, 'z']");
  // Replacing key a keeps its first position, new keys follow in insertion order, and a real key
  // is stored and printed as given (1.0).
  EXPECT_EQ(str(dict), "{'a': 3, 'b': 2, 1.0: 4}");
}

// Missing bounds mean the ends, and negative bounds count from the end. Both bounds clamp to [0,
// length], so -10, 5 and the kMin/kMax pair cannot overflow. A start at or past the end gives an
// empty value of the same kind, and a one-item tuple prints as (2,).
TEST(Slicing, ClampsBothBoundsAndBuildsANewValueOfTheSameKind) {
  using std::nullopt;
  const Value list = L({I(1), I(2), I(3)});
  const struct {
    Value container;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    const char* result;
  } cases[] = {
      {S("hola"), 1, 3, "'ol'"},
      {S("hola"), -3, nullopt, "'ola'"},
      {S("hola"), nullopt, -10, "''"},
      {list, 5, nullopt, "[]"},
      {list, 2, 1, "[]"},
      {list, -100, 100, "[1, 2, 3]"},
      {list, kMin, kMax, "[1, 2, 3]"},
      {Tu({I(1), I(2), I(3)}), nullopt, 2, "(1, 2)"},
      {Tu({I(1), I(2), I(3)}), 1, 2, "(2,)"},
      {I(5), 0, 1, "TypeError: un número no se puede rebanar con [inicio:fin]."},
      {D(), nullopt, nullopt, "TypeError: un diccionario no se puede rebanar con [inicio:fin]."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { return _slice(c.container, c.start, c.end); }), c.result) << repr(c.container);
  }
  // A full slice must still be a new container: clearing its items leaves the original list as it
  // was.
  const Value whole = _slice(list, nullopt, nullopt);
  EXPECT_NE(whole.identity(), list.identity());
  whole.asList().items.clear();
  EXPECT_EQ(str(list), "[1, 2, 3]");
}

TEST(Iteration, ItemsOfEveryIterableAndTheSharedStorageOfLists) {
  // A text yields its characters as one-character texts, and a dictionary yields its keys in
  // insertion order.
  EXPECT_EQ(repr(Value::list(*_iterableItems(S("ab"), u"x"))), "['a', 'b']");
  EXPECT_EQ(repr(Value::list(*_iterableItems(D({{S("k"), I(1)}, {I(2), I(3)}}), u"x"))), "['k', 2]");
  EXPECT_EQ(repr(Value::list(*_iterableItems(Tu({I(1)}), u"x"))), "[1]");
  const Value list = L({I(1)});
  const auto items = _iterableItems(list, u"x");
  // For a list the returned pointer is the list's own item vector, compared by address.
  EXPECT_EQ(items.get(), &list.asList().items);  // no copy
  // The second argument is the message prefix, and the value's type name is appended after a
  // space.
  EXPECT_EQ(errorOf([] { _iterableItems(I(5), u"no se puede recorrer con for algo que es"); }),
            "TypeError: no se puede recorrer con for algo que es un número.");
  // Texts have no item list and get nullptr, while tuples expose theirs.
  EXPECT_EQ(_asItemsList(S("ab")), nullptr);
  EXPECT_EQ(_asItemsList(Tu({I(1), I(2)}))->size(), 2u);
}

TEST(Conversions, NumberArgumentsAndRealsToIntegers) {
  // The second argument names the caller in the message. Integers are accepted, while texts and
  // booleans are refused.
  EXPECT_EQ(_asDouble(I(3), u"wait(...)"), 3.0);
  EXPECT_EQ(errorOf([] { _asDouble(S("3"), u".forward(...)"); }),
            "TypeError: .forward(...) necesita un número, no texto.");
  EXPECT_EQ(errorOf([] { _asDouble(B(true), u"wait(...)"); }),
            "TypeError: wait(...) necesita un número, no un booleano.");

  // Conversion truncates toward zero, so -2.9 gives -2. -2 ** 63 and 9223372036854774784, the
  // largest double below 2 ** 63, are both exact and accepted.
  EXPECT_EQ(_realToInt(-2.9, u"int(...)"), -2);
  EXPECT_EQ(_realToInt(-9223372036854775808.0, u"int(...)"), kMin);
  EXPECT_EQ(_realToInt(9223372036854774784.0, u"int(...)"), 9223372036854774784);
  const struct {
    double value;
    const char* message;
  } failures[] = {
      {std::nan(""), "ValueError: int(...) no puede convertir NaN en un número entero."},
      {std::numeric_limits<double>::infinity(),
       "ValueError: int(...) no puede convertir Infinity en un número entero."},
      {-std::numeric_limits<double>::infinity(),
       "ValueError: int(...) no puede convertir -Infinity en un número entero."},
      {9223372036854775808.0,
       "ValueError: int(...) no puede convertir 9223372036854776000.0 en un número entero: pasa "
       "del rango de -9223372036854775808 a 9223372036854775807."},
      {-1e19,
       "ValueError: int(...) no puede convertir -10000000000000000000.0 en un número entero: pasa "
       "del rango de -9223372036854775808 a 9223372036854775807."},
  };
  // NaN and infinities are named as such. Out-of-range reals are printed with their round-trip
  // digits padded with zeros (9223372036854776000.0 for 2 ** 63), followed by the int64 range.
  for (const auto& f : failures) {
    EXPECT_EQ(errorOf([&] { _realToInt(f.value, u"int(...)"); }), f.message) << f.value;
  }
}

}  // namespace
}  // namespace trevalin::mini_python

namespace trevalin::mini_python {
namespace {

using namespace testing;

// A stand-in world: objects without a turtle or grid inside, whose table is this fixture's
// (the hooks keep their state here).
class WorldIndexing : public ::testing::Test {
 protected:
  // These are static so the capture-free hook lambdas can reach them. Because statics outlive each
  // test object, SetUp clears them first.
  static inline std::map<std::u16string, Value> attrs;
  static inline std::vector<std::string> log;
  static inline WorldValueHooks hooks;

  void SetUp() override {
    attrs.clear();
    log.clear();
    // Resetting the whole struct drops any hook an earlier test set before the hooks below are
    // filled in.
    hooks = WorldValueHooks{};
    hooks.turtleText = [](const PyTurtle&) { return std::u16string(u"Turtle(x=0.0, y=0.0)"); };
    // The result points into attrs and stays valid only until the map changes. nullptr means the
    // attribute is missing.
    hooks.turtleAttr = [](const PyTurtle&, const std::u16string& name) -> const Value* {
      const auto it = attrs.find(name);
      return it == attrs.end() ? nullptr : &it->second;
    };
    hooks.setTurtleAttr = [](PyTurtle&, const std::u16string& name, Value value) { attrs[name] = value; };
    // The grid has a fixed 3 rows of 4 columns, so the out-of-range messages can quote those
    // counts.
    hooks.patchRowCount = [](const PyPatches&) -> std::int64_t { return 3; };
    hooks.patchColumnCount = [](const PyPatchRow&) -> std::int64_t { return 4; };
    // Each row fetch is logged, so a test can tell how many rows were made and for which index.
    hooks.makePatchRow = [](const std::shared_ptr<PyPatches>&, std::int64_t row) {
      log.push_back("row " + std::to_string(row));
      return Value::patchRow(std::make_shared<PyPatchRow>(PyPatchRow{{&hooks}, nullptr, row}));
    };
    // The colour's first item is the column asked for, so a read shows which column reached the
    // hook.
    hooks.patchColour = [](const PyPatchRow&, std::int64_t column) {
      return Tu({I(column), I(0), I(0)});
    };
    // Only assignments that pass every check reach this hook, so the log shows which ones got
    // through.
    hooks.setPatchColour = [](const PyPatchRow&, std::int64_t column, const Value& colour) {
      log.push_back("set " + std::to_string(column) + " " + repr(colour));
    };
  }

  // Both objects point at the static hooks, and the remaining fields stay null.
  static Value turtle() {
    return Value::turtle(std::make_shared<PyTurtle>(PyTurtle{{&hooks}, nullptr, nullptr}));
  }
  static Value grid() {
    return Value::patches(std::make_shared<PyPatches>(PyPatches{{&hooks}, nullptr}));
  }
};

TEST_F(WorldIndexing, TurtleAttributesAreReadAndSetWithTexts) {
  const Value t = turtle();
  // A turtle inside a list prints through turtleText.
  EXPECT_EQ(str(L({t})), "[Turtle(x=0.0, y=0.0)]");
  EXPECT_EQ(outcome([&] { return _index(t, S("energia")); }),
            "KeyError: la tortuga no tiene el atributo \"energia\" todavía — asignalo primero con "
            "t[\"energia\"] = valor.");
  // The attribute is stored through setTurtleAttr into attrs and read back through turtleAttr, and
  // a non-text key is refused both ways.
  _setIndex(t, S("energia"), I(10));
  EXPECT_EQ(outcome([&] { return _index(t, S("energia")); }), "10");
  EXPECT_EQ(outcome([&] { return _index(t, I(0)); }),
            "TypeError: el atributo de una tortuga se lee con un texto, ej. t[\"energia\"].");
  EXPECT_EQ(errorOf([&] { _setIndex(t, I(0), I(1)); }),
            "TypeError: el atributo de una tortuga se asigna con un texto, ej. t[\"energia\"] = 10.");
  EXPECT_EQ(utf16ToUtf8(_typeName(t)), "una tortuga");
}

TEST_F(WorldIndexing, GridRowsAndRowColumnsAreCheckedWithoutCountingFromTheEnd) {
  const Value grid = WorldIndexing::grid();
  // Grid rows do not count from the end, so -1 is out of range like 3.
  EXPECT_EQ(outcome([&] { return _index(grid, I(-1)); }),
            "IndexError: la fila -1 está fuera de rango (la cuadrícula de parches tiene 3 filas).");
  EXPECT_EQ(outcome([&] { return _index(grid, I(3)); }),
            "IndexError: la fila 3 está fuera de rango (la cuadrícula de parches tiene 3 filas).");
  EXPECT_EQ(outcome([&] { return _index(grid, S("0")); }),
            "TypeError: el índice entre [] debe ser un número, no texto.");
  // Reading a row calls makePatchRow with the index, which logs row 2, and row[3] then reads that
  // column's colour.
  const Value row = _index(grid, I(2));
  EXPECT_EQ(utf16ToUtf8(_typeName(row)), "una fila de parches");
  EXPECT_EQ(outcome([&] { return _index(row, I(3)); }), "(3, 0, 0)");
  EXPECT_EQ(outcome([&] { return _index(row, I(4)); }),
            "IndexError: la columna 4 está fuera de rango (la cuadrícula de parches tiene 4 columnas).");
  EXPECT_EQ(errorOf([&] { _setIndex(grid, I(0), S("red")); }),
            "TypeError: a una cuadrícula de parches no se le asigna con un solo índice — usa "
            "mundo[fila][columna] = color.");
  EXPECT_EQ(errorOf([&] { _setIndex(row, R(1.0), S("red")); }),
            "TypeError: el índice entre [] debe ser un número, no un número decimal.");
  // Columns do not count from the end either.
  EXPECT_EQ(errorOf([&] { _setIndex(row, I(-1), S("red")); }),
            "IndexError: la columna -1 está fuera de rango (la cuadrícula de parches tiene 4 columnas).");
  _setIndex(row, I(1), S("red"));
  // The log holds one row fetch and one set, so none of the refused assignments above reached
  // setPatchColour.
  EXPECT_EQ(log, (std::vector<std::string>{"row 2", "set 1 'red'"}));
  EXPECT_EQ(outcome([&] { return _slice(grid, 0, 1); }),
            "TypeError: una cuadrícula de parches no se puede rebanar con [inicio:fin].");
}

}  // namespace
}  // namespace trevalin::mini_python
