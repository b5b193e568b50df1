// The content pack as it ships in assets/content/python: it loads, every world has the shape
// the level path and the story screen rely on, and every challenge is solvable with the
// blocks of its own palette: each accepted program builds from that palette with complete
// holes, passes the judge and runs to its end in the interpreter (on a virtual clock, with
// the workspace's limits and a scripted answer for every input), showing the learner
// something, and each program to repair builds but does not pass yet. The holes teach: they
// offer a real choice (or leave the typing to the child), every wrong option is judged wrong
// and shows its mistake when run, and the prompts say what the judge compares.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/statements.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/run_world.h"
#include "app/engine/mini_python/world_statements.h"
#include "app/services/content_loader.h"
#include "app/services/saved_program_keeper.h"
#include "app/workspace/program_files.h"
#include "services_fixture.h"
#include "test_assets.h"
#include "test_folders.h"

namespace trevalin::testing {
namespace {

namespace fs = std::filesystem;

// The assets folder that holds the content pack.
fs::path assetsFolder() { return assetFile("assets/content/python/manifest.json").parent_path().parent_path().parent_path(); }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "mundo_1 / m1_hola" for failure messages.
std::string where(const World& world, const Challenge& challenge) {
  return world.worldId + " / " + challenge.id;
}

// The interpreter has a statement row for this template.
bool interpreterKnows(const BlockDef& def) {
  return mini_python::StatementDispatch::standard().find(def.templateText) != nullptr;
}

class ShippedPack : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    const fs::path folder = assetsFolder() / "content" / "python";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      assets->files["assets/content/python/" + entry.path().filename().string()] = readFile(entry.path());
    }
    pack = ContentLoader::loadPack();
  }

  // Every challenge of the pack with its world.
  std::vector<std::pair<const World*, const Challenge*>> allChallenges() const {
    std::vector<std::pair<const World*, const Challenge*>> list;
    for (const World& world : pack.worlds) {
      for (const Challenge& challenge : world.challenges) list.emplace_back(&world, &challenge);
    }
    return list;
  }

  ContentPack pack;
};

TEST_F(ShippedPack, HasEnoughWorldsEachWithItsStoryBossAndTwoSecretLevels) {
  ASSERT_GE(pack.worlds.size(), 6u);
  EXPECT_GE(allChallenges().size(), 60u);
  std::set<std::int64_t> orders;
  for (const World& world : pack.worlds) {
    SCOPED_TRACE(world.worldId);
    EXPECT_TRUE(orders.insert(world.order).second) << "two worlds share order " << world.order;
    EXPECT_FALSE(world.title.empty());
    EXPECT_FALSE(world.description.empty());
    EXPECT_GE(world.challenges.size(), 8u);
    EXPECT_LE(world.challenges.size(), 12u);

    ASSERT_TRUE(world.story.has_value());
    EXPECT_FALSE(world.story->chapterTitle.empty());
    EXPECT_FALSE(world.story->intro.empty());
    EXPECT_FALSE(world.story->elements.empty());
    for (const StoryElement& element : world.story->elements) {
      EXPECT_FALSE(element.emoji.empty() || element.name.empty() || element.conceptText.empty() ||
                   element.explanation.empty())
          << element.name;
      // A previewed block is drawn in its category's colours.
      if (element.blockTemplate) {
        EXPECT_TRUE(element.category.has_value()) << element.name;
      }
    }

    int bosses = 0;
    for (const Challenge& challenge : world.challenges) bosses += challenge.boss.has_value() ? 1 : 0;
    EXPECT_GE(bosses, 1);

    // The master chest promises two hidden levels; each id must name a challenge of this
    // world, or the dialog would silently offer the world's first challenge instead.
    ASSERT_EQ(world.secretChallengeIds.size(), 2u);
    EXPECT_NE(world.secretChallengeIds[0], world.secretChallengeIds[1]);
    for (const std::string& id : world.secretChallengeIds) {
      const bool found = std::any_of(world.challenges.begin(), world.challenges.end(),
                                     [&](const Challenge& c) { return c.id == id; });
      EXPECT_TRUE(found) << id;
    }
  }
}

TEST_F(ShippedPack, IdsAreUniqueAcrossThePack) {
  std::set<std::string> worldIds;
  std::set<std::string> challengeIds;
  for (const World& world : pack.worlds) {
    EXPECT_TRUE(worldIds.insert(world.worldId).second) << world.worldId;
    for (const Challenge& challenge : world.challenges) {
      EXPECT_TRUE(challengeIds.insert(challenge.id).second) << challenge.id;
    }
  }
}

TEST_F(ShippedPack, EveryChallengeHasItsTextsPointsAndAFairBoss) {
  for (const auto& [world, challenge] : allChallenges()) {
    SCOPED_TRACE(where(*world, *challenge));
    EXPECT_FALSE(challenge->title.empty());
    EXPECT_FALSE(challenge->prompt.empty());
    ASSERT_TRUE(challenge->recap.has_value());
    EXPECT_FALSE(challenge->recap->empty());
    EXPECT_GT(challenge->points, 0);
    EXPECT_FALSE(challenge->palette.empty());
    EXPECT_FALSE(challenge->solution.empty());
    if (challenge->boss) {
      EXPECT_FALSE(challenge->boss->name.empty() || challenge->boss->emoji.empty() ||
                   challenge->boss->tagline.empty());
      // At least 20 seconds per line to place, so the countdown can be beaten.
      EXPECT_GE(challenge->boss->timeLimitSeconds,
                20 * static_cast<std::int64_t>(challenge->solution.size()));
    }
  }
}

