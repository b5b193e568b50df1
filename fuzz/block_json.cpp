// The placed-block JSON reader: any text, decoded and read as a program's block list.
//
// Promises checked on every program the reader accepts: it renders and flattens without
// failing, its community points stay within 10 ... 150, and writing it back and reading that
// again gives the same Python text and the same JSON (a round trip loses nothing).
#include <cstddef>
#include <cstdint>

#include "app/engine/code_engine.h"
#include "fuzz/support/fuzz_support.h"

using namespace trevalin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json json;
  try {
    json = parseJsonText(fuzz::asText(data, size));
  } catch (const JsonReadError&) {
    return 0;
  }
  BlockList blocks;
  try {
    blocks = CodeEngine::workspaceFromJson(json);
  } catch (const JsonReadError&) {
    return 0;
  }
  const std::string text = CodeEngine::renderWorkspace(blocks, 4);
  CodeEngine::flattenAll(blocks);
  const std::int64_t points = CodeEngine::communityPoints(blocks);
  FUZZ_CHECK(points >= 10 && points <= 150);

  const Json written = CodeEngine::workspaceToJson(blocks);
  const BlockList again = CodeEngine::workspaceFromJson(parseJsonText(written.dump()));
  FUZZ_CHECK(CodeEngine::renderWorkspace(again, 4) == text);
  FUZZ_CHECK(CodeEngine::workspaceToJson(again) == written);
  return 0;
}
