/*
 * Exercises _callMethod, which picks a method by the kind of its receiver. Text, list and
 * dictionary methods give results or learner errors, with their checks in a fixed order; other
 * kinds have no methods. Turtle and grid receivers go to the WorldValueHooks table that their own
 * value carries. Most tests are tables of receiver, method name, arguments and expected text, run
 * through the method helper. The list and dictionary tests also check what a call leaves behind in
 * its receiver.
 */
#include "app/engine/mini_python/methods.h"

#include <gtest/gtest.h>

#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/world_values.h"
#include "tests/engine/mini_python/value_test_support.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;

// Turns a call's outcome into one text: the result's repr when it succeeds, or the error's message
// when it raises, as the tables below expect.
std::string method(const Value& receiver, const char16_t* name, ValueVector args = {}) {
  return outcome([&] { return _callMethod(receiver, name, args); });
}

TEST(TextMethods, ResultsAndChecksInOrder) {
  const char* kUnknown =
      "AttributeError: el texto no tiene .find() (¿quisiste decir upper, lower, strip, split, join "
      "o replace?).";
  // split with no separator drops runs of blanks and gives [] for '' and for '   '. An explicit
  // separator keeps empty pieces: 'a,,b,' gives four. join takes only a list or tuple of texts,
  // not a text. replace works left to right without overlaps, so 'aaa' gives 'ba'.
  const struct {
    Value receiver;
    const char16_t* name;
    ValueVector args;
    const char* result;
  } cases[] = {
      {S(" Hola Mundo "), u"strip", {}, "'Hola Mundo'"},
      {S("\t\n\u00a0x\u3000 "), u"strip", {}, "'x'"},
      {S("abc"), u"upper", {I(1), I(2)}, "'ABC'"},
      {S("straße"), u"upper", {}, "'STRASSE'"},
      {S("ÁRBOL Ñandú"), u"lower", {}, "'árbol ñandú'"},
      {S("ﬁ"), u"upper", {}, "'FI'"},
      {S("a b  c"), u"split", {}, "['a', 'b', 'c']"},
      {S("  a\tb\n"), u"split", {}, "['a', 'b']"},
      {S(""), u"split", {}, "[]"},
      {S("   "), u"split", {}, "[]"},
      {S("a-b"), u"split", {S("-")}, "['a', 'b']"},
      {S("a,,b,"), u"split", {S(","), I(99)}, "['a', '', 'b', '']"},
      {S("aXbXXc"), u"split", {S("XX")}, "['aXb', 'c']"},
      {S("ab"), u"split", {S("")}, "TypeError: .split(...) necesita un texto no vacío como separador."},
      {S("x"), u"split", {I(5)}, "TypeError: .split(...) necesita un texto no vacío como separador."},
      {S("-"), u"join", {L({S("a"), S("b")})}, "'a-b'"},
      {S("-"), u"join", {Tu({S("a")})}, "'a'"},
      {S(", "), u"join", {L()}, "''"},
      {S(", "), u"join", {L({S(""), S("bé"), S("")})}, "', bé, '"},
      {S(""), u"join", {Tu({S("ab"), S("c")})}, "'abc'"},
      {S("-"), u"join", {L({I(1), I(2)})}, "TypeError: .join(...) solo funciona si todos los elementos son texto."},
      {S("-"), u"join", {S("ab")}, "TypeError: .join(...) necesita una lista o tupla, no texto."},
      {S("-"), u"join", {}, "TypeError: .join(...) necesita una lista o tupla de textos."},
      {S("-"), u"join", {L(), L()}, "TypeError: .join(...) necesita una lista o tupla de textos."},
      {S("aaa"), u"replace", {S("aa"), S("b")}, "'ba'"},
      {S("a.b.c"), u"replace", {S("."), S("")}, "'abc'"},
      {S("abc"), u"replace", {S("z"), S("y")}, "'abc'"},
      {S("abc"), u"replace", {S(""), S("x")}, "TypeError: .replace(...) no acepta un texto vacío como lo que se busca."},
      {S("abc"), u"replace", {S("a")}, "TypeError: .replace(viejo, nuevo) necesita exactamente 2 argumentos."},
      {S("abc"), u"replace", {I(1), S("")}, "TypeError: .replace(viejo, nuevo) necesita texto en ambos argumentos."},
      // The count comes before the kinds, the kinds before the empty search.
      {S("abc"), u"replace", {I(1)}, "TypeError: .replace(viejo, nuevo) necesita exactamente 2 argumentos."},
      {S("abc"), u"replace", {S(""), I(1)}, "TypeError: .replace(viejo, nuevo) necesita texto en ambos argumentos."},
      {S("abc"), u"find", {S("b")}, kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(method(c.receiver, c.name, c.args), c.result) << repr(c.receiver) << "." << utf16ToUtf8(c.name);
  }
}

TEST(TextMethods, JoinAndSplitOfLongTextsGiveBackEveryPiece) {
  // Far past the size from which the joined text and the pieces' list take stores of their own.
  ValueVector pieces;
  // The digits come to 2,288,890, and with the 399,999 commas the joined text runs to 2,688,889
  // characters.
  for (int i = 0; i < 400000; ++i) pieces.push_back(Value::text(intToText(i)));
  const Value list = Value::list(pieces);
  const Value joined = _callMethod(S(","), u"join", ValueVector{list});
  ASSERT_TRUE(joined.isText());
  EXPECT_EQ(joined.asText().substr(0, 8), u"0,1,2,3,");
  EXPECT_EQ(joined.asText().substr(joined.asText().size() - 7), u",399999");
  // Splitting on ',3' and joining back with ',3' must rebuild the same text, so a separator of two
  // characters that occurs many times loses no piece.
  for (const char* separator : {",", ",3"}) {
    const Value split = _callMethod(joined, u"split", ValueVector{S(separator)});
    const Value rejoined = _callMethod(S(separator), u"join", ValueVector{split});
    EXPECT_EQ(rejoined.asText(), joined.asText()) << separator;
  }
  const Value split = _callMethod(joined, u"split", ValueVector{S(",")});
  // Splitting on ',' alone gives back the numbers as texts, equal item by item to the list that
  // was joined.
  EXPECT_TRUE(_valuesEqual(split, list));
}

TEST(ListMethods, PopCountAndIndexWithTheirChecks) {
  Value l = L({I(1), I(2), I(3)});
  // pop changes the list held by l. With no argument it takes the last item; -2 counts from the
  // end of [1, 2] and takes 1; an argument after the index is ignored.
  EXPECT_EQ(method(l, u"pop"), "3");
  EXPECT_EQ(str(l), "[1, 2]");
  EXPECT_EQ(method(l, u"pop", {I(-2)}), "1");
  EXPECT_EQ(str(l), "[2]");
  EXPECT_EQ(method(l, u"pop", {I(0), S("ignorado")}), "2");

  // The empty-list check comes before the index's kind, so pop('x') on [] is an IndexError, and a
  // real index such as 0.0 is refused. count and index compare by value: 1.0 matches 1 and [1]
  // matches [1], but True does not match 1, so [1, 1.0, True] counts 2. index returns the first
  // match.
  const struct {
    Value receiver;
    const char16_t* name;
    ValueVector args;
    const char* result;
  } cases[] = {
      {L(), u"pop", {I(5)}, "IndexError: no se puede hacer .pop() de una lista vacía."},
      {L(), u"pop", {S("x")}, "IndexError: no se puede hacer .pop() de una lista vacía."},
      {L({I(1)}), u"pop", {S("0")}, "TypeError: .pop(...) necesita un número como índice."},
      {L({I(1)}), u"pop", {R(0.0)}, "TypeError: .pop(...) necesita un número como índice."},
      {L({I(1)}), u"pop", {I(3)}, "IndexError: el índice 3 está fuera de rango (la lista tiene 1 elementos)."},
      {L({I(1)}), u"pop", {I(-2)}, "IndexError: el índice -2 está fuera de rango (la lista tiene 1 elementos)."},
      {L({I(1), R(1.0), B(true)}), u"count", {I(1)}, "2"},
      {L({L({I(1)}), L({I(1)})}), u"count", {L({I(1)})}, "2"},
      {L({I(1)}), u"count", {}, "TypeError: .count(...) necesita exactamente un valor."},
      {L({I(1)}), u"count", {I(1), I(1)}, "TypeError: .count(...) necesita exactamente un valor."},
      {L({I(5), I(6), I(6)}), u"index", {R(6.0)}, "1"},
      {L({I(5)}), u"index", {S("a")}, "ValueError: 'a' no está en la lista."},
      {L({I(5)}), u"index", {}, "TypeError: .index(...) necesita exactamente un valor."},
      {L({I(5)}), u"size", {}, "AttributeError: la lista no tiene .size() (¿quisiste decir pop, count o index?)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(method(c.receiver, c.name, c.args), c.result) << repr(c.receiver) << "." << utf16ToUtf8(c.name);
  }
}

TEST(ListMethods, StatementsInsideAnExpressionAreRefusedAndTheListStaysAsItWas) {
  const Value l = L({I(3), I(1)});
  for (const char16_t* name : {u"append", u"sort", u"reverse", u"remove", u"insert"}) {
    const std::string n = utf16ToUtf8(name);
    EXPECT_EQ(method(l, name, {I(4), I(5)}),
              "TypeError: ." + n + "() no se puede usar dentro de una expresión (como \"x = lista." + n +
                  "()\") — en Python real modifica la lista pero no devuelve ningún valor útil, así "
                  "que perderías tu variable. Usa el bloque ." + n +
                  "() solo en su propia línea, sin asignarlo a nada.");
  }
  // Still [3, 1]: each method is refused before it touches the list, even sort and reverse, which
  // would have reordered it.
  EXPECT_EQ(str(l), "[3, 1]");
}

TEST(DictionaryMethods, KeysValuesItemsAndGet) {
  const Value d = D({{S("a"), I(1)}, {S("b"), L({I(2)})}});
  // keys ignores an extra argument, and items gives two-item lists rather than tuples. get finds
  // the integer key 1 from the real 1.0 and needs both of its arguments.
  const struct {
    Value receiver;
    const char16_t* name;
    ValueVector args;
    const char* result;
  } cases[] = {
      {d, u"keys", {I(1)}, "['a', 'b']"},
      {d, u"values", {}, "[1, [2]]"},
      {d, u"items", {}, "[['a', 1], ['b', [2]]]"},
      {D(), u"items", {}, "[]"},
      {D({{S("a"), I(1)}}), u"get", {S("b"), I(0)}, "0"},
      {D({{I(1), S("uno")}}), u"get", {R(1.0), I(0)}, "'uno'"},
      {D({{S("a"), I(1)}}), u"get", {S("a")},
       "TypeError: .get(clave, valor_por_defecto) necesita la clave y un valor por defecto."},
      {d, u"pop", {},
       "AttributeError: el diccionario no tiene .pop() (¿quisiste decir keys, values, items o get?)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(method(c.receiver, c.name, c.args), c.result) << utf16ToUtf8(c.name);
  }
  // The lists handed out are new: changing them leaves the dictionary alone.
  const Value keys = _callMethod(d, u"keys", {});
  keys.asList().items.clear();
  EXPECT_EQ(str(d), "{'a': 1, 'b': [2]}");
}

TEST(Methods, OtherReceiversHaveNoMethods) {
  const struct {
    Value receiver;
    const char16_t* name;
    const char* result;
  } cases[] = {
      {Tu({I(1), I(2)}), u"count", "AttributeError: una tupla no tiene .count()."},
      {I(5), u"bit_length", "AttributeError: un número no tiene .bit_length()."},
      {R(1.5), u"is_integer", "AttributeError: un número decimal no tiene .is_integer()."},
      {B(true), u"upper", "AttributeError: un booleano no tiene .upper()."},
      {Value::lambda(std::make_shared<PyLambda>()), u"x", "AttributeError: una función no tiene .x()."},
  };
  // The one argument changes nothing: these kinds fail on the name alone, and unlike texts, lists
  // and dictionaries they list no suggestions.
  for (const auto& c : cases) EXPECT_EQ(method(c.receiver, c.name, {I(1)}), c.result);
}

TEST(Methods, TurtleAndGridReceiversGoToTheTableOfTheWorldThatMadeThem) {
  // It is static so the captureless hook lambdas can record into it. The order of its entries
  // shows which table served each call.
  static std::vector<std::string> calls;
  WorldValueHooks hooks;
  // Answers 1.5 only when handed a turtle, which shows the receiver itself reaches the hook along
  // with the argument count.
  hooks.callTurtleMethod = [](const Value& turtle, std::u16string_view name, std::span<const Value> args) {
    calls.push_back("turtle." + utf16ToUtf8(name) + "/" + std::to_string(args.size()));
    return Value::real(turtle.isTurtle() ? 1.5 : -1);
  };
  hooks.callPatchesMethod = [](const Value&, std::u16string_view name, std::span<const Value>) {
    calls.push_back("grid." + utf16ToUtf8(name));
    return Value::integer(7);
  };
  WorldValueHooks other;
  other.callTurtleMethod = [](const Value&, std::u16string_view, std::span<const Value>) {
    calls.push_back("other");
    return Value::integer(0);
  };
  // World objects with nothing inside: the value layer never looks past their table.
  const auto turtleOf = [](const WorldValueHooks* table) {
    return Value::turtle(std::make_shared<PyTurtle>(PyTurtle{{table}, nullptr, nullptr}));
  };
  const Value turtle = turtleOf(&hooks);
  const Value grid = Value::patches(std::make_shared<PyPatches>(PyPatches{{&hooks}, nullptr}));
  EXPECT_EQ(method(turtle, u"xcor"), "1.5");
  EXPECT_EQ(method(grid, u"value", {I(0), I(0)}), "7");
  EXPECT_EQ(method(turtleOf(&other), u"xcor"), "0");
  // The entries come in call order: the turtle call with no arguments, the grid call, then the
  // turtle made with other. The grid hook keeps only the name.
  EXPECT_EQ(calls, (std::vector<std::string>{"turtle.xcor/0", "grid.value", "other"}));
  // An object without a table: its methods are unknown.
  EXPECT_EQ(method(turtleOf(nullptr), u"xcor"), "AttributeError: una tortuga no tiene .xcor().");
}

}  // namespace
}  // namespace trevalin::mini_python