// A palette block must be placeable and fillable: one slot per hole (a hole without a slot
// cannot be filled), a container exactly when the statement opens a body.
TEST_F(ShippedPack, PaletteBlocksAreStatementsWithOneSlotPerHole) {
  for (const auto& [world, challenge] : allChallenges()) {
    for (const BlockDefPtr& def : challenge->palette) {
      SCOPED_TRACE(where(*world, *challenge) + " / " + def->templateText);
      EXPECT_FALSE(def->isReporter);
      EXPECT_TRUE(interpreterKnows(*def)) << "the interpreter has no such statement";
      EXPECT_EQ(def->isContainer, def->templateText.ends_with(':'));
      std::size_t holes = 0;
      for (const SlotMatch& match : CodeEngine::findSlots(def->templateText)) {
        ASSERT_TRUE(match.number.has_value());
        holes = std::max(holes, *match.number + 1);
      }
      EXPECT_EQ(def->slots.size(), holes);
    }
  }
}

// What the learner can make from the palette: the workspace refuses to run a program with
// an empty hole, and a fixed-choice hole only takes one of its options.
void expectPlaceable(const BlockList& blocks, const std::string& label) {
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(blocks)) {
    EXPECT_TRUE(block->isComplete()) << label << ": " << block->def->templateText;
    for (std::size_t i = 0; i < block->def->slots.size(); ++i) {
      const SlotDef& slot = block->def->slots[i];
      if (!slot.dropdown) continue;
      const RenderedValue value = block->renderedValue(i);
      const bool offered =
          value && std::find(slot.options.begin(), slot.options.end(), *value) != slot.options.end();
      EXPECT_TRUE(offered) << label << ": hole " << i << " of " << block->def->templateText;
    }
  }
}

TEST_F(ShippedPack, EverySolutionBuildsFromItsOwnPaletteAndPassesTheJudge) {
  for (const auto& [world, challenge] : allChallenges()) {
    SCOPED_TRACE(where(*world, *challenge));
    const std::vector<Solution> solutions = challenge->allSolutions();
    std::set<std::string> texts;
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      const std::string label = s == 0 ? "solución" : "alternativa " + std::to_string(s);
      BlockList program;
      try {
        program = CodeEngine::buildTree(solutions[s], challenge->palette);
      } catch (const std::exception& error) {
        ADD_FAILURE() << label << ": " << error.what();
        continue;
      }
      expectPlaceable(program, label);
      const std::string text = CodeEngine::renderWorkspace(program, pack.indentSize);
      EXPECT_EQ(text.find("___"), std::string::npos) << label << ":\n" << text;
      EXPECT_TRUE(CodeEngine::validate(program, *challenge, pack.indentSize)) << label << ":\n" << text;
      // An alternative that renders like an earlier one is a slip of the author.
      EXPECT_TRUE(texts.insert(text).second) << label << " repeats:\n" << text;
    }
  }
}

// A learner shares the content's programs as files: the bound of a program file must stay far
// above the largest of them, and the saved programs must hold many of them.
TEST_F(ShippedPack, TheLargestProgramAsAFileIsFarBelowTheBoundOfProgramFiles) {
  std::size_t largest = 0;
  std::string which;
  for (const auto& [world, challenge] : allChallenges()) {
    for (const Solution& solution : challenge->allSolutions()) {
      const BlockList program = CodeEngine::buildTree(solution, challenge->palette);
      const SavedProgram saved{challenge->title, {}, CodeEngine::workspaceToJson(program)};
      const std::size_t size = saved.toJson().dump(2).size();
      if (size > largest) largest = size, which = challenge->id;
    }
  }
  std::printf("largest program of the pack as a file: %zu bytes (%s)\n", largest, which.c_str());
  EXPECT_LT(largest * 8, kMaxProgramFileBytes) << which;
  EXPECT_LT(largest * 50, SavedProgramKeeper::kMaxStoredBytes) << which;
}

