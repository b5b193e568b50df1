// The preference file as the host reads it at start: the input is the whole file.
//
// Promises: an unreadable file is moved aside byte for byte and the store starts empty; a
// readable one keeps, for every key, the value it read after another key is written and
// the file is opened again (nothing stored before is lost by a write).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/support/fuzz_support.h"
#include "runner/plugins/json_preference_store.h"

using trevalin::plugins::JsonPreferenceStore;
namespace fs = std::filesystem;

namespace {

// A folder of this process on a memory file system where there is one (writes are cheap).
const fs::path& workFolder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("trevalin-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The keys of the file, when it is a JSON object (read independently of the store).
std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  const auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_object())
    for (const auto& item : parsed.items()) keys.push_back(item.key());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(trevalin::fuzz::asText(data, size));
  fs::remove_all(workFolder());
  fs::create_directories(workFolder());
  const fs::path file = workFolder() / "preferences.json";
  { std::ofstream(file, std::ios::binary) << text; }

  std::vector<std::pair<std::string, std::optional<trevalin::platform::PreferenceValue>>> before;
  {
    JsonPreferenceStore store(file);
    if (!store.setAside().empty()) {
      FUZZ_CHECK(readWhole(store.setAside()) == text);
      FUZZ_CHECK(!fs::exists(file));
    }
    for (const std::string& key : keysOf(text)) before.emplace_back(key, store.value(key));
    FUZZ_CHECK(store.setInt("trevalin_fuzz_written", 7));
  }
  JsonPreferenceStore reopened(file);
  FUZZ_CHECK(reopened.setAside().empty());
  FUZZ_CHECK(reopened.getInt("trevalin_fuzz_written") == 7);
  for (const auto& [key, value] : before) {
    if (key == "trevalin_fuzz_written") continue;
    FUZZ_CHECK(reopened.value(key) == value);
  }
  return 0;
}
