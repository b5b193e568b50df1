// The preference file: opening a file of many keys (a hand-made or runaway file must not
// keep the window from showing), and one write into such a store (every write saves the
// whole file, so a write costs what the file holds, once).
//
//   build/release/bench/bench_preference_store
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_folder.h"
#include "runner/plugins/json_preference_store.h"

namespace fs = std::filesystem;
using trevalin::plugins::JsonPreferenceStore;

namespace {

const fs::path& benchFolder() { return trevalin::bench::benchFolder("prefs"); }

// A preference file of `keys` keys as the store writes them, the values cycling through the
// kinds the stores keep (a count, a flag, a list of ids, a text).
fs::path fileOfKeys(std::int64_t keys) {
  const fs::path file = benchFolder() / ("keys-" + std::to_string(keys) + ".json");
  if (fs::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  out << "{";
  for (std::int64_t i = 0; i < keys; ++i) {
    out << (i ? ",\n" : "\n") << "  \"trevalin_key_" << i << "\": ";
    switch (i % 4) {
      case 0: out << i; break;
      case 1: out << "true"; break;
      case 2: out << "[\n    \"chest_" << i << "\",\n    \"mundo_" << i << "\"\n  ]"; break;
      default: out << "\"2026-02-03\""; break;
    }
  }
  out << "\n}\n";
  return file;
}

void BM_OpenAFileOfKeys(benchmark::State& state) {
  const fs::path file = fileOfKeys(state.range(0));
  for (auto _ : state) {
    JsonPreferenceStore store(file);
    benchmark::DoNotOptimize(store.getInt("trevalin_key_0"));
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_OpenAFileOfKeys)->Arg(20)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_OneWriteIntoAStoreOfKeys(benchmark::State& state) {
  const fs::path source = fileOfKeys(state.range(0));
  const fs::path file = benchFolder() / "written.json";
  fs::copy_file(source, file, fs::copy_options::overwrite_existing);
  JsonPreferenceStore store(file);
  std::int64_t gems = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.setInt("trevalin_gems", ++gems));
}
BENCHMARK(BM_OneWriteIntoAStoreOfKeys)->Arg(20)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A file as large as the store reads back (one long text, as a huge list of saved programs
// would be), in the folder given by TREVALIN_BENCH_DIR when set (a real disk: writes end with
// fsync), else in memory.
fs::path fileAtTheReadLimit() {
  const char* dir = std::getenv("TREVALIN_BENCH_DIR");
  const fs::path file = (dir && *dir ? fs::path(dir) : benchFolder()) / "full.json";
  std::ofstream out(file, std::ios::binary);
  out << "{\n  \"trevalin_saved_programs\": \""
      << std::string(JsonPreferenceStore::kMaxFileBytes - 128, 'a') << "\"\n}\n";
  return file;
}

void BM_OpenAFileAtTheReadLimit(benchmark::State& state) {
  const fs::path file = fileAtTheReadLimit();
  for (auto _ : state) {
    JsonPreferenceStore store(file);
    if (!store.getString("trevalin_saved_programs")) state.SkipWithError("the full file was not read");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_OpenAFileAtTheReadLimit)->Unit(benchmark::kMillisecond);

void BM_OneWriteIntoAFileAtTheReadLimit(benchmark::State& state) {
  const fs::path file = fileAtTheReadLimit();
  JsonPreferenceStore store(file);
  if (!store.getString("trevalin_saved_programs")) state.SkipWithError("the full file was not read");
  std::int64_t gems = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.setInt("trevalin_gems", ++gems));
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_OneWriteIntoAFileAtTheReadLimit)->Unit(benchmark::kMillisecond);

}  // namespace