TEST_F(ShippedPack, EveryProgramToRepairBuildsButIsNotYetRight) {
  int repairs = 0;
  for (const auto& [world, challenge] : allChallenges()) {
    if (!challenge->buggyStart) continue;
    SCOPED_TRACE(where(*world, *challenge));
    ++repairs;
    BlockList program;
    try {
      program = CodeEngine::buildTree(*challenge->buggyStart, challenge->palette);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    EXPECT_FALSE(program.empty());
    expectPlaceable(program, "buggyStart");
    EXPECT_FALSE(CodeEngine::validate(program, *challenge, pack.indentSize))
        << CodeEngine::renderWorkspace(program, pack.indentSize);
    // Duz's paid hint points at a line of the program, never "ya le parece correcto".
    EXPECT_NE(CodeEngine::diagnose(program, *challenge),
              "Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa.");
  }
  EXPECT_GE(repairs, static_cast<int>(pack.worlds.size()));
}

// One run of a program as the workspace makes it (its limits and turtle step delay), except
// for a step budget far below the workspace's 20,000,000: a challenge's program is short,
// and one that needs more would keep the learner waiting (a run sleeps 1 ms every 2,000
// steps). Every input() is answered with one answer (kAnswer unless another is given) and
// notes end at once. The clock is virtual, so the run takes no wall time; `seconds` is how
// long it would take on screen.
struct RunRecord {
  mini_python::RunResult result;
  bool ended = false;
  std::string output;
  // Something appeared besides the console: a drawn trail or figure, a changed patch, a
  // chart, a monitor.
  bool drewOrCharted = false;
  std::int64_t steps = 0;
  double seconds = 0.0;
  // Everything the learner could see of the run: the console with its questions, how the
  // run ended, and the world (see describeWorld).
  std::string seen;
  // How many times the program asked for input.
  std::size_t questions = 0;
};

constexpr char16_t kAnswer[] = u"7";
constexpr std::int64_t kStepBudget = 100'000;

// The world as the canvas and the data panel show it after a run: every turtle's trail,
// fills and dots, every patch colour, and the series, histograms, monitors and sliders.
std::string describeWorld(const mini_python::RunWorld& world) {
  using mini_python::utf16ToUtf8;
  std::ostringstream out;
  out << std::fixed << std::setprecision(2);
  const auto point = [&](const TurtlePoint& p) { out << ' ' << p.x << ',' << p.y; };
  for (const auto& turtle : world.turtles) {
    out << "tortuga\n";
    for (const TurtleSegment& s : turtle->trail()) {
      point(s.from);
      point(s.to);
      out << ' ' << s.colorHex << ' ' << s.width << '\n';
    }
    for (const TurtleFill& fill : turtle->fills()) {
      out << "relleno " << fill.colorHex;
      for (const TurtlePoint& p : fill.points) point(p);
      out << '\n';
    }
    for (const TurtleDot& dot : turtle->dots()) {
      point(dot.position);
      out << " punto " << dot.size << ' ' << dot.colorHex << '\n';
    }
  }
  for (const auto& grid : world.patchGrids) {
    out << "parcelas " << grid->rows() << 'x' << grid->cols();
    for (int row = 0; row < grid->rows(); ++row) {
      for (int col = 0; col < grid->cols(); ++col) out << ' ' << grid->colorAt(row, col);
    }
    out << '\n';
  }
  const auto numbers = [&](const std::string& kind, const auto& map) {
    for (const auto& [name, values] : map) {
      out << kind << ' ' << utf16ToUtf8(name);
      for (const double v : values) out << ' ' << v;
      out << '\n';
    }
  };
  numbers("serie", world.plotSeries);
  numbers("histograma", world.histograms);
  for (const auto& [name, points] : world.plotXY) {
    out << "xy " << utf16ToUtf8(name);
    for (const auto& p : points) out << ' ' << p.x << ',' << p.y;
    out << '\n';
  }
  for (const auto& [name, value] : world.monitors) {
    out << "monitor " << utf16ToUtf8(name) << ' ' << utf16ToUtf8(mini_python::pyStringify(value)) << '\n';
  }
  for (const auto& [name, value] : world.sliderValues) out << "slider " << utf16ToUtf8(name) << ' ' << value << '\n';
  return out.str();
}

RunRecord runInWorkspaceLimits(const BlockList& program, std::u16string_view answer = kAnswer) {
  using namespace mini_python;
  VirtualClockDriver driver;
  RunRecord record;
  std::u16string output;
  std::u16string console;
  RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) {
    output += text;
    console += text;
  };
  handlers.onInput = [&](const std::u16string& prompt, PendingText pending) {
    console += prompt + std::u16string(answer) + u"\n";
    ++record.questions;
    pending.complete(std::u16string(answer));
  };
  handlers.onPlayNote = [](double, double, PendingDone done) { done.complete(); };
  MiniPythonOptions options;
  options.maxSteps = kStepBudget;
  options.stepDelay = std::chrono::milliseconds(60);
  options.maxTurtles = 10'000;
  options.maxPatchCells = 40'000;
  options.maxPlotPoints = 20'000;
  options.maxHistogramValues = 20'000;
  const RunWorldPtr world = std::make_shared<mini_python::RunWorld>();
  options.world = world;
  MiniPython interpreter(driver, handlers, options);
  interpreter.run(std::make_shared<BlockList>(program), [&](const RunResult& result) {
    record.result = result;
    record.ended = true;
  });
  driver.runUntilIdle(10'000'000);
  record.output = utf16ToUtf8(output);
  record.steps = interpreter.stepCount();
  for (const auto& turtle : world->turtles) {
    if (!turtle->trail().empty() || !turtle->fills().empty() || !turtle->dots().empty()) {
      record.drewOrCharted = true;
    }
  }
  for (const auto& grid : world->patchGrids) record.drewOrCharted |= grid->changeCount() > 0;
  record.drewOrCharted |= !world->plotSeries.empty() || !world->histograms.empty() || !world->monitors.empty();
  record.seconds = std::chrono::duration<double>(driver.now()).count();
  record.seen = utf16ToUtf8(console) + "\n" + std::to_string(static_cast<int>(record.result.end)) + " " +
                utf16ToUtf8(record.result.message) + "\n" + describeWorld(*world);
  return record;
}

