// The headless runner: renders a program to its Python text or judges it against a
// challenge, without a window. Everything it needs is the engine; input and output are
// streams so tests drive it like a shell would.
//
//   trevalin-run render FILE [--indent N]
//   trevalin-run judge FILE --challenge WORLD_JSON --id CHALLENGE_ID [--indent N]
//
// FILE ("-" for standard input) holds a placed-block JSON list, a program file object with
// "blocks", or a list of solution lines, built over the full palette of statementPalette.
// Exit codes: 0 rendered or correct, 1 judged wrong (the hint is printed), 2 unreadable
// input or bad arguments (one line on the error stream).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"

namespace trevalin::run_tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWrong = 1;
inline constexpr int kExitUnreadable = 2;

// Runs one command line (without the program name). `in` serves FILE "-".
int runCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// Reads a program from decoded JSON in any of the three accepted forms. Throws
// JsonReadError or BuildTreeError.
BlockList programFromJson(const Json& json);

}  // namespace trevalin::run_tool
