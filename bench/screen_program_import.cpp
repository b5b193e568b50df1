// Importing the largest program file the game accepts, in the pieces the window waits for:
//
//   ReadLargestFile    the file read and checked (parsed, its blocks read) before the name
//                      dialog opens
//   SaveIntoFullList   after "Guardar": the overwrite check and the save, on the real store
//                      (the whole preference file written and flushed), with the saved
//                      programs already holding as much as their bound leaves room for
//   LoadAndPaint       the program put on the workspace screen (1280 x 800, one device pixel per
//                      unit) and its first frame
//
// Each is one turn of the event loop between two of the learner's taps; `cpu_ms` is the thread's
// processor time (on a loaded machine steadier than the wall time).
//
//   build/release/bench/bench_screen_program_import
#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/saved_program_keeper.h"
#include "app/services/service_ports.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/qt_run_driver.h"
#include "app/workspace/program_files.h"
#include "bench/qt_bench_main.h"
#include "bench/screen_bench_support.h"
#include "runner/plugins/json_preference_store.h"

namespace trevalin {
namespace {

namespace fs = std::filesystem;
using bench::block;
using bench::threadCpuMs;

// A program file of at most `size` bytes: as many print blocks as fit.
std::string programFileOfAtMost(std::size_t size) {
  const auto fileOf = [](std::size_t count) {
    BlockList blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(block("print({0})", {std::to_string(i)}, "salida"));
    return programFileBytes(SavedProgram{"grande", {}, CodeEngine::workspaceToJson(blocks)});
  };
  const std::size_t empty = fileOf(0).size();
  std::size_t count = (size - empty) / (fileOf(1).size() - empty);
  std::string bytes = fileOf(count);
  while (bytes.size() > size) bytes = fileOf(--count);
  return bytes;
}

const std::string& largestFile() {
  static const std::string bytes = programFileOfAtMost(kMaxProgramFileBytes);
  return bytes;
}

fs::path freshFolder() {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path folder = base / ("trevalin-bench-import-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void BM_ReadLargestFile(benchmark::State& state) {
  const std::string& bytes = largestFile();
  for (auto _ : state) {
    const double start = threadCpuMs();
    const auto content = readProgramFile(bytes);
    state.counters["cpu_ms"] = threadCpuMs() - start;
    if (!content) state.SkipWithError("the file does not read");
    benchmark::DoNotOptimize(content);
  }
  state.counters["file_kib"] = static_cast<double>(bytes.size()) / 1024;
  state.counters["blocks"] = static_cast<double>(readProgramFile(bytes)->blocks.size());
}

void BM_SaveIntoFullList(benchmark::State& state) {
  const fs::path folder = freshFolder();
  auto store = std::make_shared<plugins::JsonPreferenceStore>(folder / "preferences.json");
  ServicePorts ports;
  ports.preferences = store;
  Services::install(ports);
  const Json blocks = readProgramFile(largestFile())->blocks;
  // Filled with files at the bound until one more would not fit, then one removed: the save
  // below is the largest one the list accepts.
  int filled = 0;
  while (SavedProgramKeeper::save("grande " + std::to_string(filled), blocks).ok) ++filled;
  SavedProgramKeeper::remove("grande 0");
  for (auto _ : state) {
    const double start = threadCpuMs();
    const SavedProgramsResult existing = SavedProgramKeeper::list();
    const SavedProgramsResult saved = SavedProgramKeeper::save("importado", blocks);
    state.counters["cpu_ms"] = threadCpuMs() - start;
    if (!saved.ok) state.SkipWithError(saved.message.c_str());
    SavedProgramKeeper::remove("importado");
    benchmark::DoNotOptimize(existing);
  }
  state.counters["programs"] = filled;
  state.counters["file_kib"] = static_cast<double>(fs::file_size(store->file())) / 1024;
  Services::install({});
  fs::remove_all(folder);
}

void BM_LoadAndPaint(benchmark::State& state) {
  AudioManager audio{AudioPorts{nullptr, nullptr, nullptr}};
  const Json blocks = readProgramFile(largestFile())->blocks;
  for (auto _ : state) {
    ChallengeScreenArgs args;
    args.palette = {bench::def("print({0})", 1, "salida")};
    args.title = "Modo libre";
    ChallengeScreen screen(std::move(args), audio, {std::make_shared<QtRunDriver>(), nullptr}, [] {});
    screen.resize(1280, 800);
    screen.show();
    screen.redrawNow();
    QCoreApplication::processEvents();
    const double start = threadCpuMs();
    if (!screen.state()._loadWorkspaceFromBlocks(blocks)) state.SkipWithError("the blocks do not load");
    screen.redrawNow();
    screen.programView()->grab();
    state.counters["cpu_ms"] = threadCpuMs() - start;
  }
}

BENCHMARK(BM_ReadLargestFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveIntoFullList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace trevalin

// At the window's own scale: the first frame costs what the learner's screen shows.
int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  QApplication application(argc, argv);
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