TEST_F(ShippedPack, EverySolutionRunsToItsEndWithinTheWorkspaceLimits) {
  std::size_t runs = 0;
  std::string slowest;
  double slowestSeconds = 0.0;
  std::int64_t mostSteps = 0;
  for (const auto& [world, challenge] : allChallenges()) {
    SCOPED_TRACE(where(*world, *challenge));
    const std::vector<Solution> solutions = challenge->allSolutions();
    std::string mainOutput;
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      const BlockList program = CodeEngine::buildTree(solutions[s], challenge->palette);
      ++runs;
      const RunRecord run = runInWorkspaceLimits(program);
      ASSERT_TRUE(run.ended) << "alternativa " << s << " did not end";
      EXPECT_EQ(run.result.end, mini_python::RunEnd::completed)
          << "alternativa " << s << ": " << mini_python::utf16ToUtf8(run.result.message) << "\n"
          << CodeEngine::renderWorkspace(program, pack.indentSize);
      // Every program shows the learner something: text in the console, or a drawing or chart.
      EXPECT_TRUE(!run.output.empty() || run.drewOrCharted) << "alternativa " << s << " shows nothing";
      // An alternative is another way to write the same program, not another result.
      if (s == 0) {
        mainOutput = run.output;
      } else {
        EXPECT_EQ(run.output, mainOutput) << "alternativa " << s;
      }
      mostSteps = std::max(mostSteps, run.steps);
      if (run.seconds > slowestSeconds) {
        slowestSeconds = run.seconds;
        slowest = challenge->id;
      }
    }
  }
  RecordProperty("runs", static_cast<int>(runs));
  RecordProperty("mostSteps", static_cast<int>(mostSteps));
  RecordProperty("slowest", slowest + " " + std::to_string(slowestSeconds) + " s");
}

// What a child reads and what the judge compares. Judging is exact, so a child who builds
// what the prompt says must build the expected program: every piece the judge compares has
// to be offered by the palette or written in the prompt, and a prompt must not show a piece
// in another form than the program has.

// The Python text of a solution, one entry per line, as the judge renders it.
std::vector<std::string> solutionLines(const Solution& solution, const Challenge& challenge,
                                       std::int64_t indentSize) {
  const std::string text =
      CodeEngine::renderWorkspace(CodeEngine::buildTree(solution, challenge.palette), indentSize);
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A program split into its quoted texts (with their quotes) and the code around them;
// comment lines belong to neither.
struct ProgramPieces {
  std::vector<std::string> texts;
  std::string code;
};

ProgramPieces splitProgram(const std::vector<std::string>& lines) {
  ProgramPieces pieces;
  for (const std::string& line : lines) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '#') continue;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c != '"' && c != '\'') {
        pieces.code += c;
        continue;
      }
      const std::size_t end = line.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? line.size() : end + 1;
      pieces.texts.push_back(line.substr(i, stop - i));
      pieces.code += ' ';
      i = stop - 1;
    }
    pieces.code += '\n';
  }
  return pieces;
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `word` occurs in `text` with no letter, digit or underscore touching it (a number also
// not continued by a decimal point and digits).
bool containsWord(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || !isWordChar(text[at - 1]);
    const std::size_t after = at + word.size();
    const bool decimalGoesOn = after + 1 < text.size() && text[after] == '.' &&
                               text[after + 1] >= '0' && text[after + 1] <= '9';
    if (startOk && (after == text.size() || !isWordChar(text[after])) && !decimalGoesOn) return true;
  }
  return false;
}

// The numbers written in a piece of code ("t1" holds none, "0.5" is one number).
std::vector<std::string> numbersIn(std::string_view code) {
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (isWordChar(code[i]) && !(code[i] >= '0' && code[i] <= '9')) {
      while (i < code.size() && isWordChar(code[i])) ++i;
      continue;
    }
    if (code[i] < '0' || code[i] > '9') continue;
    std::size_t end = i;
    while (end < code.size() && ((code[end] >= '0' && code[end] <= '9') || code[end] == '.')) ++end;
    numbers.emplace_back(code.substr(i, end - i));
    i = end;
  }
  return numbers;
}

