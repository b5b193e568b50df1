// The interpreter's shortcuts against the general forms they stand for, run as programs so
// that variables live in the real scope stack (globals and a call's locals): a variable
// with an int written after it, conditions taken as truths, and augmented assignment of an
// int in place. Each pair must print the same or fail with the same message.
#include <gtest/gtest.h>

#include <string>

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
