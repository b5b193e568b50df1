// Settings every test process starts with, compiled into each suite. CTest's per-test
// ENVIRONMENT cannot carry them for discovered tests (the list is split at its semicolons on
// the way), so the sanitizers read theirs from these hooks and the rest is set before main.
#include <cstdlib>

#include "test_folders.h"
#include "test_paths.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Allocations that system libraries keep for the life of the process are not our leaks.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" TREVALIN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace {

// Runs before main: the tests find the source tree's assets and draw offscreen, unless the
// caller chose otherwise.
const bool kEnvironmentSet = [] {
  setenv("TREVALIN_ASSETS_DIR", TREVALIN_ASSET_FOLDERS, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

}  // namespace

namespace trevalin::testing {

const std::string& testDataDir() {
  static const std::string dir = TREVALIN_TEST_DATA_DIR;
  return dir;
}

const std::string& sourceRootDir() {
  static const std::string dir = TREVALIN_SOURCE_ROOT_DIR;
  return dir;
}

const std::string& binaryDir() {
  static const std::string dir = TREVALIN_BINARY_DIR;
  return dir;
}

}  // namespace trevalin::testing
