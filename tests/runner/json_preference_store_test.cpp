// The preference file: typed values that survive a second process, atomic writes, a corrupt,
// oversized or wrongly typed file that never stops the game from starting, and writes the
// disk refuses, which say why and leave nothing behind.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>

#include "runner/plugins/json_preference_store.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using trevalin::plugins::JsonPreferenceStore;

namespace {

class PreferenceFile : public ::testing::Test {
 protected:
  fs::path file() const { return fs::path(dir_.path().toStdString()) / "cfg" / "preferences.json"; }

  std::string probe(const QStringList& args) {
    QProcess p;
    p.start(QString::fromStdString(trevalin::testing::binaryDir() + "/tests/prefs_probe"), QStringList{QString::fromStdString(file().string())} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().trimmed().toStdString();
  }

  void writeRaw(const std::string& text) {
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << text;
  }

  QTemporaryDir dir_;
};

TEST_F(PreferenceFile, EveryTypeWrittenHereReadsBackInASecondProcess) {
  {
    JsonPreferenceStore store(file());
    ASSERT_TRUE(store.setBool("trevalin_flag", true));
    ASSERT_TRUE(store.setInt("trevalin_xp", 1234567890123));
    ASSERT_TRUE(store.setDouble("trevalin_volume", 2.0));
    ASSERT_TRUE(store.setString("trevalin_name", "Ñandú ¿sí? 🐍"));
    ASSERT_TRUE(store.setStringList("trevalin_ids", {"a", "", "ç"}));
  }
  EXPECT_EQ(probe({"get", "trevalin_flag"}), "bool true");
  EXPECT_EQ(probe({"get", "trevalin_xp"}), "int 1234567890123");
  EXPECT_EQ(probe({"get", "trevalin_volume"}), "double 2");  // still a real, not an integer
  EXPECT_EQ(probe({"get", "trevalin_name"}), "string Ñandú ¿sí? 🐍");
  EXPECT_EQ(probe({"get", "trevalin_ids"}), "list [a] [] [ç]");
  EXPECT_EQ(probe({"get", "trevalin_never"}), "absent");
}

TEST_F(PreferenceFile, EveryTypeWrittenByASecondProcessReadsBackHere) {
  probe({"set", "b", "bool", "false"});
  probe({"set", "i", "int", "-42"});
  probe({"set", "d", "double", "0.1"});
  probe({"set", "s", "string", "hola"});
  probe({"set", "l", "list", "x,y"});
  JsonPreferenceStore store(file());
  EXPECT_EQ(store.getBool("b"), false);
  EXPECT_EQ(store.getInt("i"), -42);
  EXPECT_EQ(store.getDouble("d"), 0.1);
  EXPECT_EQ(store.getString("s"), "hola");
  EXPECT_EQ(store.getStringList("l"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(PreferenceFile, AbsentUntilWrittenAndAbsentAgainAfterRemoval) {
  JsonPreferenceStore store(file());
  EXPECT_FALSE(store.getInt("k"));
  store.setInt("k", 0);
  EXPECT_EQ(store.getInt("k"), 0);  // zero is a value, not absence
  store.remove("k");
  EXPECT_FALSE(store.getInt("k"));
  EXPECT_FALSE(JsonPreferenceStore(file()).getInt("k"));
}

TEST_F(PreferenceFile, AWriteInterruptedBeforeTheRenameLeavesThePreviousFileWhole) {
  JsonPreferenceStore store(file());
  store.setInt("trevalin_gems", 10);
  store.beforeRename = [] { return false; };  // the process dies here
  EXPECT_FALSE(store.setInt("trevalin_gems", 99));
  EXPECT_EQ(JsonPreferenceStore(file()).getInt("trevalin_gems"), 10);
}

TEST_F(PreferenceFile, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  writeRaw("{\"trevalin_xp\": 5,");  // cut short mid-write by an older program
  JsonPreferenceStore store(file());
  EXPECT_FALSE(store.getInt("trevalin_xp"));
  ASSERT_FALSE(store.setAside().empty());
  std::ifstream kept(store.setAside());
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "{\"trevalin_xp\": 5,");  // kept for inspection, byte for byte
  EXPECT_TRUE(store.setInt("trevalin_xp", 1));
  EXPECT_EQ(JsonPreferenceStore(file()).getInt("trevalin_xp"), 1);
}

TEST_F(PreferenceFile, AFileThatIsNotAnObjectIsSetAsideToo) {
  writeRaw("[1, 2, 3]");
  JsonPreferenceStore store(file());
  EXPECT_FALSE(store.setAside().empty());
  EXPECT_FALSE(store.value("0"));
}

TEST_F(PreferenceFile, AValueOfTheWrongTypeReadsAsAbsent) {
  writeRaw(R"({"int_as_text": "5", "list_of_numbers": [1, 2], "object": {"a": 1}, "real": 1.5, "flag": 1})");
  JsonPreferenceStore store(file());
  EXPECT_TRUE(store.setAside().empty());
  EXPECT_FALSE(store.getInt("int_as_text"));
  EXPECT_EQ(store.getString("int_as_text"), "5");
  EXPECT_FALSE(store.getStringList("list_of_numbers"));
  EXPECT_FALSE(store.value("object"));
  EXPECT_FALSE(store.getInt("real"));
  EXPECT_FALSE(store.getBool("flag"));
}

}  // namespace

// ---- when the disk says no -----------------------------------------------------------------

namespace {

using trevalin::platform::PreferenceSetAside;
using trevalin::platform::PreferenceWriteFault;

bool canCreateIn(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  const bool created = static_cast<bool>(std::ofstream(probe));
  std::error_code ec;
  fs::remove(probe, ec);
  return created;
}

// A write that puts half of what it is given on the disk, then finds it full (as ::write does),
// every time the store writes; each call makes a fresh one, so no case or repeat of the test
// starts where another left off.
std::function<ssize_t(int, const char*, std::size_t)> halfThenDiskFull() {
  return [wroteHalf = false](int fd, const char* data, std::size_t size) mutable -> ssize_t {
    wroteHalf = !wroteHalf;
    if (!wroteHalf) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, std::max<std::size_t>(size / 2, 1));
  };
}

}  // namespace

TEST_F(PreferenceFile, AFailedWriteSaysWhyKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  const struct {
    const char* what;
    PreferenceWriteFault fault;
    // Breaks writing into the store's folder; answers how (a real refusal or an injected one).
    std::function<std::string(JsonPreferenceStore&, const fs::path& folder)> breakIt;
    std::function<void(JsonPreferenceStore&, const fs::path& folder)> mend;
  } cases[] = {
      {"read-only folder", PreferenceWriteFault::noPermission,
       [](JsonPreferenceStore& store, const fs::path& folder) -> std::string {
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         if (!canCreateIn(folder)) return "chmod";
         // As root, permissions do not stop a write: the kernel's refusal is injected instead.
         store.writeBytes = [](int, const char*, std::size_t) -> ssize_t {
           errno = EACCES;
           return -1;
         };
         return "injected EACCES (running as root)";
       },
       [](JsonPreferenceStore& store, const fs::path& folder) {
         fs::permissions(folder, fs::perms::owner_all);
         store.writeBytes = nullptr;
       }},
      {"disk full part way through", PreferenceWriteFault::noSpace,
       [](JsonPreferenceStore& store, const fs::path&) -> std::string {
         store.writeBytes = halfThenDiskFull();
         return "injected ENOSPC after half";
       },
       [](JsonPreferenceStore& store, const fs::path&) { store.writeBytes = nullptr; }},
      {"the folder is a file now", PreferenceWriteFault::noFolder,
       [](JsonPreferenceStore&, const fs::path& folder) -> std::string {
         fs::remove_all(folder);
         std::ofstream(folder) << "no soy una carpeta";
         return "a file in the folder's place";
       },
       [](JsonPreferenceStore&, const fs::path& folder) { fs::remove(folder); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = file().parent_path();
    fs::remove_all(folder);
    JsonPreferenceStore store(file());
    ASSERT_TRUE(store.setInt("trevalin_gems", 10));
    const std::string how = c.breakIt(store, folder);
    SCOPED_TRACE(how);
    std::printf("%s: %s\n", c.what, how.c_str());

    EXPECT_FALSE(store.setInt("trevalin_gems", 99));
    EXPECT_EQ(store.health().lastWrite, c.fault);
    EXPECT_EQ(store.health().folder, folder.string());
    EXPECT_EQ(store.getInt("trevalin_gems"), 99) << "the game goes on with the value in memory";
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".tmp")) << "the temporary file stays behind";
    EXPECT_FALSE(store.setBool("trevalin_seen_story_intro", true));
    EXPECT_EQ(store.health().lastWrite, c.fault);

    c.mend(store, folder);
    if (fs::exists(file())) {
      EXPECT_EQ(JsonPreferenceStore(file()).getInt("trevalin_gems"), 10) << "the previous file is whole";
    }
    EXPECT_TRUE(store.setInt("trevalin_xp", 1));
    EXPECT_EQ(store.health().lastWrite, PreferenceWriteFault::none);
    JsonPreferenceStore reopened(file());
    EXPECT_EQ(reopened.getInt("trevalin_gems"), 99) << "the next good write keeps what failed before";
    EXPECT_EQ(reopened.getBool("trevalin_seen_story_intro"), true);
  }
}

// The regular files in `folder` named like the store's temporary files.
std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("preferences.json.tmp") && entry.is_regular_file()) found.push_back(name);
  }
  return found;
}

