// What a run settles once and keeps (names as symbols, calls no reporter can answer, the
// statement at each position of a list, the last text of each hole) must never hide a change:
// resolution stays dynamic, and edits made while the run waits are seen as they stand.
#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

std::u16string runProgram(std::vector<PlacedBlockPtr> program) {
  RunHarness h;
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

const std::u16string kEnd = u"— programa terminado —";

TEST(ResolvedNames, AHoleThatFailedOnAnUnboundNameSeesTheVariableOnceItExists) {
  // The same compiled "print(x)" runs before and after x is first assigned.
  EXPECT_EQ(runProgram({line("for {0} in range({1}):", {"i", "3"},
                             {line("try:", {}, {print("x")}),
                              line("except {0}:", {"e"}, {print("'sin x'")}),
                              set("x", "i * 10")})}),
            u"sin x\n0\n10\n" + kEnd);
}

TEST(ResolvedNames, OneCompiledReadSeesGlobalsCallersLocalsAndOwnLocalsAsTheyStandAtEachCall) {
  EXPECT_EQ(runProgram({def("f", "", {ret("x")}), set("x", "1"),
                        def("g", "", {set("x", "2"), ret("f()")}),
                        def("h", "x", {ret("f()")}),
                        print("f(), g(), h(3), f()")}),
            u"1 2 3 1\n" + kEnd);
  // A comprehension's variable is written in the scope that runs it.
  EXPECT_EQ(runProgram({set("v", "0"),
                        def("f", "", {set("w", "[v * 2 for v in [1, 2]]"), ret("v")}),
                        print("f(), v, [v for v in [7]], v")}),
            u"2 0 [7] 7\n" + kEnd);
}

TEST(ResolvedNames, LocalsThatCoverAGlobalAreGoneWhenTheirCallEndsByAnError) {
  EXPECT_EQ(runProgram({set("x", "1"), def("g", "", {set("x", "3"), ret("nada")}),
                        def("f", "x", {ret("g()")}),
                        line("try:", {}, {set("y", "f(2)")}),
                        line("except {0}:", {"e"}, {print("x")}), print("x + 1")}),
            u"1\n2\n" + kEnd);
}

TEST(ResolvedNames, ACallOfAReporterNameWithoutAWorldGoesToTheUsersFunction) {
  // Only a run with a world has reporters; here random() and a plain name are both the
  // learner's functions, and a name bound to no function fails as before.
  EXPECT_EQ(runProgram({def("random", "", {ret("5")}), def("doble", "n", {ret("n * 2")}),
                        print("random(), doble(random())"), set("z", "3"), print("z()")}),
            u"5 10\nTypeError: \"z\" no es una función, no se puede llamar con (...).");
  EXPECT_EQ(runProgram({print("nada(1)")}),
            u"NameError: la variable \"nada\" no existe todavía — revisa si le falta un bloque "
            u"de asignación antes.");
}

PlacedBlockPtr ask() { return line("{0} = input({1})", {"x", "'?'"}); }

TEST(RunCaches, APositionAlreadyRunThatNowHoldsAnotherBlockRunsTheNewBlock) {
  // A loop body and a function body both run once, then the learner rearranges them while
  // the run waits; the second turn and the second call see the lists as they stand.
  RunHarness h;
  const PlacedBlockPtr first = print("'uno'");
  const PlacedBlockPtr second = print("'dos'");
  const PlacedBlockPtr function = def("f", "", {print("'f1'"), ret("0")});
  const PlacedBlockPtr loop =
      line("for {0} in range({1}):", {"i", "2"}, {first, second, set("y", "f()"), ask()});
  h.start(blocks({function, loop}));
  h.settle();
  std::swap((*loop->children)[0], (*loop->children)[1]);
  (*function->children)[0] = print("'f2'");
  h.answer(u"");
  h.answer(u"");
  EXPECT_EQ(transcript(h), u"uno\ndos\nf1\ndos\nuno\nf2\n" + kEnd);
}

TEST(RunCaches, ABlockAfterAnIfThatBecomesAnElseJoinsTheChain) {
  RunHarness h;
  const PlacedBlockPtr loop =
      line("for {0} in range({1}):", {"i", "2"},
           {line("if {0}:", {"i == 0"}, {print("'si'")}), print("'después'"), ask()});
  h.start(blocks({loop}));
  h.settle();
  (*loop->children)[1] = line("else:", {}, {print("'no'")});
  h.answer(u"");
  h.answer(u"");
  EXPECT_EQ(transcript(h), u"si\ndespués\nno\n" + kEnd);
}

TEST(RunCaches, AnEditedHoleOfTheSameLengthIsReadAgain) {
  // Short and long texts, changed in their first, middle or last character.
  const struct {
    std::string before, after, printed;
  } cases[] = {
      {"'a'", "'b'", "a\nb\n"},
      {"'abcd'", "'abce'", "abcd\nabce\n"},
      {"'0123456789'", "'0123X56789'", "0123456789\n0123X56789\n"},
      {"'0123456789abcdefghij'", "'0123456789abcdefghiJ'",
       "0123456789abcdefghij\n0123456789abcdefghiJ\n"},
      {"'Xbcdefghijklmnopq'", "'Ybcdefghijklmnopq'", "Xbcdefghijklmnopq\nYbcdefghijklmnopq\n"},
  };
  for (const auto& c : cases) {
    RunHarness h;
    const PlacedBlockPtr shown = print(c.before);
    h.start(blocks({line("for {0} in range({1}):", {"i", "2"}, {shown, ask()})}));
    h.settle();
    std::get<std::string>(shown->values[0]).replace(0, c.after.size(), c.after);
    h.answer(u"");
    h.answer(u"");
    EXPECT_EQ(u8(h.out), c.printed) << c.after;
  }
}

TEST(RunCaches, AHoleEditedWhileTheRunGivesWayOrCallsAHandlerIsReadAgain) {
  // Suspended at its first give-way (tick 100) in the middle of the loop, not at an input.
  {
    RunHarness h;
    const PlacedBlockPtr assignment = set("x", "1");
    h.start(blocks({line("for {0} in range({1}):", {"i", "500"}, {assignment}), print("x")}));
    ASSERT_TRUE(h.driver.runNext());
    ASSERT_FALSE(h.result);
    assignment->values[1] = std::string("2");
    h.settle();
    EXPECT_EQ(transcript(h), u"2\n" + kEnd);
  }
  // A handler that edits the program while the run calls it, without any suspension.
  {
    VirtualClockDriver driver;
    const PlacedBlockPtr shown = print("'a'");
    std::u16string out;
    RunHandlers handlers;
    handlers.onOutput = [&](const std::u16string& text) {
      out += text;
      shown->values[0] = std::string("'b'");
    };
    handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
    MiniPython run(driver, std::move(handlers), {});
    run.run(blocks({line("for {0} in range({1}):", {"i", "2"}, {shown})}));
    driver.runUntilIdle();
    EXPECT_EQ(out, u"a\nb\n");
  }
  // Handlers that leave the program alone, called at every statement: an edit made while the
  // run gives way is still seen, in a hole and in a list.
  {
    VirtualClockDriver driver;
    std::u16string out;
    int changes = 0;
    RunHandlers handlers;
    handlers.onOutput = [&](const std::u16string& text) { out += text; };
    handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
    handlers.onTurtleChanged = [&] { ++changes; };
    handlers.onDataChanged = [&] { ++changes; };
    handlers.notificationsLeaveProgram = true;
    MiniPythonOptions options;
    options.world = std::make_shared<RunWorld>();
    MiniPython run(driver, std::move(handlers), options);
    const PlacedBlockPtr assignment = set("x", "1");
    const PlacedBlockPtr loop =
        line("for {0} in range({1}):", {"i", "300"},
             {assignment, line("{0}[{1}][{2}] = {3}", {"m", "0", "0", "'red'"}),
              line("monitor({0}, {1})", {"'x'", "x"})});
    std::optional<RunResult> result;
    run.run(blocks({line("{0} = Patches({1}, {2})", {"m", "2", "2"}), loop, print("x, y")}),
            [&](const RunResult& r) { result = r; });
    ASSERT_TRUE(driver.runNext());
    ASSERT_FALSE(result);
    assignment->values[1] = std::string("2");
    loop->children->push_back(set("y", "i"));
    driver.runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(out + endOfRunLine(*result).text, u"2 299\n" + kEnd);
    EXPECT_EQ(changes, 1 + 300 * 2);
  }
}

}  // namespace
}  // namespace trevalin::mini_python::testing
