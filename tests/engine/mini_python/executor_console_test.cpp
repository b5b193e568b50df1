// Print, input, assignment, augmented assignment and the list statements.
#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

// Each call gets a fresh harness, so no variables, prompts or pending input carry over between
// programs. The result is the printed text followed by the end line, which is the error message
// when the run fails.
std::u16string runProgram(std::vector<PlacedBlockPtr> program,
                          std::vector<std::u16string> answers = {}) {
  RunHarness h;
  // The queued answers complete each input request at once, in order, so the run never waits for
  // the test.
  h.answers.assign(answers.begin(), answers.end());
  h.runToEnd(blocks(std::move(program)));
  return transcript(h);
}

// The name hole can hold a comma-separated target such as "a, b", which makes this the unpacking
// form.
PlacedBlockPtr set(const std::string& name, const std::string& value) {
  return line("{0} = {1}", {name, value});
}
PlacedBlockPtr print(const std::string& what) { return line("print({0})", {what}); }

// Only a completed run gets this line. The error cases below expect the bare message with no end
// line after the printed text.
std::u16string ended(std::u16string printed) { return printed + u"— programa terminado —"; }

// With sep='-' and end='!', the first print writes "1-a!" with no newline. print() with an empty
// hole writes just "\n". The third print joins its values with a space.
TEST(Print, SeparatorEndAndNothing) {
  EXPECT_EQ(runProgram({print("1, 'a', sep='-', end='!'"), print(""), print("2.0, True")}),
            ended(u"1-a!\n2.0 True\n"));
}

// Each row gives a template with holes for the target and the prompt, the answer to feed, and the
// expected transcript. int() ignores surrounding spaces and reads "0x1F" as 31, while "4.2" stops
// the run with a ValueError.
TEST(Input, TheFourFormsAndTheirNumberReading) {
  const struct {
    std::string templateText;
    std::u16string answer;
    std::u16string transcript;
  } cases[] = {
      {"{0} = input({1})", u" hola ", ended(u"[' hola ']\n")},
      {"{0} = int(input({1}))", u" 42 ", ended(u"[42]\n")},
      {"{0} = int(input({1}))", u"0x1F", ended(u"[31]\n")},
      {"{0} = int(input({1}))", u"4.2",
       u"ValueError: no se pudo convertir \"4.2\" a un número entero."},
      {"{0} = float(input({1}))", u"7", ended(u"[7.0]\n")},
      {"{0} = float(input({1}))", u" 1e3", ended(u"[1000.0]\n")},
      {"{0} = float(input({1}))", u"siete",
       u"ValueError: no se pudo convertir \"siete\" a un número decimal."},
  };
  // A separate harness per row keeps the prompt list to the single prompt this row asks.
  for (const auto& c : cases) {
    RunHarness h;
    h.answers.push_back(c.answer);
    // Printing x inside a list shows a text quoted (' hola ') and a number bare (42), so the type
    // of the read value shows in the transcript.
    h.runToEnd(blocks({line(c.templateText, {"x", "'¿dato? '"}), print("[x]")}));
    EXPECT_EQ(transcript(h), c.transcript) << c.templateText << " " << u8(c.answer);
    EXPECT_EQ(h.prompts, std::vector<std::u16string>{u"¿dato? "});
  }
  // input(...) alone drops the answer; the prompt is the print text of any value.
  RunHarness h;
  h.answers.push_back(u"ignorado");
  // The prompt hole is evaluated as an expression: 3 * 2 becomes 6, and its print text "6" is what
  // the prompt records.
  h.runToEnd(blocks({line("input({0})", {"3 * 2"}), print("'ok'")}));
  EXPECT_EQ(h.prompts, std::vector<std::u16string>{u"6"});
  EXPECT_EQ(transcript(h), ended(u"ok\n"));
}

