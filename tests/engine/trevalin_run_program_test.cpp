// trevalin-run run: a program's printed text on the output stream, input from the input
// stream, learner errors on the error stream with exit code 1.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/trevalin-run/run_command.h"
#include "tools/trevalin-run/run_program.h"

namespace trevalin::run_tool {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome runText(const std::string& program, const std::string& input,
                std::vector<std::string> extra = {}) {
  // One file per process: CTest runs the cases of this file side by side.
  const std::string path =
      ::testing::TempDir() + "trevalin_run_program_" + std::to_string(::getpid()) + ".json";
  {
    std::ofstream file(path);
    file << program;
  }
  std::vector<std::string> args = {"run", path};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = runCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

const char* kAsksAndCounts = R"j([
  {"template": "{0} = int(input({1}))", "answers": ["n", "'¿cuántos? '"], "indent": 0},
  {"template": "for {0} in range({1}):", "answers": ["i", "n"], "indent": 0},
  {"template": "print({0})", "answers": ["i, end=' '"], "indent": 1},
  {"template": "print({0})", "answers": [""], "indent": 0},
  {"template": "{0} = input({1})", "answers": ["nombre", "'¿nombre? '"], "indent": 0},
  {"template": "print({0})", "answers": ["'hola', nombre"], "indent": 0}
])j";

TEST(TrevalinRunProgram, PrintsExactlyTheConsoleTextAndReadsInputLines) {
  const Outcome outcome = runText(kAsksAndCounts, "3\r\nÑandú\n");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "0 1 2 \nhola Ñandú\n");
  EXPECT_EQ(outcome.err, "¿cuántos? ¿nombre? ");
}

TEST(TrevalinRunProgram, EndOfInputAndLearnerErrorsExitWithOne) {
  const Outcome ended = runText(kAsksAndCounts, "2\n");
  EXPECT_EQ(ended.code, kExitLearnerError);
  EXPECT_EQ(ended.out, "0 1 \n");
  EXPECT_NE(ended.err.find("la entrada terminó mientras el programa esperaba input()"),
            std::string::npos)
      << ended.err;

  const Outcome failed = runText(kAsksAndCounts, "x\n");
  EXPECT_EQ(failed.code, kExitLearnerError);
  EXPECT_EQ(failed.err, "¿cuántos? ValueError: no se pudo convertir \"x\" a un número entero.\n");
}

TEST(TrevalinRunProgram, AProgramThatGrowsATextWithoutBoundEndsWithAMemoryError) {
  const char* doubling = R"j([
    {"template": "{0} = {1}", "answers": ["s", "'a'"], "indent": 0},
    {"template": "while {0}:", "answers": ["True"], "indent": 0},
    {"template": "{0} = {1}", "answers": ["s", "s + s"], "indent": 1}
  ])j";
  const Outcome outcome = runText(doubling, "");
  EXPECT_EQ(outcome.code, kExitLearnerError);
  EXPECT_TRUE(outcome.err.starts_with("MemoryError: este texto tendría 16777216 caracteres"))
      << outcome.err;
}

TEST(TrevalinRunProgram, StepBudgetSeedAndBadArguments) {
  const char* loop = R"j([{"template": "while {0}:", "answers": ["True"], "indent": 0}])j";
  const Outcome budget = runText(loop, "", {"--max-steps", "5000"});
  EXPECT_EQ(budget.code, kExitLearnerError);
  EXPECT_EQ(budget.err,
            "El programa no terminó — parece un ciclo infinito. Se detuvo automáticamente.\n");

  const char* dice = R"j([{"template": "print({0})", "answers": ["randint(1, 1000000)"], "indent": 0}])j";
  const Outcome first = runText(dice, "", {"--seed", "42"});
  const Outcome second = runText(dice, "", {"--seed", "42"});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, second.out);

  EXPECT_EQ(runText(loop, "", {"--max-steps", "mucho"}).code, kExitUnreadable);
  EXPECT_EQ(runText("[{", "").code, kExitUnreadable);
}

}  // namespace
}  // namespace trevalin::run_tool
