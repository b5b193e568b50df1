// The writer that the preference crash test kills at random moments.
//   prefs_crash_probe FILE
// Goes on from the round stored under "n" (0 when absent) and writes, round after round,
// values whose content tells which round wrote them (see preference_crash_test.cpp):
//   "k<r % 5>" = r, "s<r % 3>" = "v<r>:" + 'x' * (r % 200) + ":<r>", "l" = ["<r>", ...] with
//   1 + r % 7 items, "d" = r + 0.5, and last "n" = r. Prints "ready" once the store is open;
//   never stops by itself.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/plugins/json_preference_store.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  trevalin::plugins::JsonPreferenceStore store(argv[1]);
  std::int64_t round = store.getInt("n").value_or(0);
  std::printf("ready\n");
  std::fflush(stdout);
  while (true) {
    ++round;
    const std::string r = std::to_string(round);
    bool ok = store.setInt("k" + std::to_string(round % 5), round);
    ok = store.setString("s" + std::to_string(round % 3), "v" + r + ":" + std::string(round % 200, 'x') + ":" + r) && ok;
    ok = store.setStringList("l", std::vector<std::string>(static_cast<std::size_t>(1 + round % 7), r)) && ok;
    ok = store.setDouble("d", static_cast<double>(round) + 0.5) && ok;
    ok = store.setInt("n", round) && ok;
    if (!ok) return 1;
  }
}
