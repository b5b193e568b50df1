// The executable's entry: the process ends with the application loop's result.
#include "runner/host_main.h"

int main(int argc, char** argv) { return trevalin::host::runHost(argc, argv); }
