// trevalin-run: renders or judges a program of placed blocks from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "tools/trevalin-run/run_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return trevalin::run_tool::runCommand(args, std::cin, std::cout, std::cerr);
}