// The names a solution line gives a value to, which the judge then compares wherever they
// appear: the variable of an assignment or a loop, a function and its parameters.
std::vector<std::string> boundNames(const SolutionLine& line) {
  static const std::regex assignment(R"(^\{0\} (//|[-+*/%])?= )");
  static const std::regex twoHoles(R"(^(def \{0\}\(\{1\}\):|\{0\} = lambda \{1\}: ))");
  std::vector<std::size_t> holes;
  if (std::regex_search(line.templateText, twoHoles)) {
    holes = {0, 1};
  } else if (std::regex_search(line.templateText, assignment) || line.templateText.starts_with("for {0} in ")) {
    holes = {0};
  }
  std::vector<std::string> names;
  for (const std::size_t hole : holes) {
    if (hole >= line.answers.size()) continue;
    std::stringstream parts(line.answers[hole]);
    for (std::string name; std::getline(parts, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      if (!name.empty()) names.push_back(name);
    }
  }
  return names;
}

TEST_F(ShippedPack, EveryAnswerIsOfferedByItsPaletteOrStatedInThePrompt) {
  for (const auto& [world, challenge] : allChallenges()) {
    for (std::size_t i = 0; i < challenge->solution.size(); ++i) {
      const SolutionLine& line = challenge->solution[i];
      const auto def = std::find_if(challenge->palette.begin(), challenge->palette.end(),
                                    [&](const BlockDefPtr& d) { return d->templateText == line.templateText; });
      ASSERT_NE(def, challenge->palette.end()) << where(*world, *challenge) << ": " << line.templateText;
      for (std::size_t j = 0; j < line.answers.size(); ++j) {
        const std::string& answer = line.answers[j];
        const std::vector<std::string>& options = j < (*def)->slots.size() ? (*def)->slots[j].options
                                                                           : std::vector<std::string>{};
        const bool offered = std::find(options.begin(), options.end(), answer) != options.end();
        EXPECT_TRUE(offered || challenge->prompt.find(answer) != std::string::npos)
            << where(*world, *challenge) << ": line " << i + 1 << " needs " << answer
            << " in its hole " << j << ", which neither the palette nor the prompt offers";
      }
    }
  }
}

// Beyond the palette: the texts, names and numbers of the program must be the ones the
// prompt gives, since a child who types another question, loop variable or size fails. In a
// program to repair, the pre-placed blocks show them, and finding the right number is the
// task itself.
TEST_F(ShippedPack, PromptsStateTheTextsNamesAndNumbersTheJudgeCompares) {
  for (const auto& [world, challenge] : allChallenges()) {
    const std::string label = where(*world, *challenge);
    std::string given = challenge->prompt;
    if (challenge->buggyStart) {
      for (const std::string& line : solutionLines(*challenge->buggyStart, *challenge, pack.indentSize)) {
        given += "\n" + line;
      }
    }
    const ProgramPieces pieces = splitProgram(solutionLines(challenge->solution, *challenge, pack.indentSize));
    for (const std::string& text : pieces.texts) {
      EXPECT_NE(given.find(text), std::string::npos) << label << ": the prompt never gives the text " << text;
    }
    for (const SolutionLine& line : challenge->solution) {
      for (const std::string& name : boundNames(line)) {
        EXPECT_TRUE(containsWord(given, name)) << label << ": the prompt never names " << name;
      }
    }
    if (challenge->buggyStart) continue;
    const std::vector<std::string> numbers = numbersIn(pieces.code);
    for (const std::string& number : std::set<std::string>(numbers.begin(), numbers.end())) {
      EXPECT_TRUE(containsWord(given, number)) << label << ": the prompt never gives the number " << number;
    }
  }
}

// A prompt that quotes a text the program holds without quotes (a comment, a name) leads
// the child to type the quotes too.
TEST_F(ShippedPack, WhatAPromptQuotesTheProgramQuotesToo) {
  for (const auto& [world, challenge] : allChallenges()) {
    const std::string program =
        CodeEngine::renderWorkspace(CodeEngine::buildTree(challenge->solution, challenge->palette), pack.indentSize);
    const std::string& prompt = challenge->prompt;
    for (std::size_t open = prompt.find('"'); open != std::string::npos;) {
      const std::size_t close = prompt.find('"', open + 1);
      ASSERT_NE(close, std::string::npos) << where(*world, *challenge) << ": unpaired quote in the prompt";
      const std::string inner = prompt.substr(open + 1, close - open - 1);
      if (!inner.empty() && program.find(inner) != std::string::npos) {
        const bool quoted = program.find('"' + inner + '"') != std::string::npos ||
                            program.find('\'' + inner + '\'') != std::string::npos;
        EXPECT_TRUE(quoted) << where(*world, *challenge) << ": the prompt quotes \"" << inner
                            << "\", but the program holds it without quotes";
      }
      open = prompt.find('"', close + 1);
    }
  }
}

// Names are ASCII (a name with an accent is a syntax error), and a program to repair must
// fail on what the prompt asks to fix: an accented word outside quotes fails first on the
// accent, so the message would send the child to the wrong fix.
TEST_F(ShippedPack, CodeOutsideTextsAndCommentsIsAscii) {
  for (const auto& [world, challenge] : allChallenges()) {
    std::vector<std::pair<std::string, const Solution*>> programs = {{"solución", &challenge->solution}};
    if (challenge->buggyStart) programs.emplace_back("buggyStart", &*challenge->buggyStart);
    for (const auto& [label, program] : programs) {
      const std::string code = splitProgram(solutionLines(*program, *challenge, pack.indentSize)).code;
      const bool ascii = std::all_of(code.begin(), code.end(), [](char c) { return (c & 0x80) == 0; });
      EXPECT_TRUE(ascii) << where(*world, *challenge) << " / " << label << ":\n" << code;
    }
  }
}

// An operator or named argument is explained by a concept card of its world or an earlier
// one before the first challenge that needs it.
TEST_F(ShippedPack, EveryOperatorIsTaughtByACardBeforeItIsUsed) {
  struct Token {
    std::string text;
    bool word;
  };
  const std::vector<Token> tokens = {
      {"//", false}, {"%", false},  {"*=", false}, {"+=", false},    {"-=", false}, {">=", false},
      {"<=", false}, {"!=", false}, {"==", false}, {"sep=", false},  {"**", false}, {"lambda", true},
      {"and", true}, {"or", true},  {"not", true}, {"return", true},
  };
  std::string cards;
  std::set<std::string> seen;
  for (const World& world : pack.worlds) {
    if (world.story) {
      for (const StoryElement& card : world.story->elements) {
        cards += card.conceptText + "\n" + card.explanation + "\n" + card.example.value_or("") + "\n";
      }
    }
    for (const Challenge& challenge : world.challenges) {
      const std::string code = splitProgram(solutionLines(challenge.solution, challenge, pack.indentSize)).code;
      for (const Token& token : tokens) {
        const auto in = [&](std::string_view text) {
          return token.word ? containsWord(text, token.text) : text.find(token.text) != std::string_view::npos;
        };
        if (seen.contains(token.text) || !in(code)) continue;
        seen.insert(token.text);
        EXPECT_TRUE(in(cards)) << where(world, challenge) << " uses " << token.text
                               << " before any concept card explains it";
      }
    }
  }
}

// Keys already given are stored by challenge id: the world key stays with the challenge
// that grants it (the one before the chest, at n ÷ 2 − 1) when levels are added.
TEST_F(ShippedPack, EachWorldKeyStaysWithItsChallenge) {
  const std::map<std::string, std::string> keyChallenge = {
      {"mundo_1", "m1_comas"},   {"mundo_2", "m2_edad"},    {"mundo_3", "m3_clima"},
      {"mundo_4", "m4_letras"},  {"mundo_5", "m5_ordenar"}, {"mundo_6", "m6_saltar"},
      {"mundo_7", "m7_lluvia"},  {"mundo_8", "m8_par"},
  };
  for (const World& world : pack.worlds) {
    const auto it = keyChallenge.find(world.worldId);
    ASSERT_NE(it, keyChallenge.end()) << world.worldId;
    ASSERT_GE(world.challenges.size(), 2u);
    EXPECT_EQ(world.challenges[world.challenges.size() / 2 - 1].id, it->second) << world.worldId;
  }
}

// Where a prompt promises what the terminal will show, the program must show exactly that.
TEST_F(ShippedPack, SolutionsPrintWhatTheirPromptsPromise) {
  const std::map<std::string, std::string> promised = {
      {"m1_hola", "¡Hola, Zentoria!\n"},
      {"m1_sumar", "12\n"},
      {"m1_juntar", "Py es mi amiga\n"},
      {"m1_comas", "Py tiene 7 años\n"},
      {"m1_letras", "8\n"},
      {"m1_eco", "¡Eco!... ¡Eco!... ¡Eco!\n"},
      {"m1_arreglo", "Gracias\n"},
      {"m1_jefe", "=== Aldea de los Ecos ===\nHabitantes: 120\nPy y Duz\n"},
      {"m2_nombre", "Hola, 7\n"},
      {"m2_edad", "8\n"},
      {"m2_gemas", "3\n2\n"},
      {"m2_intercambio", "2 1\n"},
      {"m2_trozo", "Zen\n"},
      {"m3_clima", "Hace calor\n"},
      {"m3_bisiesto", "Bisiesto\n"},
      {"m4_contar", "1\n2\n3\n4\n5\n"},
      {"m4_suma", "55\n"},
      {"m4_break", "1\n2\n3\n4\n"},
      {"m4_continue", "1\n2\n4\n5\n"},
      {"m4_escalera", "*\n**\n***\n****\n"},
      {"m4_adivina", "¡Adivinaste!\n"},
      {"m5_indices", "Mapas\nPoemas\n"},
      {"m5_mochila", "2\n"},
      {"m5_ordenar", "[3, 7, 19, 42]\n"},
      {"m5_arreglo", "azul\n"},
      {"m5_jefe", "Promedio: 7.0\n"},
      {"m8_doble", "42\n"},
      {"m8_area", "20\n"},
      {"m8_par", "True\nFalse\n"},
      {"m8_lambda", "5.0\n"},
      {"m8_map", "[2, 4, 6, 8]\n"},
      {"m8_medalla", "Oro\nPlata\n"},
      {"m8_contar", "3\n2\n1\n"},
      {"m8_jefe", "120\n"},
  };
  std::size_t checked = 0;
  for (const auto& [world, challenge] : allChallenges()) {
    const auto it = promised.find(challenge->id);
    if (it == promised.end()) continue;
    ++checked;
    for (const Solution& solution : challenge->allSolutions()) {
      const RunRecord run = runInWorkspaceLimits(CodeEngine::buildTree(solution, challenge->palette));
      EXPECT_EQ(run.output, it->second) << challenge->id;
    }
  }
  EXPECT_EQ(checked, promised.size());
}

// What the value picker offers. A hole's options are its rows under "Elige una opción", in
// their order; the child may also type through "Escribirlo yo".

// The first palette block with the template: the one buildTree and the learner take.
const BlockDef* paletteBlock(const Challenge& challenge, const std::string& templateText) {
  for (const BlockDefPtr& def : challenge.palette) {
    if (def->templateText == templateText) return def.get();
  }
  return nullptr;
}

// The texts accepted in hole `hole` of line `line` of `solution`: the answers there of every
// accepted program that has the same block on that line.
std::set<std::string> acceptedAt(const std::vector<Solution>& solutions, const Solution& solution, std::size_t line,
                                 std::size_t hole) {
  std::set<std::string> accepted;
  for (const Solution& other : solutions) {
    if (line < other.size() && other[line].templateText == solution[line].templateText &&
        hole < other[line].answers.size()) {
      accepted.insert(other[line].answers[hole]);
    }
  }
  return accepted;
}

// Where choosing is the lesson, a hole offers the right answer among two to four options,
// the others being mistakes beginners make; where typing is, it offers nothing and the
// prompt sends the child to "Escribirlo yo". A challenge whose holes all offer at most one
// option is solved by tapping the only row, so at most a tenth of the pack may be so, and
// only as typing lessons. A child who taps the first row without reading must not be right
// most of the time.
TEST_F(ShippedPack, HolesOfferARealChoiceOrLeaveTheTypingToTheChild) {
  const auto challenges = allChallenges();
  std::size_t withoutChoice = 0;
  std::size_t choiceHoles = 0;
  std::size_t answerFirst = 0;
  for (const auto& [world, challenge] : challenges) {
    const std::string label = where(*world, *challenge);
    const std::vector<Solution> solutions = challenge->allSolutions();
    bool choice = false;
    bool offersSomething = false;
    for (std::size_t i = 0; i < challenge->solution.size(); ++i) {
      const BlockDef* def = paletteBlock(*challenge, challenge->solution[i].templateText);
      ASSERT_NE(def, nullptr) << label << ": " << challenge->solution[i].templateText;
      for (std::size_t j = 0; j < def->slots.size(); ++j) {
        const std::vector<std::string>& options = def->slots[j].options;
        const std::string hole = label + ": line " + std::to_string(i + 1) + ", hole " + std::to_string(j);
        EXPECT_LE(options.size(), 4u) << hole << " offers more options than a child reads";
        if (options.empty()) continue;
        offersSomething = true;
        choice |= options.size() >= 2;
        const std::set<std::string> right = acceptedAt(solutions, challenge->solution, i, j);
        const auto isRight = [&](const std::string& option) { return right.contains(option); };
        EXPECT_TRUE(std::any_of(options.begin(), options.end(), isRight)) << hole << " offers options, none right";
        if (std::all_of(options.begin(), options.end(), isRight)) continue;
        ++choiceHoles;
        answerFirst += isRight(options.front()) ? 1 : 0;
      }
    }
    if (choice) continue;
    ++withoutChoice;
    EXPECT_FALSE(offersSomething) << label << " offers the answer alone: tapping the only option solves it";
    EXPECT_NE(challenge->prompt.find("Escribirlo yo"), std::string::npos)
        << label << " has nothing to choose, so its prompt must tell the child to type";
  }
  EXPECT_LE(withoutChoice * 10, challenges.size())
      << withoutChoice << " of " << challenges.size() << " challenges leave nothing to choose";
  EXPECT_LE(answerFirst * 2, choiceHoles)
      << "the right answer is the first option in " << answerFirst << " of " << choiceHoles << " holes";
  RecordProperty("withoutChoice", static_cast<int>(withoutChoice));
  RecordProperty("challenges", static_cast<int>(challenges.size()));
}

// A wrong option put in place of the right answer is judged wrong, never a second right
// answer, and its run shows the child the mistake (another output, question, drawing or
// chart, or an error), ending within the limits like any program: a wrong choice that runs
// just like the solution would be judged wrong with nothing to see. A program that asks is
// answered as the child would: 7, or a number the prompt speaks of. Only a hole the run
// never reaches (a branch the data does not take, a comment) cannot show anything: there
// the verdict's hint has to do. The holes are those of the solution, and of the blocks that
// only an alternative uses (t1.left where the solution turns right).
TEST_F(ShippedPack, EveryWrongOptionIsJudgedWrongAndShowsTheMistake) {
  std::size_t tried = 0;
  for (const auto& [world, challenge] : allChallenges()) {
    std::vector<std::u16string> answers = {kAnswer};
    for (std::string number : numbersIn(challenge->prompt)) {
      if (number.ends_with('.')) number.pop_back();  // the full stop after a number
      const std::u16string answer(number.begin(), number.end());
      if (std::find(answers.begin(), answers.end(), answer) == answers.end()) answers.push_back(answer);
    }
    const std::vector<Solution> solutions = challenge->allSolutions();
    std::set<std::string> mainTemplates;
    for (const SolutionLine& line : challenge->solution) mainTemplates.insert(line.templateText);
    std::set<std::string> variants;
    for (const Solution& solution : solutions) {
      const BlockList right = CodeEngine::buildTree(solution, challenge->palette);
      std::map<std::size_t, RunRecord> rightRuns;  // by answer, run when first needed
      const auto rightRun = [&](std::size_t a) -> const RunRecord& {
        auto it = rightRuns.find(a);
        if (it == rightRuns.end()) it = rightRuns.emplace(a, runInWorkspaceLimits(right, answers[a])).first;
        return it->second;
      };
      for (std::size_t i = 0; i < solution.size(); ++i) {
        if (&solution != &solutions.front() && mainTemplates.contains(solution[i].templateText)) continue;
        const BlockDef* def = paletteBlock(*challenge, solution[i].templateText);
        ASSERT_NE(def, nullptr) << where(*world, *challenge);
        for (std::size_t j = 0; j < def->slots.size() && j < solution[i].answers.size(); ++j) {
          const std::set<std::string> accepted = acceptedAt(solutions, solution, i, j);
          for (const std::string& option : def->slots[j].options) {
            if (accepted.contains(option)) continue;
            Solution variant = solution;
            variant[i].answers[j] = option;
            const BlockList program = CodeEngine::buildTree(variant, challenge->palette);
            const std::string text = CodeEngine::renderWorkspace(program, pack.indentSize);
            if (!variants.insert(text).second) continue;
            ++tried;
            SCOPED_TRACE(where(*world, *challenge) + ", the option " + option + ":\n" + text);
            EXPECT_FALSE(CodeEngine::validate(program, *challenge, pack.indentSize))
                << "a wrong option is judged right";
            const RunRecord run = runInWorkspaceLimits(program);
            ASSERT_TRUE(run.ended);
            EXPECT_NE(run.result.message, mini_python::messages::kStepBudget) << "the wrong option runs on and on";
            // The same for every answer tried.
            const auto runsLikeTheSolution = [&](const BlockList& changed) {
              for (std::size_t a = 0; a < answers.size(); ++a) {
                const bool known = a == 0 && &changed == &program;
                const RunRecord other = known ? run : runInWorkspaceLimits(changed, answers[a]);
                if (other.seen != rightRun(a).seen) return false;
                // Another answer only matters to a program that asks.
                if (other.questions == 0 && rightRun(a).questions == 0) break;
              }
              return true;
            };
            if (!runsLikeTheSolution(program)) continue;
            // Fine only where the run never gets to the hole: an unfinished text there fails
            // wherever it is reached.
            Solution unfinished = solution;
            unfinished[i].answers[j] = "(";
            const bool reached = !runsLikeTheSolution(CodeEngine::buildTree(unfinished, challenge->palette));
            EXPECT_FALSE(reached) << "the wrong option runs just like the solution: the child sees no mistake";
          }
        }
      }
    }
  }
  RecordProperty("wrongOptions", static_cast<int>(tried));
}

// The calls a prompt writes out, such as print(a, b), t1.goto(-100, 50) or
// "zentoria".upper(): a text in quotes, or a name, with dotted names after it, and its
// parentheses.
std::vector<std::string> callsWrittenIn(std::string_view text) {
  std::vector<std::string> calls;
  for (std::size_t at = 0; at < text.size();) {
    const bool startsHere = at == 0 || (!isWordChar(text[at - 1]) && text[at - 1] != '.');
    std::size_t end = at;
    if (startsHere && text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string_view::npos) break;
      end = close + 1;
      // A quoted text is a call only with a method after it.
      if (end >= text.size() || text[end] != '.') {
        at = end;
        continue;
      }
    } else if (startsHere && isWordChar(text[at]) && !(text[at] >= '0' && text[at] <= '9')) {
      while (end < text.size() && isWordChar(text[end])) ++end;
    } else {
      ++at;
      continue;
    }
    while (end + 1 < text.size() && text[end] == '.' && isWordChar(text[end + 1])) {
      for (++end; end < text.size() && isWordChar(text[end]);) ++end;
    }
    if (end >= text.size() || text[end] != '(') {
      at = end;
      continue;
    }
    std::size_t close = end;
    for (int depth = 0; close < text.size(); ++close) {
      depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
      if (depth == 0) break;
    }
    if (close >= text.size()) break;
    calls.emplace_back(text.substr(at, close + 1 - at));
    at = close + 1;
  }
  return calls;
}

