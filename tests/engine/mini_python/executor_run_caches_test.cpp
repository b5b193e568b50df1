// Names the compiler settles once per run (variables as symbols, calls that no reporter can
// answer): resolution must stay dynamic, exactly as if every read looked the name up afresh.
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

}  // namespace
}  // namespace trevalin::mini_python::testing
