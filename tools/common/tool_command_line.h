// The command line of every Qt tool, read the same way: before any QApplication exists, so
// --help answers on a machine without a display.
//   --help             prints the usage on standard output; the tool ends with 0.
//   an unknown option, an option without its value, too few or too many arguments
//                      prints the reason and the usage on standard error; the tool ends with 2.
// Anything that starts with '-' is an option, never a file name ("--" ends the options, so
// "-- -raro.png" names a file).
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace trevalin::tools {

inline constexpr int kExitBadArguments = 2;

struct ToolArguments {
  QString name;             // "trevalin-shot"
  QString description;      // one line: what the tool does
  int minPositional = 0;    // how many plain arguments it needs
  int maxPositional = 0;    // and takes at most
};

// Parses argv into `parser` (which holds the tool's options and positional arguments).
// Returns the exit status when the tool must end now (--help, or an error), else nullopt.
std::optional<int> parseToolArguments(QCommandLineParser& parser, const ToolArguments& tool, int argc, char** argv);

}  // namespace trevalin::tools
