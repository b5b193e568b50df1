// One world file of the content pack: any text, decoded and read as a World; for every
// challenge read, its expected programs and its faulty start are built into block trees
// with its own palette, rendered, judged and given a hint, as the workspace does.
//
// Promises: every challenge read has at least one solution; a tree that builds renders,
// round-trips through the block JSON and gets a hint without failing.
#include <cstddef>
#include <cstdint>

#include "app/engine/code_engine.h"
#include "fuzz/support/fuzz_support.h"

using namespace trevalin;

namespace {

void exerciseTree(const Solution& lines, const Challenge& challenge) {
  BlockList tree;
  try {
    tree = CodeEngine::buildTree(lines, challenge.palette);
  } catch (const BuildTreeError&) {
    return;
  }
  const std::string text = CodeEngine::renderWorkspace(tree, 2);
  CodeEngine::validate(tree, challenge, 2);
  CodeEngine::diagnose(tree, challenge);
  const BlockList again = CodeEngine::workspaceFromJson(CodeEngine::workspaceToJson(tree));
  FUZZ_CHECK(CodeEngine::renderWorkspace(again, 2) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  try {
    world = World::fromJson(parseJsonText(fuzz::asText(data, size)));
  } catch (const JsonReadError&) {
    return 0;
  }
  for (const Challenge& challenge : world.challenges) {
    const std::vector<Solution> solutions = challenge.allSolutions();
    FUZZ_CHECK(!solutions.empty());
    for (const Solution& solution : solutions) exerciseTree(solution, challenge);
    if (challenge.buggyStart) exerciseTree(*challenge.buggyStart, challenge);
    CodeEngine::diagnose({}, challenge);
  }
  return 0;
}
