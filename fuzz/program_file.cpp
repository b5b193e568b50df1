// A program file being imported: the file's bytes are validated the way the workspace's
// import does (strict UTF-8 JSON, one object, a "blocks" list the block reader accepts), and
// an accepted file is saved into a saved-program list that already holds one program.
//
// Promises: an accepted file is stored under its suggested name with exactly its "blocks";
// the program saved before stays, unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/engine/code_engine.h"
#include "app/services/saved_program_keeper.h"
#include "app/services/service_ports.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/fakes/fake_preference_store.h"
#include "tests/fakes/fake_scheduler.h"

using namespace trevalin;

namespace {

// The blocks of an importable file, or none.
std::optional<Json> importableBlocks(const Json& file) {
  if (!file.is_object()) return std::nullopt;
  const auto blocks = file.find("blocks");
  if (blocks == file.end() || !blocks->is_array()) return std::nullopt;
  try {
    CodeEngine::workspaceFromJson(*blocks);
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
  return *blocks;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string suggestedName(const Json& file) {
  const auto name = file.find("name");
  if (name != file.end() && name->is_string()) {
    std::string text = trimmed(name->get<std::string>());
    if (!text.empty()) return text;
  }
  return "Programa importado";
}

const SavedProgram* findNamed(const SavedProgramsResult& result, const std::string& name) {
  for (const SavedProgram& p : result.programs)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json file;
  try {
    file = parseJsonText(fuzz::asText(data, size));
  } catch (const JsonReadError&) {
    return 0;
  }
  const std::optional<Json> blocks = importableBlocks(file);
  if (!blocks) return 0;
  const std::string name = suggestedName(file);

  ServicePorts ports;
  auto store = std::make_shared<fakes::FakePreferenceStore>();
  ports.preferences = store;
  ports.clock = std::make_shared<fakes::FakeClock>();
  Services::install(ports);
  const std::string keptName = name == "guardado" ? "guardado antes" : "guardado";
  const Json keptBlocks = Json::parse(R"json([{"def": {"template": "print(1)"}, "values": [], "children": []}])json");
  FUZZ_CHECK(SavedProgramKeeper::save(keptName, keptBlocks).ok);

  const SavedProgramsResult saved = SavedProgramKeeper::save(name, *blocks);
  FUZZ_CHECK(saved.ok && saved.message.empty());
  const SavedProgramsResult listed = SavedProgramKeeper::list();
  const SavedProgram* imported = findNamed(listed, name);
  FUZZ_CHECK(imported != nullptr && imported->blocks == *blocks);
  const SavedProgram* kept = findNamed(listed, keptName);
  FUZZ_CHECK(kept != nullptr && kept->blocks == keptBlocks);
  FUZZ_CHECK(listed.programs.size() == 2);
  return 0;
}
