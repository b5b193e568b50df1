/*
 * Tests that content records (blocks, challenges, worlds) are read from JSON with defaults for
 * absent or null keys, written back in a fixed key order, and compared by content. Each read
 * failure raises JsonReadError, whose message joins the failing key's path through the nesting
 * with a reason in Spanish. The JSON text parser is tested on its own: its depth limit, the order
 * of keys and repeated keys, and the reason it gives for text that is not JSON. A last test covers
 * the bounds check on indent sizes.
 */
#include "app/models/models.h"

#include <gtest/gtest.h>

#include <string>

namespace trevalin {
namespace {

// Used by the record tests; parseJsonText, with its depth limit and reasons, is tested separately
// below.
Json parse(const std::string& text) { return Json::parse(text); }

// With only a template, category falls back to "general", slots is empty and both flags are false.
TEST(BlockDefJson, OnlyATemplateGivesTheDefaults) {
  const BlockDef def = BlockDef::fromJson(parse(R"j({"template": "tick()"})j"));
  EXPECT_EQ(def.templateText, "tick()");
  EXPECT_EQ(def.category, "general");
  EXPECT_TRUE(def.slots.empty());
  EXPECT_FALSE(def.isContainer);
  EXPECT_FALSE(def.isReporter);
}

TEST(BlockDefJson, WritesTheKeysInOrderAndReadsBackAnEqualRecord) {
  // Keys deliberately out of order, an unknown key, a null that means "default".
  const BlockDef def = BlockDef::fromJson(parse(R"j({
      "isReporter": false, "slots": [{"dropdown": true, "options": ["forward", "backward"]},
                                     {"options": null}],
      "category": "tortuga", "extra": 1, "template": "{0}.{1}({2})", "isContainer": null})j"));
  // Whatever the input order, toJson writes template, category, slots, isContainer, isReporter. It
  // drops the unknown "extra" key and turns the null options into [] and the null isContainer into
  // false. Inside each slot it puts options before dropdown, and a slot without a dropdown key
  // gets false.
  EXPECT_EQ(def.toJson().dump(),
            R"j({"template":"{0}.{1}({2})","category":"tortuga","slots":[)j"
            R"j({"options":["forward","backward"],"dropdown":true},)j"
            R"j({"options":[],"dropdown":false}],"isContainer":false,"isReporter":false})j");
  // Reading the written JSON back gives a record equal to the first one, so the writer and the
  // reader agree.
  EXPECT_EQ(BlockDef::fromJson(def.toJson()), def);
}

TEST(BlockDefJson, PaletteKeyJoinsCategoryReporterFlagAndTemplateWithSingleBlanks) {
  // The braced fields run template, category, slots, isContainer, isReporter, so the fifth value
  // is the reporter flag that appears second in the key.
  BlockDef operatorBlock{"{0} {1} {2}", "operador", {}, false, true};
  BlockDef tick{"tick()", "variables", {}, false, false};
  EXPECT_EQ(operatorBlock.paletteKey(), "operador true {0} {1} {2}");
  EXPECT_EQ(tick.paletteKey(), "variables false tick()");
  // Same template and category, differing only in isReporter: the key must still tell the two
  // blocks apart.
  BlockDef tickReporter = tick;
  tickReporter.isReporter = true;
  EXPECT_NE(tickReporter.paletteKey(), tick.paletteKey());
}

TEST(ChallengeJson, AbsentKeysTakeTheirDefaults) {
  const Challenge challenge = Challenge::fromJson(parse(R"j({
      "id": "c1", "title": "Hola", "prompt": "Escribe hola",
      "solution": [{"template": "print({0})"}],
      "boss": {"name": "Glitch", "emoji": "👾", "tagline": "¡Te borraré!"},
      "recap": null})j"));
  // The default points value is 10 and the default boss time limit is 120. A null recap counts as
  // absent, and buggyStart is absent when its key is missing.
  EXPECT_EQ(challenge.points, 10);
  EXPECT_TRUE(challenge.palette.empty());
  ASSERT_EQ(challenge.solution.size(), 1u);
  EXPECT_EQ(challenge.solution[0].indent, 0);
  EXPECT_TRUE(challenge.solution[0].answers.empty());
  ASSERT_TRUE(challenge.boss.has_value());
  EXPECT_EQ(challenge.boss->timeLimitSeconds, 120);
  EXPECT_FALSE(challenge.recap.has_value());
  EXPECT_FALSE(challenge.buggyStart.has_value());
  // Without altSolutions the list holds only the main solution.
  const std::vector<Solution> all = challenge.allSolutions();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], challenge.solution);
}

