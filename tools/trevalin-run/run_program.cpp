/*
 * Runs a block program to its end in the mini-Python interpreter without a window. parseRunOptions
 * and readProgram turn the arguments and the file into options and a block list, and any failure
 * there exits 2. runProgramCommand then connects print, input() and play_note to the streams and
 * the event loop, and starts the interpreter over a shared RunWorld. It pumps the driver's queue
 * until the run reports its end or runNext returns false, then picks the exit code, testing ended
 * input first.
 */
#include "tools/trevalin-run/run_program.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/random_source.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/engine/mini_python/world_statements.h"
#include "tools/common/plain_command_line.h"
#include "tools/trevalin-run/run_command.h"
#include "tools/trevalin-run/world_dump.h"

namespace trevalin::run_tool {

namespace mp = mini_python;

namespace {

// Appended to parser errors, and used alone when the file count is wrong.
constexpr const char* kRunUsage =
    "uso: trevalin-run run ARCHIVO [--max-steps N] [--seed N] [--real-time] [--dump-world]";

// Caught only in runProgramCommand, where it becomes one line on err and exit code 2.
class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  std::string file;
  // Step limit used when --max-steps is absent; it is passed to the interpreter unchanged.
  std::int64_t maxSteps = 20'000'000;
  // Without --seed the interpreter's own random source is left untouched.
  std::optional<std::int64_t> seed;
  bool realTime = false;
  bool dumpWorld = false;
};

// The whole text must be a base-10 integer that fits in int64. "12abc", "" and an out-of-range
// value all throw BadArguments naming the option.
std::int64_t parseInteger(const std::string& option, const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw BadArguments(option + " necesita un número entero, no \"" + text + "\"");
  }
  return value;
}

// args[0] is "run" and is skipped. --real-time and --dump-world take no value.
RunOptions parseRunOptions(const std::vector<std::string>& args) {
  const tools::PlainArguments parsed = tools::parsePlainArguments(
      std::vector<std::string>(args.begin() + 1, args.end()),
      {{"--max-steps", true}, {"--seed", true}, {"--real-time", false}, {"--dump-world", false}});
  if (!parsed.error.empty()) throw BadArguments(parsed.error + "; " + kRunUsage);
  if (parsed.positional.size() != 1) throw BadArguments(kRunUsage);
  RunOptions options;
  options.file = parsed.positional[0];
  if (parsed.values.count("--max-steps")) {
    options.maxSteps = parseInteger("--max-steps", parsed.values.at("--max-steps"));
    // 0 is accepted; only negative counts are refused.
    if (options.maxSteps < 0) {
      throw BadArguments("--max-steps necesita un número de pasos de 0 en adelante, no \"" +
                         parsed.values.at("--max-steps") + "\"");
    }
  }
  if (parsed.values.count("--seed")) options.seed = parseInteger("--seed", parsed.values.at("--seed"));
  options.realTime = parsed.has("--real-time");
  options.dumpWorld = parsed.has("--dump-world");
  return options;
}

// Takes the same three program forms as render and judge, through programFromJson. Open, JSON and
// tree-building failures become BadArguments prefixed with the path.
BlockList readProgram(const std::string& path, std::istream& in) {
  std::ostringstream text;
  if (path == "-") {
    text << in.rdbuf();
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw BadArguments("no se pudo abrir " + path);
    text << file.rdbuf();
  }
  try {
    return programFromJson(parseJsonText(text.str()));
  } catch (const JsonReadError& error) {
    throw BadArguments(path + ": " + error.what());
  } catch (const BuildTreeError& error) {
    throw BadArguments(path + ": " + error.what());
  }
}

// The workspace's limits: the console shows what this run shows.
mp::MiniPythonOptions workspaceOptions(const RunOptions& run) {
  mp::MiniPythonOptions options;
  options.maxSteps = run.maxSteps;
  // These caps are fixed; only maxSteps comes from the command line.
  options.maxTurtles = 10'000;
  options.maxPatchCells = 40'000;
  options.maxPlotPoints = 20'000;
  options.maxHistogramValues = 20'000;
  return options;
}

}  // namespace

int runProgramCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  // Declared outside the try so both survive it for the run below.
  RunOptions options;
  BlockListPtr program;
  try {
    options = parseRunOptions(args);
    program = std::make_shared<BlockList>(readProgram(options.file, in));
  } catch (const BadArguments& error) {
    err << "trevalin-run: " << error.what() << "\n";
    return kExitUnreadable;
  }

  // RealTimeDriver is used through the VirtualClockDriver interface, so the loop below is the same
  // for both pacings.
  std::unique_ptr<mp::VirtualClockDriver> driver =
      options.realTime ? std::make_unique<mp::RealTimeDriver>()
                       : std::make_unique<mp::VirtualClockDriver>();
  // The loop below runs the queue to its end and nothing acts in between.
  driver->setSoleLoop(true);
  // Set once input runs out. Later input() calls release at once without reading, and after the
  // loop it forces exit code 1 whatever the run reported.
  bool inputEnded = false;
  mp::RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { out << mp::utf16ToUtf8(text); };
  handlers.onInput = [&](const std::u16string& prompt, mp::PendingText answer) {
    // Flushes earlier print text before the prompt goes to err, so on a terminal showing both
    // streams the prompt appears after it.
    out.flush();
    err << mp::utf16ToUtf8(prompt) << std::flush;
    std::string lineRead;
    if (inputEnded || !std::getline(in, lineRead)) {
      // Nobody can answer any more: the run stops here, as the workspace's does on closing.
      inputEnded = true;
      // The answer is released without a value, and the flag set above turns this into exit code 1
      // below.
      answer.release();
      return;
    }
    // Strips a trailing CR, so a line read as "5\r" answers "5".
    if (!lineRead.empty() && lineRead.back() == '\r') lineRead.pop_back();
    answer.complete(mp::utf8ToUtf16(lineRead));
  };
  mp::VirtualClockDriver& loop = *driver;
  // Notes make no sound here: each is a timed event. play_note(x, 0.25) posts its completion
  // 250000 µs later, truncated to whole microseconds, so the driver's clock paces the program.
  handlers.onPlayNote = [&loop](double, double seconds, mp::PendingDone done) {
    loop.postAfter(std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6)),
                   [done] { done.complete(); });
  };

  // Handed to the interpreter through runOptions.world and kept here, so dumpWorld can read what
  // the run left once it ends.
  const mp::RunWorldPtr shared = std::make_shared<mp::RunWorld>();
  mp::MiniPythonOptions runOptions = workspaceOptions(options);
  runOptions.world = shared;
  mp::MiniPython interpreter(*driver, std::move(handlers), runOptions);
  // The seed replaces the world bindings' random source after the interpreter is built.
  if (options.seed) interpreter.worldBindings()->rng() = mp::RandomSource(*options.seed);

  std::optional<mp::RunResult> result;
  // The callback only records the result. The loop pumps events until a result exists or runNext
  // returns false.
  interpreter.run(program, [&](const mp::RunResult& ended) { result = ended; });
  while (!result && driver->runNext()) continue;
  // The dump follows the program's output and is printed whatever way the run ended.
  if (options.dumpWorld) dumpWorld(*shared, out);
  out.flush();
  // Ended input is checked before the result, so it takes precedence over any end the run
  // reported.
  if (inputEnded) {
    err << "\ntrevalin-run: la entrada terminó mientras el programa esperaba input(); la "
           "ejecución se detuvo.\n";
    return kExitLearnerError;
  }
  // No result after the loop stops means the run was left waiting, which is reported as exit 3.
  if (!result) {
    err << "trevalin-run: la ejecución quedó esperando sin nada que la despierte\n";
    return kExitUnexpected;
  }
  switch (result->end) {
    case mp::RunEnd::completed:
    // A stopped run counts as a normal end, exit 0.
    case mp::RunEnd::stopped: return kExitOk;
    case mp::RunEnd::learnerError:
      err << mp::utf16ToUtf8(result->message) << "\n";
      return kExitLearnerError;
    case mp::RunEnd::unexpectedError:
      err << mp::utf16ToUtf8(result->message) << "\n";
      return kExitUnexpected;
  }
  // Reached only for a RunEnd value outside the listed cases.
  return kExitUnexpected;
}

}  // namespace trevalin::run_tool