TEST(Assignment, TargetsUnpackAndSwap) {
  // The right side "b, a" is fully evaluated to (2, 1) before either target is written, which is
  // why the swap prints "2 1".
  EXPECT_EQ(runProgram({set("a", "1"), set("b", "2"), set("a, b", "b, a"), print("a, b")}),
            ended(u"2 1\n"));
  // Spaces around the target names are tolerated, and a list value unpacks element by element.
  EXPECT_EQ(runProgram({set("par", "[3, 4]"), set(" a , b ", "par"), print("a, b")}),
            ended(u"3 4\n"));
  // A single int counts as one value, so a two-name target fails on the count rather than on the
  // type.
  EXPECT_EQ(runProgram({set("a, b", "1")}),
            u"ValueError: se esperaban 2 valores para desempacar, pero hay 1.");
  EXPECT_EQ(runProgram({set("a, b, c", "[1, 2]")}),
            u"ValueError: se esperaban 3 valores para desempacar, pero hay 2.");
  // Nothing is assigned before every value is known.
  EXPECT_EQ(runProgram({set("a", "1"), line("try:", {}, {set("a, b", "5, nada")}),
                        line("except {0}:", {"e"}, {print("a")})}),
            ended(u"1\n"));
  // An empty hole inside the brackets yields an empty list; "1, 2 + 1" yields [1, 3].
  EXPECT_EQ(runProgram({line("{0} = [{1}]", {"v", "1, 2 + 1"}), line("{0} = [{1}]", {"w", ""}),
                        print("v, w")}),
            ended(u"[1, 3] []\n"));
}

TEST(Assignment, AugmentedRowsAndTheirOrder) {
  // The trace is 7+3=10, 10-1=9, 9*2=18, 18//4=4, 4%3=1, then 1/2=0.5. The general row "x *= 10"
  // then gives 5.0, since x is already a float.
  EXPECT_EQ(runProgram({set("x", "7"), line("{0} += {1}", {"x", "3"}), line("{0} -= {1}", {"x", "1"}),
                        line("{0} *= {1}", {"x", "2"}), line("{0} //= {1}", {"x", "4"}),
                        line("{0} %= {1}", {"x", "3"}), line("{0} /= {1}", {"x", "2"}), print("x"),
                        line("{0} {1}= {2}", {"x", "*", "10"}), print("x")}),
            ended(u"0.5\n5.0\n"));
  // The dedicated rows look the variable up first; the general row evaluates the value first.
  EXPECT_EQ(runProgram({line("{0} += {1}", {"x", "nada"})}),
            u"NameError: la variable \"x\" no existe todavía — revisa si le falta un bloque de "
            u"asignación antes.");
  // With the operator in its own hole, the value "nada" is evaluated first, so the NameError names
  // "nada". The dedicated += row above names "x" instead.
  EXPECT_EQ(runProgram({line("{0} {1}= {2}", {"x", "+", "nada"})}),
            u"NameError: la variable \"nada\" no existe todavía — revisa si le falta un bloque de "
            u"asignación antes.");
  // An operator hole holding "**" is rejected as a syntax error that lists the six accepted
  // operators.
  EXPECT_EQ(runProgram({set("x", "1"), line("{0} {1}= {2}", {"x", "**", "2"})}),
            u"Error de sintaxis: \"**=\" no es una asignación que conozca — usa +=, -=, *=, /=, "
            u"//= o %=.");
  // A text built piece by piece; a copy held elsewhere keeps its old value.
  EXPECT_EQ(runProgram({set("s", "'ab'"), set("c", "s"), line("{0} += {1}", {"s", "'c'"}),
                        line("{0} += {1}", {"s", "s"}), set("d", "[s]"), line("{0} += {1}", {"s", "'!'"}),
                        print("s, c, d")}),
            ended(u"abcabc! ab ['abcabc']\n"));
  // Inside a call the result is a new local; the global stays.
  EXPECT_EQ(runProgram({set("x", "1"),
                        line("def {0}({1}):", {"f", ""}, {line("{0} += {1}", {"x", "5"}), line("return {0}", {"x"})}),
                        print("f(), x")}),
            ended(u"6 1\n"));
  // Inside f, "x += 'b'" reads the global 'a' and binds a local 'ab'. The global x still prints as
  // "a".
  EXPECT_EQ(runProgram({set("x", "'a'"),
                        line("def {0}({1}):", {"f", ""}, {line("{0} += {1}", {"x", "'b'"}), line("return {0}", {"x"})}),
                        print("f(), x")}),
            ended(u"ab a\n"));
}

