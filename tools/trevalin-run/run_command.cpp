/*
 * Turns a command line into one of two actions on a block program, render or judge, and hands
 * "run" straight to runProgramCommand. parseOptions checks the words, then readJson and
 * programFromJson load the program from a file or from standard input, and findChallenge picks a
 * challenge out of a world file for judge. Failures below runCommand are rethrown as Unreadable,
 * so runCommand reports them as one line on err with exit code 2. A judged program gives 0 or 1.
 */
#include "tools/trevalin-run/run_command.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tools/common/plain_command_line.h"
#include "tools/trevalin-run/run_program.h"
#include "tools/trevalin-run/statement_templates.h"

namespace trevalin::run_tool {

namespace {

// Printed on --help, and also thrown as the Unreadable message when the command word or the file
// count is wrong.
constexpr const char* kUsage =
    "uso: trevalin-run render ARCHIVO [--indent N] | "
    "trevalin-run judge ARCHIVO --challenge MUNDO_JSON --id RETO [--indent N] | "
    "trevalin-run run ARCHIVO [--max-steps N] [--seed N] [--real-time] [--dump-world]";

// A failure that ends the command with exit code 2 and one line on the error stream.
class Unreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Defaults hold when a flag is absent: indent 4, and worldFile and challengeId stay empty until
// given.
struct Options {
  std::string command;
  std::string file;
  std::int64_t indentSize = 4;
  std::optional<std::string> worldFile;
  std::optional<std::string> challengeId;
};

// from_chars must consume the whole text, so "4x", "" or " 4" fail here. "8" yields 8 and then
// goes through ContentPack::checkedIndentSize, whose JsonReadError is rethrown as Unreadable so
// the exit code stays 2.
std::int64_t parseIndent(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw Unreadable("--indent necesita un número entero, no \"" + text + "\"");
  }
  try {
    return ContentPack::checkedIndentSize(value, "--indent");
  } catch (const JsonReadError& e) {
    throw Unreadable(e.what());
  }
}

Options parseOptions(const std::vector<std::string>& args) {
  // No words at all gets the usage line and exit code 2.
  if (args.empty()) throw Unreadable(kUsage);
  Options options;
  options.command = args[0];
  // Only render and judge are accepted here, because runCommand has already sent "run" to
  // runProgramCommand.
  if (options.command != "render" && options.command != "judge") throw Unreadable(kUsage);
  const tools::PlainArguments parsed = tools::parsePlainArguments(
      std::vector<std::string>(args.begin() + 1, args.end()), {{"--indent", true}, {"--challenge", true}, {"--id", true}});
  if (!parsed.error.empty()) throw Unreadable(parsed.error + "; " + kUsage);
  // Exactly one file: none, or two positionals, both end with the usage.
  if (parsed.positional.size() != 1) throw Unreadable(kUsage);
  options.file = parsed.positional[0];
  if (parsed.values.count("--indent")) options.indentSize = parseIndent(parsed.values.at("--indent"));
  if (parsed.values.count("--challenge")) options.worldFile = parsed.values.at("--challenge");
  if (parsed.values.count("--id")) options.challengeId = parsed.values.at("--id");
  // render ignores --challenge and --id if they are given; judge needs both.
  if (options.command == "judge" && (!options.worldFile || !options.challengeId)) {
    throw Unreadable("judge necesita --challenge MUNDO_JSON y --id RETO");
  }
  return options;
}

// --help or -h anywhere before "--" asks for the usage.
bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Path "-" reads all of `in`; any other path is opened in binary mode so bytes come through as
// stored. Failing to open, or a stream error while copying, becomes Unreadable naming the path.
std::string readText(const std::string& path, std::istream& in) {
  std::ostringstream text;
  if (path == "-") {
    text << in.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Unreadable("no se pudo abrir " + path);
  text << file.rdbuf();
  if (file.bad()) throw Unreadable("no se pudo leer " + path);
  return text.str();
}

// Decode errors get the path as prefix, for example "prog.json: <reason>".
Json readJson(const std::string& path, std::istream& in) {
  try {
    return parseJsonText(readText(path, in));
  } catch (const JsonReadError& error) {
    throw Unreadable(path + ": " + error.what());
  }
}

// Decodes the whole world first, then returns the first challenge whose id matches, so a later
// duplicate id is never reached. A decode error or an id that matches nothing becomes Unreadable
// naming the world file.
Challenge findChallenge(const Json& worldJson, const std::string& path, const std::string& id) {
  World world;
  try {
    world = World::fromJson(worldJson);
  } catch (const JsonReadError& error) {
    throw Unreadable(path + ": " + error.what());
  }
  for (const Challenge& challenge : world.challenges) {
    if (challenge.id == id) return challenge;
  }
  throw Unreadable(path + ": no hay ningún reto con id \"" + id + "\"");
}

// Keeps a message on one line, whatever the text it quotes.
std::string oneLine(std::string text) {
  // Each CR and LF becomes a space rather than being removed, so "a\r\nb" becomes "a  b".
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

// Picks the form by the JSON's shape. An object must carry a "blocks" array, read as placed
// blocks. A bare array is also read as placed blocks unless its first element looks like a
// solution line.
BlockList programFromJson(const Json& json) {
  if (json.is_object()) {
    const auto blocks = json.find("blocks");
    if (blocks == json.end() || !blocks->is_array()) {
      throw JsonReadError("blocks", "un archivo de programa necesita la lista \"blocks\"");
    }
    try {
      return CodeEngine::workspaceFromJson(*blocks);
    } catch (const JsonReadError& error) {
      // Prefixes the error path with "blocks" so the message points inside the object.
      throw error.nestedIn("blocks");
    }
  }
  if (!json.is_array()) {
    throw JsonReadError("", "se esperaba una lista de bloques, un archivo de programa o una lista de líneas");
  }
  // Only the first element is inspected: it must be an object with "template" and without "def".
  // An empty array, or one starting with a "def" object, goes to the placed-block reader.
  const bool solutionLines = !json.empty() && json.front().is_object() &&
                             !json.front().contains("def") && json.front().contains("template");
  if (!solutionLines) return CodeEngine::workspaceFromJson(json);
  std::vector<SolutionLine> lines;
  lines.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    try {
      lines.push_back(SolutionLine::fromJson(json[i]));
    } catch (const JsonReadError& error) {
      // Adds the index to the error path, for example "[2]" for the third line, so the message
      // names the failing line.
      throw error.nestedIn("[" + std::to_string(i) + "]");
    }
  }
  // Solution lines are built over fullPalette(), not over any challenge's palette.
  return CodeEngine::buildTree(lines, fullPalette());
}

int runCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  // Help is checked before anything else, so "render --help" prints the usage and exits 0 even if
  // the other words are wrong.
  if (asksForHelp(args)) {
    out << kUsage << "\n";
    return kExitOk;
  }
  // run has its own parser and error handling and never reaches the catches below.
  if (!args.empty() && args[0] == "run") return runProgramCommand(args, in, out, err);
  try {
    const Options options = parseOptions(args);
    BlockList program;
    try {
      // JSON and tree-building errors from reading the program are rewrapped with the file name;
      // readJson's own failures are already Unreadable and pass through.
      program = programFromJson(readJson(options.file, in));
    } catch (const JsonReadError& error) {
      throw Unreadable(options.file + ": " + error.what());
    } catch (const BuildTreeError& error) {
      throw Unreadable(options.file + ": " + error.what());
    }
    if (options.command == "render") {
      const std::string text = CodeEngine::renderWorkspace(program, options.indentSize);
      // An empty render prints nothing, not even a blank line.
      out << text << (text.empty() ? "" : "\n");
      return kExitOk;
    }
    // The world is read only after the program, so a broken program is reported before a missing
    // or broken world.
    const Challenge challenge =
        findChallenge(readJson(*options.worldFile, in), *options.worldFile, *options.challengeId);
    if (CodeEngine::validate(program, challenge, options.indentSize)) {
      out << "¡Correcto!\n";
      return kExitOk;
    }
    // A wrong program prints its diagnosis on out, not err, and exits 1.
    out << CodeEngine::diagnose(program, challenge) << "\n";
    return kExitWrong;
  } catch (const Unreadable& error) {
    err << "trevalin-run: " << oneLine(error.what()) << "\n";
    return kExitUnreadable;
  } catch (const std::exception& error) {
    err << "trevalin-run: error inesperado: " << oneLine(error.what()) << "\n";
    return kExitUnreadable;
  }
}

}  // namespace trevalin::run_tool