// Opens the store at `file` on a thread of its own; nullptr when opening has not answered
// within a few seconds (then the FIFO at `file`, if one, is opened for writing and closed, so
// the stuck open ends and the test can go on to report it).
std::unique_ptr<JsonPreferenceStore> openWithin(const fs::path& file) {
  auto opening = std::async(std::launch::async, [file] { return std::make_unique<JsonPreferenceStore>(file); });
  if (opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return opening.get();
  const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  opening.wait();
  return nullptr;
}

TEST_F(PreferenceFile, WhatStandsInTheStoresPlacesNeverStopsTheGameAndIsKept) {
  const struct {
    const char* what;
    // Puts the obstacle beside (or in place of) a file that holds 10 gems.
    std::function<void(const fs::path& file)> put;
    PreferenceSetAside setAside;
    std::optional<std::int64_t> gemsRead;
    // What must still exist afterwards (under the set-aside name when `setAside` says so).
    fs::file_type kept;
  } cases[] = {
      {"a FIFO under the file's name",
       [](const fs::path& file) {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       PreferenceSetAside::notAFile, std::nullopt, fs::file_type::fifo},
      {"a folder under the file's name",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directories(file);
         std::ofstream(file / "mis_notas.txt") << "no me borres";
       },
       PreferenceSetAside::notAFile, std::nullopt, fs::file_type::directory},
      {"a folder under the temporary file's name",
       [](const fs::path& file) { fs::create_directories(fs::path(file) += ".tmp"); },
       PreferenceSetAside::none, 10, fs::file_type::directory},
      {"a temporary file left by a kill mid-write",
       [](const fs::path& file) { std::ofstream(fs::path(file) += ".tmp") << "{\n  \"trevalin_gems\": 1"; },
       PreferenceSetAside::none, 10, fs::file_type::not_found},
      {"a FIFO under the temporary file's name",
       [](const fs::path& file) { ASSERT_EQ(::mkfifo((fs::path(file) += ".tmp").c_str(), 0600), 0); },
       PreferenceSetAside::none, 10, fs::file_type::fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = file().parent_path();
    fs::remove_all(folder);
    ASSERT_TRUE(JsonPreferenceStore(file()).setInt("trevalin_gems", 10));
    c.put(file());

    const std::unique_ptr<JsonPreferenceStore> store = openWithin(file());
    if (!store) {
      ADD_FAILURE() << "opening the store hangs";
      continue;
    }
    EXPECT_EQ(store->health().setAside, c.setAside);
    EXPECT_EQ(store->getInt("trevalin_gems"), c.gemsRead);
    if (c.setAside != PreferenceSetAside::none) {
      EXPECT_EQ(fs::symlink_status(store->setAside()).type(), c.kept) << "what stood there is kept aside";
      EXPECT_EQ(store->health().setAsidePath, store->setAside().string()) << "the notice names where it went";
    } else {
      EXPECT_EQ(fs::symlink_status(fs::path(file()) += ".tmp").type(), c.kept);
    }
    if (c.kept == fs::file_type::directory && c.setAside != PreferenceSetAside::none) {
      EXPECT_TRUE(fs::exists(store->setAside() / "mis_notas.txt"));
    }
    EXPECT_TRUE(temporaryFilesIn(folder).empty()) << temporaryFilesIn(folder).front();

    EXPECT_TRUE(store->setInt("trevalin_gems", 99)) << "saving works from now on";
    EXPECT_EQ(store->health().lastWrite, PreferenceWriteFault::none);
    EXPECT_TRUE(temporaryFilesIn(folder).empty());
    EXPECT_EQ(JsonPreferenceStore(file()).getInt("trevalin_gems"), 99);
    fs::remove_all(folder);
  }
}

// Where the file goes when the environment names no folder: the account's home, never a
// folder that every user of the machine shares.
TEST(PreferenceFolder, FollowsTheEnvironmentThenTheAccountsHome) {
  const char* names[] = {"TREVALIN_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  }
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user && user->pw_dir);
  const std::string account = user->pw_dir;
  const struct {
    const char* configDir;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/juego", "/xdg", "/casa", "/juego/preferences.json"},
      {"", "/xdg", "/casa", "/xdg/trevalin/preferences.json"},
      {nullptr, nullptr, "/casa", "/casa/.config/trevalin/preferences.json"},
      {nullptr, "", "", account + "/.config/trevalin/preferences.json"},
      {nullptr, nullptr, nullptr, account + "/.config/trevalin/preferences.json"},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.configDir, c.xdg, c.home};
    for (std::size_t i = 0; i < 3; ++i) {
      if (values[i]) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    EXPECT_EQ(JsonPreferenceStore::defaultPath().string(), c.expected) << c.expected;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST_F(PreferenceFile, AFileSetAsideAtOpeningIsReportedWithWhereItWasKept) {
  writeRaw("{\"trevalin_xp\": 5,");
  JsonPreferenceStore store(file());
  EXPECT_EQ(store.health().setAside, PreferenceSetAside::unreadable);
  EXPECT_EQ(store.health().setAsidePath, store.setAside().string());
  EXPECT_TRUE(fs::exists(store.setAside()));

  JsonPreferenceStore clean(file());
  EXPECT_EQ(clean.health().setAside, PreferenceSetAside::none);
  EXPECT_EQ(clean.health().setAsidePath, "");
}

TEST_F(PreferenceFile, AFileLargerThanTheLimitIsSetAsideUnread) {
  // A sparse file: 16 MiB and one byte of which only the first bytes are written.
  writeRaw(R"({"trevalin_gems": 12, "x": ")");
  fs::resize_file(file(), JsonPreferenceStore::kMaxFileBytes + 1);
  JsonPreferenceStore store(file());
  EXPECT_EQ(store.health().setAside, PreferenceSetAside::tooLarge);
  ASSERT_FALSE(store.setAside().empty());
  EXPECT_EQ(fs::file_size(store.setAside()), JsonPreferenceStore::kMaxFileBytes + 1);
  EXPECT_FALSE(store.getInt("trevalin_gems"));
  EXPECT_TRUE(store.setInt("trevalin_gems", 1));
  EXPECT_EQ(JsonPreferenceStore(file()).getInt("trevalin_gems"), 1);

  // At the limit exactly, a file is still read.
  std::string text = R"({"trevalin_gems": 12, "x": ")";
  text += std::string(JsonPreferenceStore::kMaxFileBytes - text.size() - 2, 'a') + "\"}";
  writeRaw(text);
  ASSERT_EQ(fs::file_size(file()), JsonPreferenceStore::kMaxFileBytes);
  JsonPreferenceStore atLimit(file());
  EXPECT_EQ(atLimit.health().setAside, PreferenceSetAside::none);
  EXPECT_EQ(atLimit.getInt("trevalin_gems"), 12);
}

TEST_F(PreferenceFile, KeysKeepTheirOrderAndValuesThroughRepeatsRemovalsAndWrites) {
  // A repeated key takes its last value in its first place, as before.
  writeRaw(R"({"a": 1, "b": 2, "c": 3, "a": 4, "d": {"x": 1, "x": 2}})");
  JsonPreferenceStore store(file());
  ASSERT_TRUE(store.setAside().empty());
  EXPECT_EQ(store.getInt("a"), 4);
  ASSERT_TRUE(store.remove("b"));
  ASSERT_TRUE(store.setInt("e", 5));
  ASSERT_TRUE(store.setInt("c", 30));
  EXPECT_EQ(store.getInt("c"), 30);
  EXPECT_FALSE(store.value("b"));
  std::ifstream in(file());
  const auto written = nlohmann::ordered_json::parse(in);
  EXPECT_EQ(written.dump(), R"({"a":4,"c":30,"d":{"x":2},"e":5})");
}

// The store never writes a file it would set aside at the next start: a change that would take
// the file past the limit is refused, not kept in memory (or every later write would fail too),
// and the previous file stays whole.
TEST_F(PreferenceFile, AChangeThatWouldMakeTheFileTooLargeToReadIsRefusedAndNotKept) {
  JsonPreferenceStore store(file());
  ASSERT_TRUE(store.setInt("trevalin_gems", 10));
  ASSERT_TRUE(store.setString("trevalin_saved_programs", "[]"));
  const std::string huge(JsonPreferenceStore::kMaxFileBytes, 'a');
  for (const char* key : {"trevalin_saved_programs", "a_new_key"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store.setString(key, huge));
    EXPECT_EQ(store.health().lastWrite, PreferenceWriteFault::tooLarge);
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".tmp"));
  }
  EXPECT_EQ(store.getString("trevalin_saved_programs"), "[]") << "the value before stays";
  EXPECT_FALSE(store.value("a_new_key"));
  EXPECT_LT(fs::file_size(file()), 1024u);

  EXPECT_TRUE(store.setInt("trevalin_gems", 11)) << "the next write is not held back";
  EXPECT_EQ(store.health().lastWrite, PreferenceWriteFault::none);
  JsonPreferenceStore reopened(file());
  EXPECT_EQ(reopened.health().setAside, PreferenceSetAside::none);
  EXPECT_EQ(reopened.getInt("trevalin_gems"), 11);
  EXPECT_EQ(reopened.getString("trevalin_saved_programs"), "[]");
  EXPECT_FALSE(reopened.value("a_new_key"));
}
