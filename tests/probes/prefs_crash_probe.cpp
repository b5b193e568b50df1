// The writer that the preference crash test kills at random moments.
//   prefs_crash_probe FILE
// Goes on from the round stored under "n" (0 when absent) and writes, round after round,
// values whose content tells which round wrote them (see preference_crash_test.cpp):
//   "k<r % 5>" = r, "s<r % 3>" = "v<r>:" + 'x' * (r % 200) + ":<r>", "l" = ["<r>", ...] with
//   1 + r % 7 items, "d" = r + 0.5, and last "n" = r. Prints "ready" once the store is open,
//   then '+' as it begins to write a value and '.' once the value is written, unbuffered, so
//   the test can place its kills by the writer's progress; never stops by itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/plugins/json_preference_store.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  trevalin::plugins::JsonPreferenceStore store(argv[1]);
  std::int64_t round = store.getInt("n").value_or(0);
  std::printf("ready\n");
  std::fflush(stdout);
  // The store, once '+' is out: the call on it is the write that begins.
  const auto begin = [&store]() -> trevalin::plugins::JsonPreferenceStore& {
    (void)!::write(STDOUT_FILENO, "+", 1);
    return store;
  };
  const auto written = [](bool ok) {
    if (!ok) std::_Exit(1);
    (void)!::write(STDOUT_FILENO, ".", 1);
  };
  while (true) {
    ++round;
    const std::string r = std::to_string(round);
    written(begin().setInt("k" + std::to_string(round % 5), round));
    written(begin().setString("s" + std::to_string(round % 3), "v" + r + ":" + std::string(round % 200, 'x') + ":" + r));
    written(begin().setStringList("l", std::vector<std::string>(static_cast<std::size_t>(1 + round % 7), r)));
    written(begin().setDouble("d", static_cast<double>(round) + 0.5));
    written(begin().setInt("n", round));
  }
}
