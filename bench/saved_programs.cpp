// The saved-programs sheet over the real preference file: opening the list when one stored
// program is large, and saving a one-block program beside it (each save reads the list, writes
// it back whole and the store writes its whole file), at two sizes of the large program.
//
//   build/release/bench/bench_saved_programs
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine/code_engine.h"
#include "app/services/saved_program_keeper.h"
#include "app/services/service_ports.h"
#include "bench/bench_folder.h"
#include "runner/plugins/json_preference_store.h"

namespace fs = std::filesystem;
using namespace trevalin;

namespace {

const fs::path& benchFolder() { return trevalin::bench::benchFolder("saved"); }

const BlockDefPtr kPrint = std::make_shared<const BlockDef>(
    BlockDef{"print({0})", "salida", std::vector<SlotDef>(1), false, false});

Json programOf(std::int64_t blocks) {
  BlockList program;
  for (std::int64_t i = 0; i < blocks; ++i) {
    auto print = PlacedBlock::create(kPrint);
    print->values = {std::string("\"línea ") + std::to_string(i) + "\""};
    program.push_back(print);
  }
  return CodeEngine::workspaceToJson(program);
}

// A fresh preference file holding one saved program of `blocks` blocks; false (the benchmark
// is skipped) when the saved programs' bounds refuse it, so no figure measures a refusal.
bool installStoreWith(benchmark::State& state, std::int64_t blocks) {
  const fs::path file = benchFolder() / "preferences.json";
  fs::remove(file);
  ServicePorts ports;
  ports.preferences = std::make_shared<plugins::JsonPreferenceStore>(file);
  Services::install(std::move(ports));
  const SavedProgramsResult saved = SavedProgramKeeper::save("grande", programOf(blocks));
  if (!saved.ok) state.SkipWithError(saved.message.c_str());
  return saved.ok;
}

void BM_OpenSheetWithALargeProgram(benchmark::State& state) {
  if (!installStoreWith(state, state.range(0))) return;
  for (auto _ : state) benchmark::DoNotOptimize(SavedProgramKeeper::list());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSheetWithALargeProgram)->Arg(800)->Arg(8'000)->Unit(benchmark::kMillisecond);

void BM_SaveOneBlockBesideALargeProgram(benchmark::State& state) {
  if (!installStoreWith(state, state.range(0))) return;
  const Json one = programOf(1);
  for (auto _ : state) benchmark::DoNotOptimize(SavedProgramKeeper::save("uno", one));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveOneBlockBesideALargeProgram)->Arg(800)->Arg(8'000)->Unit(benchmark::kMillisecond);

}  // namespace
