// trevalin-run run --dump-world: turtles, grids and data maps after the run, in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/trevalin-run/run_command.h"

namespace trevalin::run_tool {
namespace {

// Exit code of one run and the text it wrote to each stream.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// The program becomes standard input, so callers name "-" as the file.
Result run(std::vector<std::string> args, const std::string& program) {
  std::istringstream in(program);
  std::ostringstream out;
  std::ostringstream err;
  const int code = runCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

// The last block passes text to forward, so the run ends with a TypeError and exit code 1. The
// dump still follows the printed "listo", one line per turtle, grid and data map in the order they
// were made, numbers with one decimal. The turtle is at x=10 facing 90 after right(90) and goto,
// with one segment from the goto and one stamp. The 4x5 grid shows one change from setvalue, and
// the slider shows its value and range.
TEST(TrevalinRunDumpWorld, PrintsTurtlesGridsAndDataMapsAfterTheOutput) {
  const std::string program = R"j([
    {"template": "{0} = Turtle()", "answers": ["t"]},
    {"template": "{0}.right({1})", "answers": ["t", "90"]},
    {"template": "{0}.goto({1}, {2})", "answers": ["t", "10", "0"]},
    {"template": "{0}.stamp()", "answers": ["t"]},
    {"template": "{0} = Patches({1}, {2})", "answers": ["m", "4", "5"]},
    {"template": "{0}.setvalue({1}, {2}, {3})", "answers": ["m", "0", "0", "1"]},
    {"template": "plot({0}, {1})", "answers": ["'v'", "1"]},
    {"template": "plot({0}, {1})", "answers": ["'v'", "2.5"]},
    {"template": "plot_xy({0}, {1}, {2})", "answers": ["'p'", "1", "-2"]},
    {"template": "histogram({0}, {1})", "answers": ["'h'", "[3]"]},
    {"template": "monitor({0}, {1})", "answers": ["'m'", "t"]},
    {"template": "{0} = {1}", "answers": ["s", "slider('s', 0, 10, 5)"]},
    {"template": "print({0})", "answers": ["'listo'"]},
    {"template": "{0}.forward({1})", "answers": ["t", "'x'"]}
  ])j";
  const Result result = run({"run", "-", "--dump-world"}, program);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "TypeError: .forward(...) necesita un número, no texto.\n");
  EXPECT_EQ(result.out,
            "listo\n"
            "--- mundo ---\n"
            "tortuga 1: x=10.0 y=0.0 rumbo=90.0 trazos=1 sellos=1 rellenos=0 puntos=0 textos=0\n"
            "parches 1: 4x5 cambios=1\n"
            "plot \"v\": 1.0, 2.5\n"
            "plot_xy \"p\": (1.0, -2.0)\n"
            "histograma \"h\": 3.0\n"
            "monitor \"m\": Turtle(x=10.0, y=0.0)\n"
            "slider \"s\": 5.0 (0.0 a 10.0)\n");
  // Without --dump-world only the program's own printed text reaches the output.
  EXPECT_EQ(run({"run", "-"}, program).out, "listo\n");
}

}  // namespace
}  // namespace trevalin::run_tool
