// The content pack as it ships in assets/content/python: it loads, every world has the shape
// the level path and the story screen rely on, and every challenge is solvable with the
// blocks of its own palette: each accepted program builds from that palette with complete
// holes, passes the judge and runs to its end in the interpreter (on a virtual clock, with
// the workspace's limits and a scripted answer for every input), showing the learner
// something, and each program to repair builds but does not pass yet.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "app/engine/mini_python/run_world.h"
#include "app/engine/mini_python/world_statements.h"
#include "app/services/content_loader.h"
#include "services_fixture.h"
#include "test_folders.h"

namespace trevalin::testing {
namespace {

namespace fs = std::filesystem;

// The source assets folder: the one CTest names, else the one beside the test data.
fs::path assetsFolder() {
  if (const char* dir = std::getenv("TREVALIN_ASSETS_DIR"); dir != nullptr && *dir != '\0') return dir;
  return fs::path(trevalin::testing::sourceRootDir()) / "assets";
}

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
// steps). Every input() is answered with kAnswer and notes end at once. The clock is
// virtual, so the run takes no wall time; `seconds` is how long it would take on screen.
struct RunRecord {
  mini_python::RunResult result;
  bool ended = false;
  std::string output;
  // Something appeared besides the console: a drawn trail or figure, a changed patch, a
  // chart, a monitor.
  bool drewOrCharted = false;
  std::int64_t steps = 0;
  double seconds = 0.0;
};

constexpr char16_t kAnswer[] = u"7";
constexpr std::int64_t kStepBudget = 100'000;

RunRecord runInWorkspaceLimits(const BlockList& program) {
  using namespace mini_python;
  VirtualClockDriver driver;
  RunRecord record;
  std::u16string output;
  RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { output += text; };
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(kAnswer); };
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

}  // namespace
}  // namespace trevalin::testing