// A child copies the calls a prompt writes out, so each is in an accepted program exactly
// so (blanks, quotes and all). Two kinds explain rather than ask: "len(...)" stands for any
// argument, and a call of the program's own function may show it at work (factorial(4)).
TEST_F(ShippedPack, PromptsWriteEveryCallAsTheProgramHasIt) {
  EXPECT_THAT(callsWrittenIn(R"(Muestra "zentoria".upper() y print(a, b); después t1.goto(-100, 50).)"),
              ::testing::ElementsAre(R"("zentoria".upper())", "print(a, b)", "t1.goto(-100, 50)"));
  for (const auto& [world, challenge] : allChallenges()) {
    std::vector<std::string> programs;
    std::set<std::string> ownFunctions;
    for (const Solution& solution : challenge->allSolutions()) {
      programs.push_back(CodeEngine::renderWorkspace(CodeEngine::buildTree(solution, challenge->palette),
                                                     pack.indentSize));
      for (const SolutionLine& line : solution) {
        if ((line.templateText == "def {0}({1}):" || line.templateText.starts_with("{0} = lambda ")) &&
            !line.answers.empty()) {
          ownFunctions.insert(line.answers[0]);
        }
      }
    }
    for (const std::string& call : callsWrittenIn(challenge->prompt)) {
      if (call.find("...") != std::string::npos || ownFunctions.contains(call.substr(0, call.find('(')))) continue;
      const bool written = std::any_of(programs.begin(), programs.end(), [&](const std::string& program) {
        return program.find(call) != std::string::npos;
      });
      EXPECT_TRUE(written) << where(*world, *challenge) << ": the prompt writes " << call
                           << ", which no accepted program has";
    }
  }
}

}  // namespace
}  // namespace trevalin::testing
