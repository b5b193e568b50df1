// Our print text of learner expressions against CPython's, from a table generated once with
// python3 (tests/data/mini_python/make_expressions_table.py). Only expressions that mean the
// same in both languages are in it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/mini_python/text.h"
#include "tests/engine/mini_python/fake_eval_context.h"
#include "test_folders.h"

namespace trevalin::mini_python {
namespace {

struct Table {
  std::vector<std::pair<std::string, std::string>> variables;  // name, expression
  std::vector<std::pair<std::string, std::string>> cases;      // expression, CPython's print
};

Table readTable() {
  std::ifstream in(trevalin::testing::testDataDir() + "/mini_python/expressions_cpython.tsv");
  Table table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    if (line.starts_with("= ")) {
      table.variables.emplace_back(line.substr(2, tab - 2), line.substr(tab + 1));
    } else {
      table.cases.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
  }
  return table;
}

TEST(ExpressionsAgainstCPython, PrintTheSameText) {
  const Table table = readTable();
  ASSERT_GE(table.cases.size(), 150u) << "table missing or truncated";
  for (const auto& [expression, expected] : table.cases) {
    // A fresh scope for every case: comprehension variables stay in the running scope here.
    testing::FakeEvalContext ctx;
    for (const auto& [name, source] : table.variables) {
      ctx.variables[utf8ToUtf16(name)] = ctx.caches.eval(std::string_view(source), ctx);
    }
    EXPECT_EQ(utf16ToUtf8(ctx.show(expression)), expected) << expression;
  }
}

}  // namespace
}  // namespace trevalin::mini_python
