// The content pack as it ships in assets/content/python: it loads, every world has the shape
// the level path and the story screen rely on, and every challenge is solvable with the
// blocks of its own palette: each accepted program builds from that palette with complete
// holes and passes the judge, and each program to repair builds but does not pass yet.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/services/content_loader.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

namespace fs = std::filesystem;

// The source assets folder: the one CTest names, else the one beside the test data.
fs::path assetsFolder() {
  if (const char* dir = std::getenv("TREVALIN_ASSETS_DIR"); dir != nullptr && *dir != '\0') return dir;
  return fs::path(TREVALIN_TEST_DATA_DIR) / ".." / ".." / "assets";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "mundo_1 / m1_hola" for failure messages.
std::string where(const World& world, const Challenge& challenge) {
  return world.worldId + " / " + challenge.id;
}

class ShippedPack : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    const fs::path folder = assetsFolder() / "content" / "python";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      assets->files["assets/content/python/" + entry.path().filename().string()] = readFile(entry.path());
    }
    pack = ContentLoader::loadPack();
  }

  // Every challenge of the pack with its world.
  std::vector<std::pair<const World*, const Challenge*>> allChallenges() const {
    std::vector<std::pair<const World*, const Challenge*>> list;
    for (const World& world : pack.worlds) {
      for (const Challenge& challenge : world.challenges) list.emplace_back(&world, &challenge);
    }
    return list;
  }

  ContentPack pack;
};

TEST_F(ShippedPack, HasEnoughWorldsEachWithItsStoryBossAndTwoSecretLevels) {
  ASSERT_GE(pack.worlds.size(), 6u);
  EXPECT_GE(allChallenges().size(), 60u);
  std::set<std::int64_t> orders;
  for (const World& world : pack.worlds) {
    SCOPED_TRACE(world.worldId);
    EXPECT_TRUE(orders.insert(world.order).second) << "two worlds share order " << world.order;
    EXPECT_FALSE(world.title.empty());
    EXPECT_FALSE(world.description.empty());
    EXPECT_GE(world.challenges.size(), 8u);
    EXPECT_LE(world.challenges.size(), 12u);

    ASSERT_TRUE(world.story.has_value());
    EXPECT_FALSE(world.story->chapterTitle.empty());
    EXPECT_FALSE(world.story->intro.empty());
    EXPECT_FALSE(world.story->elements.empty());
    for (const StoryElement& element : world.story->elements) {
      EXPECT_FALSE(element.emoji.empty() || element.name.empty() || element.conceptText.empty() ||
                   element.explanation.empty())
          << element.name;
      // A previewed block is drawn in its category's colours.
      if (element.blockTemplate) {
        EXPECT_TRUE(element.category.has_value()) << element.name;
      }
    }

    int bosses = 0;
    for (const Challenge& challenge : world.challenges) bosses += challenge.boss.has_value() ? 1 : 0;
    EXPECT_GE(bosses, 1);

    // The master chest promises two hidden levels; each id must name a challenge of this
    // world, or the dialog would silently offer the world's first challenge instead.
    ASSERT_EQ(world.secretChallengeIds.size(), 2u);
    EXPECT_NE(world.secretChallengeIds[0], world.secretChallengeIds[1]);
    for (const std::string& id : world.secretChallengeIds) {
      const bool found = std::any_of(world.challenges.begin(), world.challenges.end(),
                                     [&](const Challenge& c) { return c.id == id; });
      EXPECT_TRUE(found) << id;
    }
  }
}

TEST_F(ShippedPack, IdsAreUniqueAcrossThePack) {
  std::set<std::string> worldIds;
  std::set<std::string> challengeIds;
  for (const World& world : pack.worlds) {
    EXPECT_TRUE(worldIds.insert(world.worldId).second) << world.worldId;
    for (const Challenge& challenge : world.challenges) {
      EXPECT_TRUE(challengeIds.insert(challenge.id).second) << challenge.id;
    }
  }
}

