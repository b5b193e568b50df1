// The compiler's shortcut nodes against the general ones they stand for: an operator whose
// right side is an int written in the text, and a comprehension over range(...). Each pair
// of texts below must give the same value or fail with the same message.
#include <gtest/gtest.h>

#include <string>

#include "app/engine/mini_python/run_limits.h"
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

}  // namespace
}  // namespace trevalin::mini_python
