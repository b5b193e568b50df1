// A scratch folder for the benchmarks that write files: in memory (/dev/shm) where there is
// one, so a figure is the code's and not the disk's; one per process, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace trevalin::bench {

// The folder named after `purpose` on the first call; later calls give the same folder.
inline const std::filesystem::path& benchFolder(const char* purpose) {
  namespace fs = std::filesystem;
  static const fs::path folder = [purpose] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("trevalin-bench-" + std::string(purpose) + "-" + std::to_string(::getpid()));
    fs::create_directories(f);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(benchFolder(""), ec);
    });
    return f;
  }();
  return folder;
}

}  // namespace trevalin::bench