TEST(ChallengeJson, AllSolutionsPutsTheMainSolutionFirstThenTheAlternativesInOrder) {
  const Challenge challenge = Challenge::fromJson(parse(R"j({
      "id": "c", "title": "t", "prompt": "p",
      "altSolutions": [[{"template": "b"}], [{"template": "c", "indent": 0}]],
      "buggyStart": []})j"));
  const std::vector<Solution> all = challenge.allSolutions();
  ASSERT_EQ(all.size(), 3u);
  // Without a solution key the main solution is empty, but it still comes first, ahead of the two
  // alternatives.
  EXPECT_TRUE(all[0].empty());
  EXPECT_EQ(all[1][0].templateText, "b");
  EXPECT_EQ(all[2][0].templateText, "c");
  // An empty faulty start is present and places nothing.
  ASSERT_TRUE(challenge.buggyStart.has_value());
  EXPECT_TRUE(challenge.buggyStart->empty());
}

TEST(ChallengeJson, PalettesCompareByContentNotByPointer) {
  const std::string text = R"j({"id": "c", "title": "t", "prompt": "p",
                               "palette": [{"template": "print({0})", "slots": [{}]}]})j";
  const Challenge a = Challenge::fromJson(parse(text));
  const Challenge b = Challenge::fromJson(parse(text));
  // Each read builds its own BlockDef, so the pointers differ, yet Challenge equality compares the
  // blocks they point to.
  EXPECT_NE(a.palette[0], b.palette[0]);
  EXPECT_EQ(a, b);
  Challenge c = b;
  // The replacement differs only in category ("salida" against the default "general"), and that
  // alone makes the challenges unequal.
  c.palette[0] = std::make_shared<const BlockDef>(BlockDef{"print({0})", "salida", {{}}, false, false});
  EXPECT_FALSE(a == c);
}

TEST(WorldJson, StoryAbsentOrNullIsNoneAndNestedRecordsAreRead) {
  const World plain = World::fromJson(parse(R"j({"worldId": "w1", "title": "Inicio"})j"));
  // Absent description and order read as "" and 0; a null story, like an absent one, gives no
  // story.
  EXPECT_EQ(plain.description, "");
  EXPECT_EQ(plain.order, 0);
  EXPECT_FALSE(plain.story.has_value());
  EXPECT_TRUE(plain.secretChallengeIds.empty());
  EXPECT_FALSE(World::fromJson(parse(R"j({"worldId": "w", "title": "t", "story": null})j"))
                   .story.has_value());

  const World full = World::fromJson(parse(R"j({
      "worldId": "w2", "title": "Bucles", "order": 3, "secretChallengeIds": ["s1"],
      "challenges": [{"id": "a", "title": "A", "prompt": "P", "points": 20}],
      "story": {"chapterTitle": "Cap. 2", "intro": "Había una vez",
                "elements": [{"emoji": "🔁", "name": "for", "concept": "repetir",
                              "explanation": "Repite un bloque", "blockTemplate": "for {0} in range({1}):"}]}})j"));
  EXPECT_EQ(full.order, 3);
  EXPECT_EQ(full.secretChallengeIds, std::vector<std::string>{"s1"});
  ASSERT_EQ(full.challenges.size(), 1u);
  EXPECT_EQ(full.challenges[0].points, 20);
  ASSERT_TRUE(full.story.has_value());
  ASSERT_EQ(full.story->elements.size(), 1u);
  EXPECT_EQ(full.story->elements[0].conceptText, "repetir");
  EXPECT_EQ(full.story->elements[0].blockTemplate, "for {0} in range({1}):");
  // An element without a category key leaves the optional empty.
  EXPECT_FALSE(full.story->elements[0].category.has_value());
}

// Every failure names the key that failed, through the nesting.
TEST(ContentJson, AReadErrorNamesTheKeyThatFailed) {
  // Cases cover a float where an integer is due, a missing required key, a wrong type inside
  // nested lists, indents just outside 0..100 on both sides, an unsigned value too large for an
  // integer, and a missing key inside the boss object.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"j({"id": "c", "title": "t", "prompt": "p", "points": 10.0})j",
       "points: se esperaba un número entero (como 2, no 2.0)"},
      {R"j({"title": "t", "prompt": "p"})j", "id: falta este dato obligatorio"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "solution": [{"template": "x", "answers": [5]}]})j",
       "solution[0].answers[0]: se esperaba un texto"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "palette": ["print"]})j",
       "palette[0]: se esperaba un objeto (bloque)"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "altSolutions": [{"template": "x"}]})j",
       "altSolutions[0]: se esperaba una lista de líneas"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "altSolutions": [[{"template": "x", "indent": -1}]]})j",
       "altSolutions[0][0].indent: la sangría debe estar entre 0 y 100"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "solution": [{"template": "x", "indent": 101}]})j",
       "solution[0].indent: la sangría debe estar entre 0 y 100"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "points": 18446744073709551615})j",
       "points: el número entero es demasiado grande"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "boss": {"name": "n", "emoji": "e"}})j",
       "boss.tagline: falta este dato obligatorio"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "palette": [{"template": "x", "isReporter": "yes"}]})j",
       "palette[0].isReporter: se esperaba true o false"},
      {R"j({"id": "c", "title": "t", "prompt": "p", "palette": [{"template": "x", "slots": {}}]})j",
       "palette[0].slots: se esperaba una lista"},
  };
  // Each case must throw; its message is the key path, then ": ", then the reason.
  for (const auto& c : cases) {
    try {
      Challenge::fromJson(parse(c.json));
      ADD_FAILURE() << "read should fail: " << c.json;
    } catch (const JsonReadError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.json;
    }
  }
}

