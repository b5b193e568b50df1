// What the game's own command line asks before the platform starts: --help and --version are
// answered on standard output with no display and no window. Every other argument is left for
// Qt's platform options (-platform, -style, ...).
#pragma once

#include <optional>

namespace trevalin::host {

// The exit status when the line was answered here, else nullopt (start the game).
std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace trevalin::host
