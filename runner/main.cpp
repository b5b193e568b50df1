// The executable's entry: --help and --version are answered before the platform starts;
// otherwise the process ends with the application loop's result.
#include "runner/host_command_line.h"
#include "runner/host_main.h"

int main(int argc, char** argv) {
  if (const auto answered = trevalin::host::answerCommandLine(argc, argv)) return *answered;
  return trevalin::host::runHost(argc, argv);
}
