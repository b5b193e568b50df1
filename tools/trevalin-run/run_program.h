// trevalin-run run: runs a program of placed blocks headless, as the workspace would.
//
//   trevalin-run run FILE [--max-steps N] [--seed N] [--real-time] [--dump-world]
//
// --dump-world prints what the run left in its world after the output (world_dump.h).
//
// print writes to the output stream exactly the text the console's output lines hold;
// input() shows its prompt on the error stream and reads one line from the input stream. The
// run uses the workspace's limits; its pacing (the 1 ms sleeps, wait(...), notes, step
// delays) runs on a virtual clock unless --real-time asks for real waits.
// Exit codes: 0 the program ended; 1 a learner error (its Spanish message on the error
// stream) or the input ended while the program waited for it; 2 unreadable input or bad
// arguments; 3 an unexpected failure ("Error inesperado: ...").
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace trevalin::run_tool {

inline constexpr int kExitLearnerError = 1;
inline constexpr int kExitUnexpected = 3;

// `args` without the program name, args[0] == "run".
int runProgramCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace trevalin::run_tool