TEST(ContentJson, AnErrorDeepInAWorldCarriesTheWholePath) {
  try {
    World::fromJson(parse(R"j({"worldId": "w", "title": "t", "challenges": [
        {"id": "a", "title": "A", "prompt": "P"},
        {"id": "b", "title": "B", "prompt": "P", "palette": [{"template": "x", "slots": [{"options": [1]}]}]}]})j"));
    FAIL() << "read should fail";
  } catch (const JsonReadError& error) {
    // The path joins keys with dots and indices in brackets, counting from zero. The first
    // challenge reads fine, so the failure is placed in challenges[1].
    EXPECT_EQ(error.path(), "challenges[1].palette[0].slots[0].options[0]");
    EXPECT_EQ(error.reason(), "se esperaba un texto");
  }
}

TEST(ContentJson, ParsingRefusesNestingDeeperThanTheLimitWithoutExhaustingTheStack) {
  // nested(n) gives n opening brackets followed by n closing ones, which is n levels of nesting.
  const auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
  };
  // Exactly kMaxJsonDepth levels are accepted and one more is refused.
  EXPECT_NO_THROW(parseJsonText(nested(kMaxJsonDepth)));
  EXPECT_THROW(parseJsonText(nested(kMaxJsonDepth + 1)), JsonReadError);
  try {
    // A million levels must give JsonReadError rather than crash, so the depth has to be checked
    // while parsing.
    parseJsonText(nested(1'000'000));
    FAIL() << "a million levels must be refused";
  } catch (const JsonReadError& error) {
    EXPECT_EQ(std::string(error.what()), "el JSON tiene más de 100 niveles de anidación");
  }
  EXPECT_THROW(parseJsonText("{\"a\": "), JsonReadError);
  // The dump keeps keys in their written order, b before a, not sorted.
  EXPECT_EQ(parseJsonText(R"j({"b": 1, "a": 2})j").dump(), R"j({"b":1,"a":2})j");
}

// Keys keep their first place and take their last value, in a small object and in one large
// enough to be read through an index; the reasons of text that is not JSON stay apart.
TEST(ContentJson, ParsingKeepsKeyOrderRepeatsAndTheReasonItStopped) {
  std::string large = "{";
  std::string expected = "{";
  // Builds keys k0 to k39, then repeats k3 with "otra". The expected text keeps k3 in its fourth
  // place but with the last value.
  for (int i = 0; i < 40; ++i) {
    large += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    expected += "\"k" + std::to_string(i) + "\":" + (i == 3 ? "\"otra\"" : std::to_string(i)) + (i < 39 ? "," : "");
  }
  large += "\"k3\": \"otra\"}";
  expected += "}";
  const struct {
    std::string text;
    std::string read;  // the document written back, or the reason it was refused
  } cases[] = {
      {R"j({"b": 1, "a": 2, "b": [3, {"c": null, "c": true}]})j", R"j({"b":[3,{"c":true}],"a":2})j"},
      {large, expected},
      {"[1, 2] 3", "el texto no es JSON válido (byte 8)"},
      {"[1e999]", "el texto no es JSON válido (un número es demasiado grande)"},
      {"", "el texto no es JSON válido (byte 1)"},
  };
  // The dump or the error text lands in one string so both kinds of case share a check. Byte
  // positions count from one: "[1, 2] 3" stops at the trailing 3, the eighth byte, and empty text
  // stops at byte 1.
  for (const auto& c : cases) {
    std::string read;
    try {
      read = parseJsonText(c.text).dump();
    } catch (const JsonReadError& error) {
      read = error.what();
    }
    EXPECT_EQ(read, c.read) << c.text;
  }
}

TEST(ContentPackIndent, NegativeOrHugeIndentSizesAreReadErrors) {
  // Values inside the allowed range come back unchanged, 0 included. A negative size, or one above
  // kMaxIndentSize, is refused with the same error type used for content reads.
  EXPECT_EQ(ContentPack::checkedIndentSize(4), 4);
  EXPECT_EQ(ContentPack::checkedIndentSize(0), 0);
  EXPECT_THROW(ContentPack::checkedIndentSize(-1), JsonReadError);
  EXPECT_THROW(ContentPack::checkedIndentSize(kMaxIndentSize + 1), JsonReadError);
}

}  // namespace
}  // namespace trevalin
