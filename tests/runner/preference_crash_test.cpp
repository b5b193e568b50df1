// Crash safety of the learner's progress: a second process writes preference values in a
// loop and is killed (SIGKILL) at random moments of its work, many times. After every kill the file
// must be whole, and every key must hold a value that some round really wrote, no older than
// what the file held after the previous kill. While the writer runs, the file is read again
// and again, and no read may ever see a partial file. Then a table of broken preference files
// from the outside: each is set aside byte for byte and the game starts from defaults.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "runner/plugins/json_preference_store.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using trevalin::plugins::JsonPreferenceStore;

namespace {

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "trevalin-prefs-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

using Clock = std::chrono::steady_clock;

// The writer process. It prints "ready" once its store is open, then '+' as it begins to
// write a value and '.' once the value is written, so the test places its kills by the
// writer's own progress, never by a guess of how long a write takes: a loaded machine slows
// the writer down, but cannot make the kills miss the writes. Every wait has a deadline far
// beyond any writer that makes progress at all.
class Writer {
 public:
  static constexpr std::chrono::seconds kDeadline{60};

  explicit Writer(const fs::path& file) {
    const std::string probe = trevalin::testing::binaryDir() + "/tests/prefs_crash_probe";
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl(probe.c_str(), probe.c_str(), file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    const auto deadline = Clock::now() + kDeadline;
    while (!ready_ && Clock::now() < deadline && read(deadline - Clock::now())) {
    }
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    if (pid_ > 0 && !reaped_) kill();
    if (out_ >= 0) ::close(out_);
  }

  bool started() const { return pid_ > 0 && ready_; }
  // Values whose write began, and values written, since "ready".
  int begun() const { return begun_; }
  int written() const { return written_; }
  // Takes in what the writer printed, waiting at most `wait` for something; false at the end
  // of its output.
  bool read(Clock::duration wait) {
    const int ms = static_cast<int>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
    pollfd ready{out_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, ms);
    if (polled < 0) return errno == EINTR;
    if (polled == 0) return true;
    char chunk[4096];
    const ssize_t got = ::read(out_, chunk, sizeof chunk);
    if (got < 0) return errno == EINTR;
    if (got == 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      if (!ready_) {
        line_ += chunk[i];
        if (chunk[i] == '\n') ready_ = line_ == "ready\n";
      } else {
        begun_ += chunk[i] == '+';
        written_ += chunk[i] == '.';
      }
    }
    return true;
  }
  // Kills it and answers whether it died of the kill (and not of anything else before).
  bool kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string line_;
  bool ready_ = false;
  bool reaped_ = false;
  int begun_ = 0;
  int written_ = 0;
};

// The number m at the end of "s" keys' texts, after checking the whole text is what round m
// wrote: "v<m>:" + 'x' * (m % 200) + ":<m>". -1 for any other text.
std::int64_t roundOfText(const std::string& text) {
  const auto colon = text.find(':');
  if (text.size() < 2 || text[0] != 'v' || colon == std::string::npos) return -1;
  const std::int64_t m = std::stoll(text.substr(1, colon - 1));
  const std::string r = std::to_string(m);
  return text == "v" + r + ":" + std::string(static_cast<std::size_t>(m % 200), 'x') + ":" + r ? m : -1;
}

struct FileState {
  std::int64_t completedRound = 0;
  // Some key already holds a value of the round after: the kill fell inside a round.
  bool midRound = false;
};

// Checks the file the writer left and answers the last completed round it holds.
FileState checkWrittenFile(const fs::path& file) {
  const ordered_json whole = ordered_json::parse(readWhole(file), nullptr, /*allow_exceptions=*/false);
  EXPECT_TRUE(whole.is_object()) << "the file is not whole:\n" << readWhole(file);
  const std::set<std::string> known = {"k0", "k1", "k2", "k3", "k4", "s0", "s1", "s2", "l", "d", "n"};
  for (const auto& item : whole.items()) EXPECT_TRUE(known.count(item.key())) << "unknown key " << item.key();

  JsonPreferenceStore store(file);
  EXPECT_TRUE(store.setAside().empty());
  const std::int64_t n = store.getInt("n").value_or(0);
  bool midRound = false;
  // Round n finished; round n + 1 may have written some of its keys before the kill.
  const auto fromRecentRound = [n, &midRound](std::int64_t m, std::int64_t period, std::int64_t residue) {
    midRound = midRound || m == n + 1;
    return m >= 1 && m <= n + 1 && m % period == residue && m > n - period;
  };
  for (int j = 0; j < 5; ++j) {
    const auto k = store.getInt("k" + std::to_string(j));
    if (n >= 5 || k) {
      EXPECT_TRUE(k && fromRecentRound(*k, 5, j)) << "k" << j << " after round " << n;
    }
  }
  for (int j = 0; j < 3; ++j) {
    const auto s = store.getString("s" + std::to_string(j));
    if (n >= 3 || s) {
      EXPECT_TRUE(s && fromRecentRound(roundOfText(*s), 3, j)) << "s" << j << " after round " << n;
    }
  }
  const auto l = store.getStringList("l");
  if (n >= 1 || l) {
    EXPECT_TRUE(l && !l->empty());
    if (l && !l->empty()) {
      const std::int64_t m = std::stoll(l->front());
      EXPECT_TRUE(m == n || m == n + 1) << "l after round " << n;
      midRound = midRound || m == n + 1;
      EXPECT_EQ(*l, std::vector<std::string>(static_cast<std::size_t>(1 + m % 7), std::to_string(m)));
    }
  }
  const auto d = store.getDouble("d");
  if (n >= 1 || d) {
    EXPECT_TRUE(d && (*d == n + 0.5 || *d == n + 1.5)) << "d after round " << n;
  }
  return {n, midRound};
}

// Reads the file as it is now; no read may ever see a partial file.
::testing::AssertionResult readsWhole(const fs::path& file) {
  if (!fs::exists(file)) return ::testing::AssertionSuccess();
  const std::string seen = readWhole(file);
  if (ordered_json::accept(seen)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a partial file was seen:\n" << seen;
}

// What identifies one state of the store's temporary file: its inode, size and change time.
using TempFileMark = std::tuple<ino_t, off_t, std::int64_t, std::int64_t>;

std::optional<TempFileMark> tempFileMark(const fs::path& file) {
  struct stat info {};
  if (::stat((fs::path(file) += ".tmp").c_str(), &info) != 0) return std::nullopt;
  return TempFileMark{info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

TEST(PreferenceCrash, AWriterKilledAtRandomMomentsLeavesAWholeFileWithValuesItWrote) {
  constexpr int kKills = 150;
  constexpr int kValuesPerRound = 5;
  constexpr std::uint32_t kSeed = 20260203;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 random(kSeed);
  TempFolder folder;
  const fs::path file = folder.path() / "cfg" / "preferences.json";

  std::int64_t previous = 0;
  int readsWhileWriting = 0;
  int killsMidRound = 0;
  int killsMidWrite = 0;
  std::optional<TempFileMark> lastTemp;
  for (int kill = 0; kill < kKills; ++kill) {
    Writer writer(file);
    ASSERT_TRUE(writer.started()) << "the writer did not start within " << Writer::kDeadline.count() << " s (kill "
                                  << kill << ")";
    // The moment of the kill, from the raw output so every library gives the same moments:
    // once 0 ... 3 rounds' values are written and the next value's write has begun, after 0 ... 7
    // more whole reads of the file, so it falls inside that write or just after it.
    const int values = static_cast<int>(random() % (3 * kValuesPerRound));
    int moreReads = static_cast<int>(random() % 8);
    const auto deadline = Clock::now() + Writer::kDeadline;
    while (writer.begun() <= values && Clock::now() < deadline) {
      ASSERT_TRUE(readsWhole(file)) << "kill " << kill;
      ++readsWhileWriting;
      ASSERT_TRUE(writer.read(std::chrono::milliseconds(1))) << "the writer stopped (kill " << kill << ")";
    }
    ASSERT_GT(writer.begun(), values) << "the writer made no progress within " << Writer::kDeadline.count()
                                      << " s (kill " << kill << ")";
    do {
      ASSERT_TRUE(readsWhole(file)) << "kill " << kill;
      ++readsWhileWriting;
    } while (moreReads-- > 0);
    ASSERT_TRUE(writer.kill()) << "the writer died before it was killed (kill " << kill << ")";
    // A temporary file this writer touched and never renamed: the kill cut a write short.
    const std::optional<TempFileMark> temp = tempFileMark(file);
    killsMidWrite += temp && temp != lastTemp;
    lastTemp = temp;
    if (!fs::exists(file)) {
      ASSERT_EQ(previous, 0) << "the file vanished after kill " << kill;
      continue;
    }
    const FileState state = checkWrittenFile(file);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "after kill " << kill;
    EXPECT_GE(state.completedRound, previous) << "a completed round was lost by kill " << kill;
    previous = state.completedRound;
    killsMidRound += state.midRound;
  }
  std::printf("%d kills: %d inside a round, %d inside a write; %lld rounds completed; %d reads while writing\n",
              kKills, killsMidRound, killsMidWrite, static_cast<long long>(previous), readsWhileWriting);
  // The kills must have fallen at many different moments, inside rounds and inside writes,
  // for the checks above to mean something.
  EXPECT_GT(previous, 20);
  EXPECT_GT(killsMidRound, kKills / 10);
  EXPECT_GT(killsMidWrite, kKills / 10);
  EXPECT_GT(readsWhileWriting, kKills);
}

TEST(BadPreferenceFile, AnUnreadableFileIsSetAsideWholeAndTheStoreStartsEmpty) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"blanks only", " \n\t"},
      {"truncated mid-write", R"({"trevalin_gems": 12, "trevalin_xp": 3)"},
      {"invalid UTF-8", "{\"trevalin_name\": \"\xc3\x28\"}"},
      {"not an object", R"(["trevalin_gems", 12])"},
      {"a number beyond any double", R"({"trevalin_gems": 12, "x": 1e999})"},
      // Deep nesting used to overflow the stack when the store copied the object, at every
      // start of the game, so the file was never set aside.
      {"deeper than any file of ours", "{\"trevalin_gems\": 12, \"x\": " + std::string(300000, '[') +
                                           std::string(300000, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path file = folder.path() / "preferences.json";
    std::ofstream(file, std::ios::binary) << c.text;
    JsonPreferenceStore store(file);
    ASSERT_FALSE(store.setAside().empty());
    EXPECT_EQ(readWhole(store.setAside()), c.text);
    EXPECT_FALSE(store.value("trevalin_gems"));
    EXPECT_TRUE(store.setInt("trevalin_gems", 1));
    EXPECT_EQ(JsonPreferenceStore(file).getInt("trevalin_gems"), 1);
    EXPECT_EQ(readWhole(store.setAside()), c.text) << "the set-aside copy stays as it was";
  }
}

TEST(BadPreferenceFile, StrangeValuesReadAbsentOrExactAndTheOtherKeysSurviveAWrite) {
  TempFolder folder;
  const fs::path file = folder.path() / "preferences.json";
  std::ofstream(file) << R"({"beyond_64_bits": 18446744073709551615, "lowest": -9223372036854775808,
    "huge_real": 1.7976931348623157e308, "object": {"a": [1, {"b": []}]}, "mixed_list": ["a", 1],
    "gems": 12, "name": "Ñandú 🐍"})";
  JsonPreferenceStore store(file);
  ASSERT_TRUE(store.setAside().empty());
  // An unsigned number beyond 64 signed bits used to read as -1.
  EXPECT_FALSE(store.value("beyond_64_bits"));
  EXPECT_EQ(store.getInt("lowest"), INT64_MIN);
  EXPECT_EQ(store.getDouble("huge_real"), 1.7976931348623157e308);
  EXPECT_FALSE(store.value("object"));
  EXPECT_FALSE(store.value("mixed_list"));

  EXPECT_TRUE(store.setInt("xp", 5));
  JsonPreferenceStore reopened(file);
  EXPECT_EQ(reopened.getInt("gems"), 12);
  EXPECT_EQ(reopened.getString("name"), "Ñandú 🐍");
  EXPECT_EQ(reopened.getInt("lowest"), INT64_MIN);
  EXPECT_EQ(reopened.getDouble("huge_real"), 1.7976931348623157e308);
  EXPECT_EQ(reopened.getInt("xp"), 5);
}

}  // namespace