TEST_F(ShippedPack, EveryChallengeHasItsTextsPointsAndAFairBoss) {
  for (const auto& [world, challenge] : allChallenges()) {
    SCOPED_TRACE(where(*world, *challenge));
    EXPECT_FALSE(challenge->title.empty());
    EXPECT_FALSE(challenge->prompt.empty());
    ASSERT_TRUE(challenge->recap.has_value());
    EXPECT_FALSE(challenge->recap->empty());
    EXPECT_GT(challenge->points, 0);
    EXPECT_FALSE(challenge->palette.empty());
    EXPECT_FALSE(challenge->solution.empty());
    if (challenge->boss) {
      EXPECT_FALSE(challenge->boss->name.empty() || challenge->boss->emoji.empty() ||
                   challenge->boss->tagline.empty());
      // At least 20 seconds per line to place, so the countdown can be beaten.
      EXPECT_GE(challenge->boss->timeLimitSeconds,
                20 * static_cast<std::int64_t>(challenge->solution.size()));
    }
  }
}

// A palette block must be placeable and fillable: one slot per hole (a hole without a slot
// cannot be filled), a container exactly when the statement opens a body.
TEST_F(ShippedPack, PaletteBlocksAreStatementsWithOneSlotPerHole) {
  for (const auto& [world, challenge] : allChallenges()) {
    for (const BlockDefPtr& def : challenge->palette) {
      SCOPED_TRACE(where(*world, *challenge) + " / " + def->templateText);
      EXPECT_FALSE(def->isReporter);
      EXPECT_EQ(def->isContainer, def->templateText.ends_with(':'));
      std::size_t holes = 0;
      for (const SlotMatch& match : CodeEngine::findSlots(def->templateText)) {
        ASSERT_TRUE(match.number.has_value());
        holes = std::max(holes, *match.number + 1);
      }
      EXPECT_EQ(def->slots.size(), holes);
    }
  }
}

// What the learner can make from the palette: the workspace refuses to run a program with
// an empty hole, and a fixed-choice hole only takes one of its options.
void expectPlaceable(const BlockList& blocks, const std::string& label) {
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(blocks)) {
    EXPECT_TRUE(block->isComplete()) << label << ": " << block->def->templateText;
    for (std::size_t i = 0; i < block->def->slots.size(); ++i) {
      const SlotDef& slot = block->def->slots[i];
      if (!slot.dropdown) continue;
      const RenderedValue value = block->renderedValue(i);
      const bool offered =
          value && std::find(slot.options.begin(), slot.options.end(), *value) != slot.options.end();
      EXPECT_TRUE(offered) << label << ": hole " << i << " of " << block->def->templateText;
    }
  }
}

TEST_F(ShippedPack, EverySolutionBuildsFromItsOwnPaletteAndPassesTheJudge) {
  for (const auto& [world, challenge] : allChallenges()) {
    SCOPED_TRACE(where(*world, *challenge));
    const std::vector<Solution> solutions = challenge->allSolutions();
    std::set<std::string> texts;
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      const std::string label = s == 0 ? "solución" : "alternativa " + std::to_string(s);
      BlockList program;
      try {
        program = CodeEngine::buildTree(solutions[s], challenge->palette);
      } catch (const std::exception& error) {
        ADD_FAILURE() << label << ": " << error.what();
        continue;
      }
      expectPlaceable(program, label);
      const std::string text = CodeEngine::renderWorkspace(program, pack.indentSize);
      EXPECT_EQ(text.find("___"), std::string::npos) << label << ":\n" << text;
      EXPECT_TRUE(CodeEngine::validate(program, *challenge, pack.indentSize)) << label << ":\n" << text;
      // An alternative that renders like an earlier one is a slip of the author.
      EXPECT_TRUE(texts.insert(text).second) << label << " repeats:\n" << text;
    }
  }
}

TEST_F(ShippedPack, EveryProgramToRepairBuildsButIsNotYetRight) {
  int repairs = 0;
  for (const auto& [world, challenge] : allChallenges()) {
    if (!challenge->buggyStart) continue;
    SCOPED_TRACE(where(*world, *challenge));
    ++repairs;
    BlockList program;
    try {
      program = CodeEngine::buildTree(*challenge->buggyStart, challenge->palette);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    EXPECT_FALSE(program.empty());
    expectPlaceable(program, "buggyStart");
    EXPECT_FALSE(CodeEngine::validate(program, *challenge, pack.indentSize))
        << CodeEngine::renderWorkspace(program, pack.indentSize);
    // Duz's paid hint points at a line of the program, never "ya le parece correcto".
    EXPECT_NE(CodeEngine::diagnose(program, *challenge),
              "Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa.");
  }
  EXPECT_GE(repairs, static_cast<int>(pack.worlds.size()));
}

}  // namespace
}  // namespace trevalin::testing
