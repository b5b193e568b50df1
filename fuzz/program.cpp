// A whole program: solution lines built into placed blocks and run by MiniPython on the
// virtual clock, with small step and memory budgets, input answered at once and notes ended
// at once.
//
// The input is one line per block, in the layout the corpus files use:
//     for {0} in range({1}): | i | 3
//         print({0}) | i
// four leading blanks per nesting level, then the template, then the answer of each hole,
// separated by " | ". Each template becomes a block kind of its own (a container when it
// ends with ":"), so any statement the interpreter knows can be reached. The run has a
// fresh world (turtles, grids, data maps) with the default limits.
//
// Promises: the run ends (completed, stopped by its budget, or with a learner's error) within
// a bounded number of driver tasks; it never ends with an unexpected error.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/engine/mini_python/run_world.h"
#include "app/engine/mini_python/world_statements.h"
#include "fuzz/support/fuzz_support.h"

using namespace trevalin;
using namespace trevalin::mini_python;

namespace {

constexpr std::size_t kMaxLines = 200;
constexpr std::size_t kMaxHoles = 8;

std::vector<std::string> splitFields(std::string_view line) {
  std::vector<std::string> fields;
  while (true) {
    const std::size_t at = line.find(" | ");
    fields.emplace_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 3);
  }
}

BlockDefPtr kindFor(const std::string& templateText) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  std::size_t holes = 0;
  for (const SlotMatch& slot : CodeEngine::findSlots(templateText))
    if (slot.number && *slot.number < kMaxHoles) holes = std::max(holes, *slot.number + 1);
  def->slots.resize(holes);
  def->isContainer = templateText.ends_with(':');
  return def;
}

// The solution lines of the input and a palette with one kind per template.
std::pair<Solution, std::vector<BlockDefPtr>> readProgram(std::string_view text) {
  Solution lines;
  std::vector<BlockDefPtr> palette;
  std::map<std::string, bool> known;
  while (!text.empty() && lines.size() < kMaxLines) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ') ++blanks;
    line.remove_prefix(blanks);
    if (line.empty()) continue;
    std::vector<std::string> fields = splitFields(line);
    SolutionLine solutionLine;
    solutionLine.templateText = fields[0];
    solutionLine.answers.assign(fields.begin() + 1, fields.end());
    solutionLine.indent = static_cast<std::int64_t>(blanks / 4);
    if (!known[fields[0]]) {
      known[fields[0]] = true;
      palette.push_back(kindFor(fields[0]));
    }
    lines.push_back(std::move(solutionLine));
  }
  return {std::move(lines), std::move(palette)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [lines, palette] = readProgram(fuzz::asText(data, size));
  BlockListPtr program;
  try {
    program = std::make_shared<BlockList>(CodeEngine::buildTree(lines, palette));
  } catch (const BuildTreeError&) {
    return 0;
  }

  VirtualClockDriver driver;
  std::size_t printed = 0;
  int inputs = 0;
  RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { printed += text.size(); };
  handlers.onInput = [&](const std::u16string&, PendingText answer) {
    answer.complete(++inputs % 2 ? u"3" : u"hola");
  };
  handlers.onTurtleChanged = [] {};
  handlers.onDataChanged = [] {};
  handlers.onPlayNote = [](double, double, PendingDone done) { done.complete(); };
  MiniPythonOptions options;
  options.maxSteps = 3000;
  // A small budget for what the run's values hold, as for its steps: a program that doubles a
  // text meets its MemoryError after a few megabytes of work, not after the 10,000,000-unit
  // bound of one text, so every input stays quick under the sanitizers.
  options.maxValueBytes = std::size_t{4} << 20;
  options.world = std::make_shared<mini_python::RunWorld>();
  std::optional<RunResult> result;
  {
    MiniPython interpreter(driver, std::move(handlers), options);
    interpreter.run(program, [&](const RunResult& r) { result = r; });
    driver.runUntilIdle(200'000);
    if (!result) {
      std::fprintf(stderr, "the run did not end: %llu tasks, %lld steps\n",
                   static_cast<unsigned long long>(driver.tasksRun()),
                   static_cast<long long>(interpreter.stepCount()));
    }
    FUZZ_CHECK(result.has_value());
  }
  if (result->end == RunEnd::unexpectedError)
    std::fprintf(stderr, "unexpected error: %s\n", utf16ToUtf8(result->message).c_str());
  FUZZ_CHECK(result->end != RunEnd::unexpectedError);
  return 0;
}
