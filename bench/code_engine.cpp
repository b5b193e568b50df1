// Rendering, judging and the block JSON of a large program: a workspace of 1,000 statements
// in nested loops, with nested reporters and comma groups in the holes.
#include <benchmark/benchmark.h>

#include "app/engine/code_engine.h"

namespace {

using namespace trevalin;

// Builds an immutable shared block definition with `holes` empty slot definitions and category
// "general"; the last field is always false here.
BlockDefPtr def(std::string templateText, std::size_t holes, bool container = false) {
  return std::make_shared<const BlockDef>(
      BlockDef{std::move(templateText), "general", std::vector<SlotDef>(holes), container, false});
}

// A container with two holes, so the placed loop's children list can hold the prints.
const BlockDefPtr kLoop = def("for {0} in range({1}):", 2, true);
const BlockDefPtr kPrint = def("print({0})", 1);
const BlockDefPtr kLen = def("len({0})", 1);

// 100 loops, each holding 9 prints: 1,000 lines.
BlockList bigProgram() {
  BlockList program;
  // 100 loops each holding 9 prints, so 1,000 statements in all; the len reporters inside the
  // holes are extra nested blocks on top of that count.
  for (int i = 0; i < 100; ++i) {
    auto loop = PlacedBlock::create(kLoop);
    loop->values = {std::string("i"), std::string("10")};
    for (int j = 0; j < 9; ++j) {
      auto print = PlacedBlock::create(kPrint);
      auto len = PlacedBlock::create(kLen);
      len->values = {std::string("lista")};
      // The print's single hole is a comma group of three parts: a string literal, the len
      // reporter and the digit j. For j = 3 it reads "valor", len(lista), 3.
      print->values = {SlotGroup{std::string("\"valor\""), len, std::string(std::to_string(j))}};
      loop->children->push_back(print);
    }
    program.push_back(loop);
  }
  return program;
}

// Builds the expected lines from the program itself: each loop at level 0 with answers "i" and
// "10", then each of its prints at level 1 with the hole text as rendered.
Challenge solutionOf(const BlockList& program) {
  Challenge challenge;
  for (const PlacedBlockPtr& loop : program) {
    challenge.solution.push_back({loop->def->templateText, {"i", "10"}, 0});
    for (const PlacedBlockPtr& print : *loop->children) {
      challenge.solution.push_back({print->def->templateText, {*print->renderedValue(0)}, 1});
    }
  }
  challenge.altSolutions.push_back(challenge.solution);
  // The copy differs from the program only in its last line's answers, so it fails there.
  challenge.altSolutions.back().back().answers = {"otra cosa"};
  return challenge;
}

void BM_RenderWorkspace(benchmark::State& state) {
  const BlockList program = bigProgram();
  for (auto _ : state) benchmark::DoNotOptimize(CodeEngine::renderWorkspace(program, 4));
  // Counts only the 1,000 statement blocks per iteration, not the len reporters.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RenderWorkspace);

void BM_ValidateLastSolution(benchmark::State& state) {
  const BlockList program = bigProgram();
  Challenge challenge = solutionOf(program);
  std::swap(challenge.solution, challenge.altSolutions.front());  // the match is the second one
  for (auto _ : state) benchmark::DoNotOptimize(CodeEngine::validate(program, challenge, 4));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ValidateLastSolution);

void BM_Diagnose(benchmark::State& state) {
  const BlockList program = bigProgram();
  const Challenge challenge = solutionOf(program);
  for (auto _ : state) benchmark::DoNotOptimize(CodeEngine::diagnose(program, challenge));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Diagnose);

void BM_WorkspaceJsonRoundTrip(benchmark::State& state) {
  const BlockList program = bigProgram();
  for (auto _ : state) {
    const std::string text = CodeEngine::workspaceToJson(program).dump();
    // Times both directions: the text is built, then parsed and turned back into blocks.
    benchmark::DoNotOptimize(CodeEngine::workspaceFromJson(parseJsonText(text)));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WorkspaceJsonRoundTrip);

// Reading a program file's text back into blocks, at two sizes: the work per block must not
// grow with the program (the 150,000-block text is about 15 MB).
void BM_ReadProgramOfBlocks(benchmark::State& state) {
  BlockList program;
  // Each print gets a distinct string, so the text grows with the count instead of repeating one
  // block.
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    auto print = PlacedBlock::create(kPrint);
    print->values = {std::string("\"línea ") + std::to_string(i) + "\""};
    program.push_back(print);
  }
  const std::string text = CodeEngine::workspaceToJson(program).dump();
  for (auto _ : state) benchmark::DoNotOptimize(CodeEngine::workspaceFromJson(parseJsonText(text)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
// The two sizes differ tenfold; items per second should stay about the same between them.
BENCHMARK(BM_ReadProgramOfBlocks)->Arg(15'000)->Arg(150'000)->Unit(benchmark::kMillisecond);

}  // namespace