// w names the same list as v, so every in-place change to v shows through w. The trace is [3, 1,
// 2], append 0, sort to [0, 1, 2, 3], then reverse to [3, 2, 1, 0]. For d, remove deletes only the
// first 2, giving [1, 3, 2], and inserting 5 at position 0 gives [5, 1, 3, 2].
TEST(ListStatements, ChangeTheListInPlace) {
  RunHarness h;
  h.runToEnd(blocks({set("v", "[3, 1, 2]"), set("w", "v"), line("{0}.append({1})", {"v", "0"}),
                     line("{0}.sort()", {"v"}), print("w"), line("{0}.reverse()", {"v"}), print("w"),
                     set("d", "[1, 2, 3, 2]"), line("{0}.remove({1})", {"d", "2"}),
                     line("{0}.insert({1}, {2})", {"d", "0", "5"}), print("d")}));
  EXPECT_EQ(transcript(h), ended(u"[0, 1, 2, 3]\n[3, 2, 1, 0]\n[5, 1, 3, 2]\n"));
  // Unlike index assignment, the list statements tell no view of a change.
  EXPECT_EQ(h.turtleChanges, 0);
  // The interpreter's own count of visible changes stays at zero too, not just the turtle callback
  // count.
  EXPECT_EQ(h.interpreter->visibleChangeCount(), 0);
  // Positions are clamped: -1 inserts before the last item, 10 appends at the end, and -10 inserts
  // at the front.
  const struct {
    const char* position;
    const char16_t* result;
  } inserts[] = {{"-1", u"[1, 2, 9, 3]"}, {"10", u"[1, 2, 3, 9]"}, {"-10", u"[9, 1, 2, 3]"}, {"1", u"[1, 9, 2, 3]"}};
  for (const auto& c : inserts) {
    EXPECT_EQ(runProgram({set("v", "[1, 2, 3]"), line("{0}.insert({1}, {2})", {"v", c.position, "9"}),
                          print("v")}),
              ended(std::u16string(c.result) + u"\n"))
        << c.position;
  }
}

// Each row runs against t = 'hola' (a text) and v = [1, 2]. Every row is expected to fail, so the
// print(v) after it never runs.
TEST(ListStatements, MessagesForWrongValues) {
  const struct {
    PlacedBlockPtr statement;
    std::u16string message;
  } cases[] = {
      {line("{0}.append({1})", {"t", "1"}),
       u"AttributeError: \"t\" es texto, no tiene .append() (eso es de listas)."},
      {line("{0}.sort()", {"t"}), u"AttributeError: \"t\" es texto, no tiene .sort() (eso es de listas)."},
      {line("{0}.reverse()", {"t"}),
       u"AttributeError: \"t\" es texto, no tiene .reverse() (eso es de listas)."},
      {line("{0}.remove({1})", {"t", "1"}),
       u"AttributeError: \"t\" es texto, no tiene .remove() (eso es de listas)."},
      {line("{0}.insert({1}, {2})", {"t", "0", "1"}),
       u"AttributeError: \"t\" es texto, no tiene .insert() (eso es de listas)."},
      {line("{0}.remove({1})", {"v", "5"}), u"ValueError: 5 no está en la lista."},
      {line("{0}.remove({1})", {"v", "'5'"}), u"ValueError: '5' no está en la lista."},
      {line("{0}.insert({1}, {2})", {"v", "True", "1"}),
       u"TypeError: .insert(...) necesita un número como índice."},
      {line("{0}.insert({1}, {2})", {"v", "1.0", "1"}),
       u"TypeError: .insert(...) necesita un número como índice."},
  };
  // True and 1.0 are both rejected as insert positions, even though they compare equal to 1.
  for (const auto& c : cases) {
    RunHarness h;
    h.runToEnd(blocks({set("t", "'hola'"), set("v", "[1, 2]"), c.statement, print("v")}));
    EXPECT_EQ(transcript(h), c.message);
    // An empty output confirms that the failing statement stopped the run before print(v).
    EXPECT_EQ(h.out, u"") << u8(c.message);
  }
}

