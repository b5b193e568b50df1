// Statements, scopes and calls: what a program prints or the message it fails with.
#include <gtest/gtest.h>

#include <string>

#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

// The printed text and the end line of a whole run (inputs answered from `answers`).
std::u16string runProgram(std::vector<PlacedBlockPtr> program,
                          std::vector<std::u16string> answers = {}) {
  RunHarness h;
  h.answers.assign(answers.begin(), answers.end());
  h.runToEnd(blocks(std::move(program)));
  return transcript(h);
}

PlacedBlockPtr set(const std::string& name, const std::string& value) {
  return line("{0} = {1}", {name, value});
}
PlacedBlockPtr print(const std::string& what) { return line("print({0})", {what}); }
PlacedBlockPtr def(const std::string& name, const std::string& params,
                   std::vector<PlacedBlockPtr> body) {
  return line("def {0}({1}):", {name, params}, std::move(body));
}
PlacedBlockPtr ret(const std::string& value) { return line("return {0}", {value}); }

constexpr std::u16string_view kEnd = u"— programa terminado —";

std::u16string ended(std::u16string printed) { return printed + std::u16string(kEnd); }

TEST(Scopes, AssignmentInACallWritesALocalAndCalleesSeeTheirCallersLocals) {
  EXPECT_EQ(runProgram({set("x", "1"),
                        def("sube", "", {set("x", "x + 1"), print("x"), ret("x")}),
                        set("y", "sube()"), print("x")}),
            ended(u"2\n1\n"));
  EXPECT_EQ(runProgram({def("interior", "", {ret("secreto * 2")}),
                        def("exterior", "", {set("secreto", "21"), ret("interior()")}),
                        print("exterior()")}),
            ended(u"42\n"));
  // A def inside a call makes a local of that call.
  EXPECT_EQ(runProgram({def("f", "", {def("g", "", {ret("1")}), ret("g()")}), print("f()"),
                        print("g()")}),
            u"1\nNameError: la variable \"g\" no existe todavía — revisa si le falta un bloque "
            u"de asignación antes.");
}

TEST(Calls, ThirtyNineNestedCallsWorkAndTheFortiethFails) {
  const auto program = [](const std::string& start) {
    return std::vector<PlacedBlockPtr>{
        def("baja", "n", {line("if {0}:", {"n > 0"}, {ret("baja(n - 1)")}), ret("0")}),
        print("baja(" + start + ")")};
  };
  EXPECT_EQ(runProgram(program("38")), ended(u"0\n"));
  EXPECT_EQ(runProgram(program("39")),
            u"RecursionError: demasiadas llamadas anidadas — revisa si \"baja\" se llama a sí "
            u"misma sin un caso que la detenga.");
}

TEST(Calls, DeepCallsWithManyArgumentsPutEveryCoveredBindingBack) {
  // 39 calls of four arguments cover far more bindings than the scope stack starts with;
  // lists and texts among them must come back intact, as must the globals they covered.
  EXPECT_EQ(runProgram({set("a", "'global'"), set("b", "[1]"),
                        def("f", "n, a, b, c",
                            {line("if {0}:", {"n == 0"}, {ret("len(a) + len(b) + c")}),
                             ret("f(n - 1, a + 'x', b, c) + n")}),
                        print("f(38, 'a', [0], 100)"), print("a"), print("b")}),
            ended(u"881\nglobal\n[1]\n"));
}

