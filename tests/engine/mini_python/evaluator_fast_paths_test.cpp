// The compiler's shortcut nodes against the general ones they stand for: an operator whose
// right side is an int written in the text, a comprehension over range(...), and a method
// called on a variable in place. Each pair of texts below must give the same value or fail
// with the same message.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/engine/mini_python/run_limits.h"
#include "tests/engine/mini_python/executor_fixture.h"
#include "tests/engine/mini_python/fake_eval_context.h"

namespace trevalin::mini_python {
namespace {

using testing::FakeEvalContext;

TEST(CompilerShortcuts, AnIntConstantOnTheRightActsLikeTheSameIntInAVariable) {
  FakeEvalContext ctx;
  const struct {
    const char16_t* name;
    Value value;
  } lefts[] = {
      {u"a", Value::integer(17)},
      {u"b", Value::integer(-17)},
      {u"c", Value::integer(INT64_MIN)},
      {u"d", Value::integer(INT64_MAX)},
      {u"e1", Value::real(2.5)},
      {u"t", Value::text(u"hola")},
      {u"v", Value::boolean(true)},
      {u"l", Value::list({Value::integer(1)})},
  };
  for (const auto& left : lefts) ctx.variables[left.name] = left.value;
  const char* operators[] = {"+", "-", "*", "/", "//", "%", "==", "!=", "<", ">", "<=", ">="};
  const char* constants[] = {"3", "-3", "0", "1", "-1"};
  for (const auto& left : lefts) {
    const std::string name = utf16ToUtf8(left.name);
    for (const char* op : operators) {
      for (const char* constant : constants) {
        ctx.variables[u"k"] = Value::integer(std::stoll(constant));
        const std::string shortcut = name + " " + op + " " + constant;
        const std::string general = name + " " + op + " k";
        EXPECT_EQ(ctx.show(shortcut), ctx.show(general)) << shortcut;
      }
    }
  }
}

TEST(CompilerShortcuts, AMinusBeforeANumberActsLikeTheMinusOfTheSameNumberInAVariable) {
  FakeEvalContext ctx;
  ctx.variables[u"i"] = Value::integer(20);
  ctx.variables[u"z"] = Value::real(0.0);
  ctx.variables[u"r"] = Value::real(2.5);
  ctx.variables[u"m"] = Value::integer(INT64_MAX);
  ctx.variables[u"v"] = Value::boolean(true);
  const struct {
    const char* folded;
    const char* general;
  } cases[] = {
      {"-20", "-i"},         {"- -20", "- -i"},     {"-0.0", "-z"},
      {"-2.5 * 2", "-r * 2"}, {"-9223372036854775807 - 2", "-m - 2"},
      {"3 - -20", "3 - -i"}, {"-True", "-v"},
  };
  for (const auto& c : cases) EXPECT_EQ(ctx.show(c.folded), ctx.show(c.general)) << c.folded;
  // A folded minus still counts towards the nesting limit: a chain just at the limit and one
  // just past it.
  ctx.variables[u"i"] = Value::integer(1);
  for (const int additions : {limits::kMaxExpressionNesting - 1, limits::kMaxExpressionNesting}) {
    std::string folded = "-1";
    std::string general = "-i";
    for (int k = 0; k < additions; ++k) {
      folded += " + -1";
      general += " + -i";
    }
    EXPECT_EQ(ctx.show(folded), ctx.show(general)) << additions;
  }
}

TEST(CompilerShortcuts, AComprehensionOverRangeActsLikeOneOverTheListRangeBuilds) {
  // list(range(...)) is a list made first, which the general comprehension walks.
  const char* arguments[] = {"5",    "2, 11, 3", "10, 0, -3", "0",          "3, 3", "",
                             "'a'",  "1, 2, 0",  "1, 2, 3, 4", "20000000", "1.5",  "-4"};
  for (const char* args : arguments) {
    for (const char* filter : {"", " if x % 3 != 1"}) {
      FakeEvalContext lazy;
      FakeEvalContext built;
      const std::string range = std::string("range(") + args + ")";
      const std::string shortcut = "[x * 2 for x in " + range + filter + "]";
      const std::string general = "[x * 2 for x in list(" + range + ")" + filter + "]";
      EXPECT_EQ(lazy.show(shortcut), built.show(general)) << shortcut;
      // The variable keeps the last number, or stays unbound, alike.
      EXPECT_EQ(lazy.show("x"), built.show("x")) << shortcut;
    }
  }
  // The element may call into the program: the numbers come one at a time, in order.
  FakeEvalContext ctx;
  ctx.defineEcho(u"f");
  EXPECT_EQ(ctx.show("[f(x) for x in range(3) if x != 1]"), u"[0, 2]");
  EXPECT_EQ(ctx.logText(), u"f(0) f(2)");
}

// What a whole run prints for the given lines after "eco" (a function that gives back its
// argument) and a few variables: the method's receiver variable is read where it lives only
// by the real interpreter, whose trees carry symbols.
std::u16string printedByRun(const std::vector<std::string>& expressions) {
  using testing::line;
  VirtualClockDriver driver;
  std::u16string out;
  RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { out += text; };
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  MiniPythonOptions options;
  options.world = std::make_shared<RunWorld>();
  MiniPython run(driver, std::move(handlers), options);
  std::vector<PlacedBlockPtr> program{
      line("def {0}({1}):", {"eco", "x"}, {line("return {0}", {"x"})}),
      line("{0} = {1}", {"v", "'Hola Mundo'"}),
      line("{0} = {1}", {"l", "[3, 1, 2, 1]"}),
      line("{0} = {1}", {"d", "{'a': 1}"}),
      line("{0} = {1}", {"n", "5"}),
      line("{0} = Patches({1}, {2})", {"m", "2", "3"}),
      line("{0}.setvalue({1}, {2}, {3})", {"m", "1", "2", "7.5"}),
  };
  // Each expression in a try, so that a failing one shows its message and the run goes on.
  for (const std::string& expression : expressions) {
    program.push_back(line("try:", {}, {line("print({0})", {expression})}));
    program.push_back(line("except {0}:", {"e"}, {line("print({0})", {"e"})}));
  }
  std::optional<RunResult> result;
  run.run(testing::blocks(std::move(program)), [&](const RunResult& r) { result = r; });
  driver.runUntilIdle();
  return result ? out + endOfRunLine(*result).text : u"(sin terminar)";
}

TEST(CompilerShortcuts, AMethodOfAVariableActsLikeTheSameMethodOfAnyOtherReceiver) {
  // [x][0] is the same value as x, but no variable: its methods take the general way.
  const char* calls[] = {
      "v.upper()",          "v.split(' ')",       "v.replace('o', eco('a'))", "v.upper(1)",
      "v.nada()",           "l.pop() + l.pop()",  "l.count(1)",               "l.index(eco(2))",
      "l.index(9)",         "l.pop(1, 2, 3, 4, 5)", "d.get('a', 0)",          "d.keys()",
      "d.get('a')",         "n.upper()",          "nadie.upper(1 / 0)",       "v.upper(nadie)",
      "m.value(1, 2)",      "m.heatcolor(m.value(1, 2), 0, 10)",              "m.value(2, 0)",
      "m.value(1)",         "m.value(0, 0.5)",    "m.diffuse(1)",             "l",
      // An argument that rebinds the receiver's variable (a comprehension's does) must not
      // change the receiver already taken.
      "l.count([l for l in range(3)][0])", "l",
  };
  std::vector<std::string> inPlace;
  std::vector<std::string> general;
  const std::regex receiver(R"(\b(v|l|d|n|m|nadie)\.)");
  for (const char* call : calls) {
    inPlace.emplace_back(call);
    general.push_back(std::regex_replace(call, receiver, "[$1][0]."));
  }
  ASSERT_EQ(general[5], "[l][0].pop() + [l][0].pop()");
  ASSERT_EQ(general[17], "[m][0].heatcolor([m][0].value(1, 2), 0, 10)");
  EXPECT_EQ(printedByRun(inPlace), printedByRun(general));
  // The two runs agree on what a learner sees, which must itself be right.
  EXPECT_EQ(utf16ToUtf8(printedByRun({"v.upper()", "l.pop() + l.pop()", "l", "nadie.upper(1 / 0)",
                                      "m.heatcolor(m.value(1, 2), 0, 10)"})),
            "HOLA MUNDO\n3\n[3, 1]\nNameError: la variable \"nadie\" no existe todavía — revisa "
            "si le falta un bloque de asignación antes.\n(238, 143, 138)\n— programa terminado —");
}

}  // namespace
}  // namespace trevalin::mini_python