// m[1][0] = 7 writes into the inner list. d['k'] = m[1] then stores that same list, so both show
// [7, 0]. m[5] is out of range for a list of 2 and ends the run with an IndexError.
TEST(IndexAssignment, SetsItemsAndTellsTheCanvas) {
  RunHarness h;
  h.runToEnd(blocks({set("m", "[[0, 0], [0, 0]]"), set("d", "{}"),
                     line("{0}[{1}][{2}] = {3}", {"m", "1", "0", "7"}),
                     line("{0}[{1}] = {2}", {"d", "'k'", "m[1]"}), print("m, d"),
                     line("{0}[{1}] = {2}", {"m", "5", "1"})}));
  EXPECT_EQ(transcript(h), u"[[0, 0], [7, 0]] {'k': [7, 0]}\nIndexError: el índice 5 está fuera de rango (la lista tiene 2 elementos).");
  // Two notifications reach the canvas, matching the two index assignments that succeeded.
  EXPECT_EQ(h.turtleChanges, 2);
}

// Wrapping c and i in one-item lists and indexing them at [0] forces the general evaluation path.
// Each container and position pair, errors included, must give an identical transcript either way.
TEST(Indexing, AVariableAtAVariableReadsAndIsSetAsTheSameIndexWrittenAnyOtherWay) {
  // c[i] reads both where they are bound; [c][0][[i][0]] goes the general way.
  const char* containers[] = {"[10, 20, 30]", "(10, 20)", "'hola'", "{0: 'a', 1: 'b', 'k': 3, 2.0: 'r'}",
                              "{}", "5"};
  // The positions cover in-range, negative and out-of-range ints, a text key, a float, a bool and
  // a list.
  const char* positions[] = {"0", "2", "-1", "3", "'k'", "1.0", "True", "[1]"};
  for (const char* container : containers) {
    for (const char* position : positions) {
      const std::u16string direct = runProgram({set("c", container), set("i", position), print("c[i]")});
      const std::u16string general =
          runProgram({set("c", container), set("i", position), print("[c][0][[i][0]]")});
      EXPECT_EQ(direct, general) << container << "[" << position << "]";
    }
  }
  // The same for assignment: a value that cannot rebind c, and one from a call, which can.
  const PlacedBlockPtr seven = line("def {0}({1}):", {"g", ""}, {line("return {0}", {"7"})});
  for (const char* container : containers) {
    for (const char* position : positions) {
      const std::u16string direct = runProgram(
          {seven, set("c", container), set("i", position), line("{0}[{1}] = {2}", {"c", "i", "7"}), print("c")});
      const std::u16string general = runProgram(
          {seven, set("c", container), set("i", position), line("{0}[{1}] = {2}", {"c", "i", "g()"}), print("c")});
      EXPECT_EQ(direct, general) << container << "[" << position << "] = 7";
    }
  }
  // With i never bound, reading c[i] reports the missing variable i.
  EXPECT_EQ(runProgram({set("c", "[1]"), print("c[i]")}),
            u"NameError: la variable \"i\" no existe todavía — revisa si le falta un bloque de "
            u"asignación antes.");
}

TEST(IndexAssignment, TakesTheVariableThenThePositionThenTheValue) {
  // Each noisy function prints its own name before returning, so the transcript shows which parts
  // of an index assignment ran and in what order.
  const auto noisy = [](const char* name, const char* value) {
    return line("def {0}({1}):", {name, ""}, {print(std::string("'") + name + "'"),
                                               line("return {0}", {value})});
  };
  // Each part's failure comes before anything of the parts after it.
  EXPECT_EQ(runProgram({set("d", "{}"), line("{0}[{1}] = {2}", {"d", "x", "("})}),
            u"NameError: la variable \"x\" no existe todavía — revisa si le falta un bloque de "
            u"asignación antes.");
  // d is unbound and the position is f(). Because no "f" appears before the NameError, the
  // variable is looked up before the position is evaluated.
  EXPECT_EQ(runProgram({noisy("f", "0"), line("{0}[{1}] = {2}", {"d", "f()", "1"})}),
            u"NameError: la variable \"d\" no existe todavía — revisa si le falta un bloque de "
            u"asignación antes.");
  // A value that runs the program, and a position that does.
  EXPECT_EQ(runProgram({noisy("f", "'k'"), noisy("g", "7"), set("d", "{}"),
                        line("{0}[{1}] = {2}", {"d", "f()", "g()"}),
                        line("{0}[{1}] = {2}", {"d", "'j'", "g() + 1"}), print("d")}),
            ended(u"f\ng\ng\n{'k': 7, 'j': 8}\n"));
}

}  // namespace
}  // namespace trevalin::mini_python::testing
