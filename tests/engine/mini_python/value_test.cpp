/*
 * Checks the value layer as a learner sees it: how reals and every kind of value print and repr,
 * how self-containing and deeply nested containers print, compare, hash and are destroyed, how
 * item stores keep order and sharing as they grow, kind names and truth, and how dictionaries
 * match, place and spell their keys. Values are built with the I, R, B, S, L, Tu and D builders
 * and read back as UTF-8 through str and repr, so every expectation is a plain C++ literal. Tests
 * that make a cycle break it again before they end.
 */
#include "app/engine/mini_python/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/real_format.h"
#include "tests/engine/mini_python/value_test_support.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;

// Reals from 0.000001 up to 1e20 print in positional layout, with ".0" on whole values. From 1e-7
// down and from 1e21 up they use an exponent with no leading zeros, as in "1e-7" and "1e+21".
// Non-finite values print as NaN, Infinity and -Infinity. 0.1 + 0.2 shows 17 digits because the
// shortest text that reads back as that same double needs all of them.
TEST(RealPrinting, UsesShortestDigitsAndThePlainLayoutBetweenTheLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.0, "2.0"},
      {0.5, "0.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123.456, "123.456"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000.0"},
      {std::pow(10.0, 20), "100000000000000000000.0"},
      {1.5e21, "1.5e+21"},
      {123456789012345680000.0, "123456789012345680000.0"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1.2345e-7, "1.2345e-7"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {-2.5, "-2.5"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::nan(""), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  // Streaming the double itself on failure shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(str(R(c.value)), c.text) << c.value;
}

// printed is what str gives and represented is what repr gives. The two differ only for a bare
// text: repr adds single quotes and escapes an inner quote as \', but it keeps a backslash, a
// double quote and a newline as they are. Inside a container, items are shown the repr way in both
// columns, so ['it\'s'] reads the same either way.
TEST(ValuePrinting, PrintAndReprOfEveryKind) {
  // Printing a function reads only its name, so nothing else of it is filled in.
  auto function = std::make_shared<PyFunction>();
  function->name = u"doble";
  const struct {
    Value value;
    const char* printed;
    const char* represented;
  } cases[] = {
      {I(-9223372036854775807 - 1), "-9223372036854775808", "-9223372036854775808"},
      {B(true), "True", "True"},
      {S("it's"), "it's", "'it\\'s'"},
      {S("a\\b\"c\nd"), "a\\b\"c\nd", "'a\\b\"c\nd'"},
      {L({I(1), R(2.5), S("a"), B(true)}), "[1, 2.5, 'a', True]", "[1, 2.5, 'a', True]"},
      {L({S("it's")}), "['it\\'s']", "['it\\'s']"},
      {Tu({I(5)}), "(5,)", "(5,)"},
      {Tu(), "()", "()"},
      {Tu({I(1), I(2)}), "(1, 2)", "(1, 2)"},
      {L(), "[]", "[]"},
      {D(), "{}", "{}"},
      {D({{S("x"), L({I(1)})}, {I(2), Tu({S("b")})}}), "{'x': [1], 2: ('b',)}", "{'x': [1], 2: ('b',)}"},
      {Value::function(function), "<función doble>", "<función doble>"},
      {Value::lambda(std::make_shared<PyLambda>()), "<función lambda>", "<función lambda>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(str(c.value), c.printed);
    EXPECT_EQ(repr(c.value), c.represented);
  }
}

// A container met again while it is still being printed shows as [...] or {...} in that place. The
// check is whether the container is on the path being printed, not whether it was seen before, so
// one list held twice side by side prints fully both times.
TEST(ValuePrinting, ContainersThatContainThemselvesPrintAnEllipsisWhereTheyRecur) {
  Value list = L({I(1)});
  // The list now holds a share of itself, so the ellipsis is its second item.
  list.asList().items.push_back(list);
  EXPECT_EQ(str(list), "[1, [...]]");

  Value dict = D({{S("a"), I(1)}});
  dict.asDict().set(S("yo"), dict);
  EXPECT_EQ(str(dict), "{'a': 1, 'yo': {...}}");

  // Through a tuple: the list recurs inside its own tuple.
  Value outer = L();
  // outer holds a tuple that holds outer, so the recursion passes through a tuple.
  outer.asList().items.push_back(Tu({outer}));
  EXPECT_EQ(str(outer), "[([...],)]");

  // The same list twice side by side is no recursion.
  Value shared = L({I(7)});
  EXPECT_EQ(str(L({shared, shared})), "[[7], [7]]");
  list.asList().items.clear();  // break the cycles so the test does not leak
  dict.asDict().set(S("yo"), I(0));
  outer.asList().items.clear();
}

// pyStringify refuses nesting past 1000 levels with a RecursionError instead of recursing on. 1500
// levels must fail and 900 must print.
TEST(ValuePrinting, RefusesNestingDeeperThanTheStackCanTake) {
  Value deep = L();
  for (int i = 0; i < 1500; ++i) deep = L({deep});
  EXPECT_EQ(errorOf([&] { pyStringify(deep); }),
            "RecursionError: hay listas o diccionarios anidados a más de 1000 niveles — no se "
            "pueden mostrar.");
  Value shallow = L();
  for (int i = 0; i < 900; ++i) shallow = L({shallow});
  // 900 wraps around the empty list give 901 nested lists, each adding its two brackets: 901 × 2 =
  // 1802, written here as 902 × 2 − 2.
  EXPECT_EQ(pyStringify(shallow).size(), 902u * 2 - 2);
}

TEST(ValueStorage, DeeplyNestedContainersAreDestroyedWithoutRecursion) {
  // Recursive destruction of this would need far more stack than a run has.
  Value deep = L();
  // Level i is a list when i % 3 is 0, a tuple when it is 1, and a one-entry dictionary keyed by i
  // when it is 2. A long chain therefore runs through every container kind's teardown.
  for (int i = 0; i < 200000; ++i) deep = i % 3 == 0 ? L({deep}) : i % 3 == 1 ? Tu({deep}) : D({{I(i), deep}});
  const Value survivor = S("sigo aquí");
  // survivor is shared between the chain and the test. Dropping the chain on the next line must
  // release only the chain's share.
  deep = L({survivor, deep});
  deep = I(0);
  EXPECT_EQ(str(survivor), "sigo aquí");
}

TEST(ValueStorage, MovingAnItemOverItsOwnContainerKeepsTheItem) {
  // The container dies while its item is being moved out of it.
  Value v = L({L({I(1), S("a")})});
  // The source is a reference into v's own list. The item has to be taken before v's old list and
  // its slot are freed.
  v = std::move(v.asList().items[0]);
  EXPECT_EQ(str(v), "[1, 'a']");
  Value d = D({{S("k"), Tu({I(2)})}});
  // Value(...) copies the entry's value first, so the assignment no longer reads from the
  // dictionary it destroys.
  d = Value(d.asDict().entries()[0].value);
  EXPECT_EQ(str(d), "(2,)");
  Value t = Tu({S("solo")});
  // Tuple items are reached only as const through asTuple, hence the const_cast needed to move out
  // of one.
  t = std::move(const_cast<Value&>(t.asTuple().items[0]));
  EXPECT_EQ(str(t), "solo");
}

TEST(ValueStorage, ItemsGrownPastTheHugePageSizeKeepTheirOrderAndTheirSharing) {
  // Far past large_blocks.h's size, where growth moves the items into a new store itself.
  constexpr int kCount = 300000;
  const Value shared = S("compartido");
  ValueVector items;
  // Every odd position holds a share of the same text, so the shares can be counted after the
  // store has been moved.
  for (int i = 0; i < kCount; ++i) appendItem(items, i % 2 == 0 ? I(i) : Value(shared));
  // Asking for three times the current items makes the store grow past the size it already has.
  reserveItems(items, items.size() * 3);
  EXPECT_GE(items.capacity(), items.size() * 3);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    if (i % 2 == 0) {
      ASSERT_TRUE(items[i].isInt() && items[i].asInt() == i) << i;
    } else {
      // The same identity means the very text object, not an equal copy.
      ASSERT_EQ(items[i].identity(), shared.identity()) << i;
    }
  }
  // Moved, never copied or lost on the way: one share per item holding it, and ours.
  EXPECT_EQ(shared.shareCount(), kCount / 2 + 1);
  items.clear();
  // Clearing drops the kCount / 2 = 150000 shares held by the items, which leaves only the test's
  // own.
  EXPECT_EQ(shared.shareCount(), 1);
}

// _typeName gives the phrase messages use for a kind, with ints and reals named apart. Truth
// follows the cases: 0, 0.0, -0.0, the empty text, False and empty containers are false. NaN, a
// text of one space and any function are true.
TEST(ValueKinds, TypeNamesAndTruth) {
  const struct {
    Value value;
    const char* kind;
    bool truthy;
  } cases[] = {
      {I(0), "un número", false},
      {I(-3), "un número", true},
      {R(0.0), "un número decimal", false},
      {R(-0.0), "un número decimal", false},
      {R(std::nan("")), "un número decimal", true},
      {S(""), "texto", false},
      {S(" "), "texto", true},
      {B(false), "un booleano", false},
      {L(), "una lista", false},
      {L({I(0)}), "una lista", true},
      {Tu(), "una tupla", false},
      {D(), "un diccionario", false},
      {D({{I(1), I(1)}}), "un diccionario", true},
      {Value::lambda(std::make_shared<PyLambda>()), "una función", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16ToUtf8(_typeName(c.value)), c.kind) << repr(c.value);
    EXPECT_EQ(_truthy(c.value), c.truthy) << repr(c.value);
  }
}

// Each pair is checked both ways round, and every equal pair must also hash alike, as dictionary
// keys need. True is not 1 and False is not 0.0 here. An int equals a real only when the real is
// exactly that number: 9223372036854775808.0 is 2**63, one past the int's maximum, even though
// converting that int to double would give 2**63.
TEST(ValueEquality, FollowsTheLanguageRules) {
  const double nan = std::nan("");
  const struct {
    Value a;
    Value b;
    bool equal;
  } cases[] = {
      {I(1), R(1.0), true},
      {B(true), I(1), false},
      {B(false), R(0.0), false},
      {R(nan), R(nan), false},
      {L({I(1), I(2)}), L({I(1), I(2)}), true},
      {L({I(1)}), Tu({I(1)}), false},
      {L({I(1)}), L({I(1), I(2)}), false},
      {Tu({L({I(1)}), S("a")}), Tu({L({R(1.0)}), S("a")}), true},
      {D({{S("a"), I(1)}, {S("b"), I(2)}}), D({{S("b"), I(2)}, {S("a"), R(1.0)}}), true},
      {D({{S("a"), I(1)}}), D({{S("a"), I(2)}}), false},
      // Exact: 2**53 + 1 is no double, so it differs from 2.0**53.
      {I(9007199254740993), R(9007199254740992.0), false},
      {I(9007199254740992), R(9007199254740992.0), true},
      {I(std::numeric_limits<std::int64_t>::max()), R(9223372036854775808.0), false},
      {S("abc"), S("abc"), true},
      {S("abc"), S("abC"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_valuesEqual(c.a, c.b), c.equal) << repr(c.a) << " == " << repr(c.b);
    EXPECT_EQ(_valuesEqual(c.b, c.a), c.equal) << repr(c.b) << " == " << repr(c.a);
    if (c.equal) {
      EXPECT_EQ(_valueHash(c.a), _valueHash(c.b)) << repr(c.a);
    }
  }
}

// a and b are equal because at every position both hold a list that holds itself, so nothing tells
// them apart. c differs at its first item, 1 against a list. Hashing a tuple that holds a cyclic
// list must also end.
TEST(ValueEquality, SelfContainingContainersCompareAndHashWithoutEndlessRecursion) {
  Value a = L();
  a.asList().items.push_back(a);
  Value b = L();
  b.asList().items.push_back(b);
  Value c = L({I(1)});
  c.asList().items.push_back(c);
  EXPECT_TRUE(_valuesEqual(a, a));
  EXPECT_TRUE(_valuesEqual(a, b));  // no position tells them apart
  EXPECT_FALSE(_valuesEqual(a, c));
  EXPECT_EQ(_valueHash(Tu({a})), _valueHash(Tu({b})));
  EXPECT_TRUE(_contains(a, L({b})));

  Value d = D();
  d.asDict().set(S("me"), d);
  Value e = D();
  e.asDict().set(S("me"), e);
  EXPECT_TRUE(_valuesEqual(d, e));

  // Item by item even for the very same container: NaN equals nothing, itself included.
  Value nanList = L({R(std::nan(""))});
  EXPECT_FALSE(_valuesEqual(nanList, nanList));
  EXPECT_FALSE(_valuesEqual(nanList, L({R(std::nan(""))})));
  EXPECT_FALSE(_contains(nanList, L({nanList})));
  const Value nanDict = D({{S("x"), R(std::nan(""))}});
  EXPECT_FALSE(_valuesEqual(nanDict, nanDict));
  // A cycle through NaN is unequal too, and still ends.
  Value nanCycle = L({R(std::nan(""))});
  nanCycle.asList().items.push_back(nanCycle);
  EXPECT_FALSE(_valuesEqual(nanCycle, nanCycle));
  nanCycle.asList().items.clear();

  // Emptying the three lists breaks their self-references. The next two lines do the same for the
  // dictionaries by overwriting their self entry.
  for (Value* cyclic : {&a, &b, &c}) cyclic->asList().items.clear();
  d.asDict().set(S("me"), I(0));
  e.asDict().set(S("me"), I(0));
}

// I(1) and R(1.0) are one key, so the third set changes that entry's value while the key keeps its
// first place and still prints as 1. After four sets the size is 3. The tuple (1, 'x') is found by
// (1.0, 'x') because tuple keys follow item equality.
TEST(Dictionary, KeysFollowValueEqualityAndKeepTheirFirstPlaceAndSpelling) {
  Value dict = D();
  PyDict& d = dict.asDict();
  d.set(I(1), S("uno"));
  d.set(S("b"), I(2));
  d.set(R(1.0), S("otra vez"));
  d.set(Tu({I(1), S("x")}), I(3));
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(str(dict), "{1: 'otra vez', 'b': 2, (1, 'x'): 3}");
  ASSERT_NE(d.find(Tu({R(1.0), S("x")})), nullptr);
  EXPECT_EQ(str(*d.find(Tu({R(1.0), S("x")}))), "3");
  EXPECT_EQ(d.find(B(true)), nullptr);  // True is not the key 1

  // A list key is the very list, not its contents.
  Value listKey = L({I(1)});
  d.set(listKey, S("lista"));
  EXPECT_NE(d.find(listKey), nullptr);
  EXPECT_EQ(d.find(L({I(1)})), nullptr);
}

TEST(Dictionary, IntKeysAreFoundWhereverTheyCameIn) {
  // Positions that hold another int, a real of the same value, or nothing at all.
  Value dict = D({{I(2), S("dos")}, {I(0), S("cero")}, {I(1), S("uno")}, {R(3.0), S("tres")},
                  {I(4), S("cuatro")}});
  PyDict& d = dict.asDict();
  const struct {
    std::int64_t key;
    const char* value;
  } cases[] = {{0, "cero"}, {1, "uno"}, {2, "dos"}, {3, "tres"}, {4, "cuatro"}, {5, nullptr},
               {-1, nullptr}};
  for (const auto& c : cases) {
    const Value* found = d.find(I(c.key));
    if (c.value == nullptr) {
      EXPECT_EQ(found, nullptr) << c.key;
    } else {
      ASSERT_NE(found, nullptr) << c.key;
      EXPECT_EQ(str(*found), c.value) << c.key;
    }
  }
  // Setting them changes the entry each one has (the real keeps its spelling).
  for (const std::int64_t key : {0, 2, 3, 4}) d.set(I(key), I(key * 10));
  d.set(I(5), I(50));
  // 0, 2 and 4 get ten times their key, and 1 is untouched. The entry first set with 3.0 keeps
  // that spelling under I(3). The new key 5 goes to the end.
  EXPECT_EQ(str(dict), "{2: 20, 0: 0, 1: 'uno', 3.0: 30, 4: 40, 5: 50}");
}

// Evens are stored as reals and odds as ints, then each is looked up as the other kind, so the
// index must hash 2 and 2.0 alike. The 500 digit texts are keys apart from the numbers, which
// gives 1000 entries.
TEST(Dictionary, LargeDictionariesFindEveryKeyThroughTheirIndex) {
  Value dict = D();
  PyDict& d = dict.asDict();
  for (int i = 0; i < 500; ++i) d.set(i % 2 ? I(i) : Value::real(i), I(i * 10));
  for (int i = 0; i < 500; ++i) {
    d.set(S(std::to_string(i)), I(-i));
  }
  ASSERT_EQ(d.size(), 1000u);
  for (int i = 0; i < 500; ++i) {
    const Value* number = d.find(i % 2 ? R(i) : I(i));
    ASSERT_NE(number, nullptr) << i;
    EXPECT_EQ(number->asInt(), i * 10);
    ASSERT_NE(d.find(S(std::to_string(i))), nullptr);
  }
  // Key 250 was stored as 250.0 at position 250, so setting it with an int replaces only the
  // value.
  d.set(I(250), I(0));
  EXPECT_EQ(d.size(), 1000u);
  EXPECT_EQ(d.entries()[250].key.isReal(), true);  // first spelling kept
  EXPECT_EQ(d.entries()[250].value.asInt(), 0);
}

TEST(Dictionary, ATupleKeyWhoseListChangesStaysOneKeyAtEverySize) {
  for (const int before : {0, 3, 8, 40}) {  // the key arrives before, at and after indexing
    Value dict = D();
    PyDict& d = dict.asDict();
    Value list = L({I(1)});
    const Value key = Tu({S("k"), list});
    for (int i = 0; i < before; ++i) d.set(I(i), I(i));
    d.set(key, S("a"));
    for (int i = before; i < 40; ++i) d.set(I(i), I(i));
    // The key tuple holds this list, so appending changes the key's equality and hash while it
    // sits in the dictionary.
    list.asList().items.push_back(I(2));  // the key's hash changes under the dictionary
    const Value dictInKey = D();
    d.set(Tu({dictInKey}), S("d"));
    // Like the list above, the dictionary inside this key changes after the key is stored.
    dictInKey.asDict().set(S("x"), I(1));

    // This tuple equals the changed key, so it replaces the value under the stored key instead of
    // adding one. 40 ints plus the two tuple keys give 42.
    d.set(Tu({S("k"), L({I(1), I(2)})}), S("b"));
    d.set(Tu({D({{S("x"), I(1)}})}), S("e"));
    EXPECT_EQ(d.size(), 42u) << before;
    ASSERT_NE(d.find(key), nullptr) << before;
    EXPECT_EQ(str(*d.find(key)), "b") << before;
    EXPECT_EQ(str(*d.find(Tu({dictInKey}))), "e") << before;
    EXPECT_EQ(d.find(Tu({S("k"), L({I(1)})})), nullptr) << before;
  }
}

// Copying and moving a text keep one identity, so both share a single store.
TEST(ValueStorage, NumbersAreSmallAndTextsAreShared) {
  EXPECT_LE(sizeof(Value), 24u);
  Value a = S("hola");
  Value b = a;
  EXPECT_EQ(a.identity(), b.identity());
  Value moved = std::move(b);
  EXPECT_EQ(moved.identity(), a.identity());
}

}  // namespace
}  // namespace trevalin::mini_python