TEST(Calls, ArgumentCountsNonFunctionsAndFunctionsWithoutReturn) {
  const struct {
    std::vector<PlacedBlockPtr> program;
    std::u16string transcript;
  } cases[] = {
      {{def("f", "a, b", {ret("a")}), print("f(1)")},
       u"TypeError: f() espera 2 argumento(s), le diste 1."},
      {{set("f", "3"), print("f(1)")},
       u"TypeError: \"f\" no es una función, no se puede llamar con (...)."},
      {{line("{0} = map({1}, {2})", {"m", "5", "[1]"})},
       u"TypeError: \"la función\" no es una función, no se puede llamar con (...)."},
      // The result of a call used as a value must exist; as a statement it may be dropped.
      {{def("f", "", {print("'hola'")}), line("{0}", {"f()"}), set("y", "f()")},
       u"hola\nhola\nLa función \"f\" terminó sin devolver nada (le falta un bloque return)."},
      // The mark belongs to the outermost call: the inner one must return.
      {{def("dibuja", "n", {print("n")}), def("tam", "", {ret("7")}), line("{0}", {"dibuja(tam())"})},
       ended(u"7\n")},
      {{def("nada", "", {}), def("usa", "n", {ret("n")}), line("{0}", {"usa(nada())"})},
       u"La función \"nada\" terminó sin devolver nada (le falta un bloque return)."},
      {{set("v", "[1, 2]"), line("{0} = lambda {1}: {2}", {"doble", "x", "x * 2"}),
        line("{0} = map({1}, {2})", {"m", "doble", "v"}),
        line("{0} = lambda {1}: {2}", {"mayor", "x", "x > 1"}),
        line("{0} = filter({1}, {2})", {"f", "mayor", "v"}), print("m, f")},
       ended(u"[2, 4] [2]\n")},
      {{line("{0} = lambda {1}: {2}", {"vacia", "", ""}), print("vacia()")},
       u"Error de sintaxis: falta un valor en un hueco."},
  };
  for (const auto& c : cases) EXPECT_EQ(runProgram(c.program), c.transcript) << u8(c.transcript);
}

TEST(ControlFlow, IfChainsEvaluateOnlyUntilABranchRuns) {
  // A condition that would fail is never evaluated once a branch ran.
  EXPECT_EQ(runProgram({line("if {0}:", {"1 < 2"}, {print("'a'")}),
                        line("elif {0}:", {"nada"}, {print("'b'")}),
                        line("else:", {}, {print("'c'")}), print("'fin'")}),
            ended(u"a\nfin\n"));
  EXPECT_EQ(runProgram({line("if {0}:", {"False"}, {print("'a'")}),
                        line("elif {0}:", {"False"}, {print("'b'")}),
                        line("else:", {}, {print("'c'")})}),
            ended(u"c\n"));
  EXPECT_EQ(runProgram({line("else:", {}, {print("'huérfano'")}), print("'ok'")}), ended(u"ok\n"));
}

TEST(ControlFlow, BreakAndContinueAtTheTopAndAcrossCalls) {
  EXPECT_EQ(runProgram({line("break")}),
            u"SyntaxError: \"break\" solo se puede usar dentro de un for/while.");
  EXPECT_EQ(runProgram({line("continue")}),
            u"SyntaxError: \"continue\" solo se puede usar dentro de un for/while.");
  EXPECT_EQ(runProgram({ret("1")}),
            u"SyntaxError: \"return\" solo se puede usar dentro de una función.");
  // A break in a function called inside a loop ends that loop.
  EXPECT_EQ(runProgram({def("corta", "", {line("break")}),
                        line("for {0} in range({1}):", {"i", "5"},
                             {print("i"), line("{0}", {"corta()"})}),
                        print("'fin'")}),
            ended(u"0\nfin\n"));
  EXPECT_EQ(runProgram({line("for {0} in range({1}):", {"i", "3"},
                             {line("if {0}:", {"i == 1"}, {line("continue")}), print("i")})}),
            ended(u"0\n2\n"));
  // A return inside loops inside a call ends the call with its value.
  EXPECT_EQ(runProgram({def("busca", "",
                            {line("for {0} in {1}:", {"x", "[4, 5, 6]"},
                                  {line("while {0}:", {"True"}, {ret("x * 10")})})}),
                        print("busca()")}),
            ended(u"40\n"));
}

TEST(ControlFlow, TryCatchesLearnerErrorsIntoTheExceptVariable) {
  EXPECT_EQ(runProgram({line("try:", {}, {print("'antes'"), set("x", "nada"), print("'no'")}),
                        line("except {0}:", {"e"}, {print("e")}), print("'sigue'")}),
            ended(u"antes\nNameError: la variable \"nada\" no existe todavía — revisa si le falta "
                  u"un bloque de asignación antes.\nsigue\n"));
  EXPECT_EQ(runProgram({line("try:", {}, {set("x", "1 / 0")}), print("'no'")}),
            runProgram({set("x", "1 / 0")}));
  // Scopes of the calls the error left are gone: the except body sees the globals.
  EXPECT_EQ(runProgram({set("n", "'global'"), def("f", "n", {set("x", "1 / 0")}),
                        line("try:", {}, {line("{0}", {"f(5)"})}),
                        line("except {0}:", {"e"}, {print("n")})}),
            ended(u"global\n"));
  // A return whose value fails inside a try of the same call is caught there, every call.
  EXPECT_EQ(runProgram({def("f", "n",
                            {line("try:", {}, {ret("10 // n")}),
                             line("except {0}:", {"e"}, {ret("-1")})}),
                        print("f(0) + f(0) + f(0) + f(2)")}),
            ended(u"2\n"));
}

