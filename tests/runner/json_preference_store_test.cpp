// The preference file: typed values that survive a second process, atomic writes, and a
// corrupt or wrongly typed file that never stops the game from starting.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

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