TEST(Loops, ForFormsUnpackAndWalkListsLive) {
  EXPECT_EQ(runProgram({line("for {0} in {1}:", {"a, b", "[[1, 2], (3, 4)]"}, {print("a + b")})}),
            ended(u"3\n7\n"));
  EXPECT_EQ(runProgram({line("for {0} in {1}:", {"a, b", "[1, 2]"}, {print("a")})}),
            u"ValueError: se esperaban 2 valores para desempacar, pero hay 1.");
  EXPECT_EQ(runProgram({line("for {0} in {1}:", {"k", "{'x': 1, 'y': 2}"}, {print("k")}),
                        line("for {0} in {1}:", {"c", "'hé'"}, {print("c")})}),
            ended(u"x\ny\nh\né\n"));
  EXPECT_EQ(runProgram({line("for {0} in {1}:", {"x", "5"}, {})}),
            u"TypeError: no se puede recorrer con for algo que es un número.");
  // Items changed in place are seen; a change of length is a learner error.
  EXPECT_EQ(runProgram({set("v", "[1, 2, 3]"),
                        line("for {0} in {1}:", {"x", "v"}, {line("{0}[{1}] = {2}", {"v", "2", "9"}), print("x")})}),
            ended(u"1\n2\n9\n"));
  EXPECT_EQ(runProgram({set("v", "[1, 2]"),
                        line("for {0} in {1}:", {"x", "v"}, {line("{0}.append({1})", {"v", "x"})})}),
            u"RuntimeError: la lista cambió de tamaño mientras el for la recorría — no agregues ni "
            u"quites elementos de la lista que estás recorriendo (recorre una copia, ej. \"for x in "
            u"list(lista):\").");
  // range is walked lazily: no list of a hundred million items is built.
  EXPECT_EQ(runProgram({line("for {0} in range({1}):", {"i", "5, 100000000, 3"},
                             {print("i"), line("if {0}:", {"i > 9"}, {line("break")})})}),
            ended(u"5\n8\n11\n"));
  EXPECT_EQ(runProgram({line("for {0} in range({1}):", {"i", "'x'"})}),
            runProgram({print("range('x')")}));
}

TEST(Statements, AVariableIsReadBeforeAValueThatRebindsIt) {
  // A comprehension assigns its variable in the running scope: the list, the old total or
  // the indexed list is the one the variable held before the value was evaluated.
  const struct {
    std::vector<PlacedBlockPtr> program;
    std::u16string printed;
  } cases[] = {
      {{set("a", "[]"), set("items", "a"),
        line("{0}.append({1})", {"items", "len([items for items in range(3)])"}), print("a"),
        print("items")},
       u"[3]\n2\n"},
      {{set("total", "10"), line("{0} += {1}", {"total", "sum([total for total in range(3)])"}),
        print("total")},
       u"13\n"},
      {{set("items", "[5, 6, 7]"), print("items[len([items for items in range(2)])]"),
        print("items")},
       u"7\n1\n"},
      // Values that rebind nothing read the variable where it is.
      {{set("items", "[1]"), set("n", "10"),
        line("{0}.append({1})", {"items", "items[0] + len(items)"}),
        line("{0} += {1}", {"n", "items[-1]"}), print("items, n")},
       u"[1, 2] 12\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(runProgram(c.program), ended(c.printed));
}

TEST(Statements, UnknownTemplatesAndEmptyHoles) {
  EXPECT_EQ(runProgram({line("repite {0} veces:", {"3"})}),
            u"Todavía no sé ejecutar el bloque \"repite {0} veces:\".");
  EXPECT_EQ(runProgram({line("print({0})", {})}), ended(u"\n"));
  EXPECT_EQ(runProgram({line("{0} = {1}", {"x", ""})}), u"Error de sintaxis: falta un valor en un hueco.");
}

// The interpreter's shortcuts against the general forms they stand for, in the real scope
// stack (globals and a call's locals): a variable with an int written after it, an operand
// read where its variable holds it, conditions taken as truths, augmented assignment of an
// int in place. Each pair must print the same or fail with the same message.

// `body` run at the top of the program and inside a call, with x bound to `value` in the
// scope that runs it (unbound when `value` is empty) and k = 3.
std::u16string atTopAndInACall(const std::string& value, std::vector<PlacedBlockPtr> body) {
  std::vector<PlacedBlockPtr> program{set("k", "3")};
  std::vector<PlacedBlockPtr> inCall;
  if (!value.empty()) {
    program.push_back(set("x", value));
    inCall.push_back(set("x", value));
  }
  for (const PlacedBlockPtr& block : body) {
    program.push_back(block);
    inCall.push_back(block);
  }
  program.push_back(line("def {0}({1}):", {"f", ""}, inCall));
  program.push_back(line("{0}", {"f()"}));
  return runProgram(std::move(program));
}

const char* const kLefts[] = {"17",   "-9223372036854775807 - 1", "9223372036854775807",
                              "2.5",  "'hola'",                   "True",
                              "[1]",  ""};

TEST(InterpreterShortcuts, AVariableBeforeAnIntConstantActsLikeTwoVariables) {
  const char* operators[] = {"+", "-", "*", "/", "//", "%", "==", "!=", "<", ">", "<=", ">="};
  for (const char* left : kLefts) {
    for (const char* op : operators) {
      const std::string shortcut = std::string("x ") + op + " 3";
      const std::string general = std::string("x ") + op + " k";
      EXPECT_EQ(atTopAndInACall(left, {print(shortcut)}), atTopAndInACall(left, {print(general)}))
          << left << " / " << shortcut;
    }
  }
}

TEST(InterpreterShortcuts, ConditionsTakeTheTruthOfTheValue) {
  const char* conditions[] = {"x < 3", "not x", "x", "x == 17 or x", "x and x != 2",
                              "x in [17, 'hola']", "x not in 'hola mundo'",
                              "x if x else 0", "3 > 2 and x >= 3"};
  for (const char* left : kLefts) {
    for (const char* condition : conditions) {
      auto withIf = [&](const std::string& text) {
        return std::vector<PlacedBlockPtr>{
            line("if {0}:", {text}, {print("'sí'")}), line("else:", {}, {print("'no'")}),
            set("n", "0"),
            line("while {0}:", {"(" + text + ") and n < 2"}, {line("{0} += {1}", {"n", "1"})}),
            print("n")};
      };
      // The general form: the condition's value made first (as a list's item), then its truth.
      const std::string asValue = std::string("[") + condition + "][0]";
      EXPECT_EQ(atTopAndInACall(left, withIf(condition)), atTopAndInACall(left, withIf(asValue)))
          << left << " / " << condition;
    }
  }
}

TEST(InterpreterShortcuts, AugmentedAssignmentActsLikeTheAssignmentOfTheOperation) {
  const char* operators[] = {"+", "-", "*", "/", "//", "%"};
  const char* values[] = {"1", "0", "-1", "2.5", "'a'", "k", "x", "[k][0]"};
  for (const char* left : kLefts) {
    for (const char* op : operators) {
      for (const char* value : values) {
        const std::string v = value;
        EXPECT_EQ(atTopAndInACall(left, {line(std::string("{0} ") + op + "= {1}", {"x", v}),
                                         print("x")}),
                  atTopAndInACall(left, {set("x", "x " + std::string(op) + " " + v), print("x")}))
            << left << " " << op << "= " << value;
      }
    }
  }
}

TEST(InterpreterShortcuts, AugmentedAssignmentInACallReadsTheCallersVariableAndWritesItsOwn) {
  EXPECT_EQ(runProgram({set("x", "5"),
                        line("def {0}({1}):", {"f", ""},
                             {line("{0} += {1}", {"x", "1"}), print("x"),
                              line("{0} += {1}", {"x", "1"}), print("x")}),
                        line("{0}", {"f()"}), print("x")}),
            u"6\n7\n5\n— programa terminado —");
}

}  // namespace
}  // namespace trevalin::mini_python::testing
