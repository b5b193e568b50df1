// The game's content records: worlds, story chapters, challenges, expected solutions,
// bosses and the block kinds a challenge offers, each read from one decoded JSON object.
//
// Records are plain values, built once and never changed afterwards; whoever shares one
// holds it as a pointer to const (a `BlockDefPtr` in palettes and placed blocks).
// Reading is strict: a wrong type, a missing required key or a value out of range throws a
// `JsonReadError` naming the key path ("challenges[2].points"), and one bad record fails the
// whole read: there is no partial record and no repair.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace trevalin {

using Json = nlohmann::ordered_json;

// Deepest nesting of JSON arrays and objects that any reader accepts. Deeper input is
// rejected with a clear error instead of recursing without bound.
inline constexpr int kMaxJsonDepth = 100;

// Deepest `indent` a solution line may have: one level per open container, never more than
// a program can nest.
inline constexpr std::int64_t kMaxIndent = kMaxJsonDepth;

// Largest number of blanks per nesting level accepted for rendered Python text.
inline constexpr std::int64_t kMaxIndentSize = 16;

// A failed read of JSON content. `path` names the key that failed, from the object handed to
// the outermost reader ("worlds[1].challenges[0].points"); it is empty when the failure is
// about the whole value. what() is "path: reason", or only the reason without a path.
class JsonReadError : public std::runtime_error {
 public:
  JsonReadError(std::string path, std::string reason);

  const std::string& path() const { return _path; }
  const std::string& reason() const { return _reason; }

  // The same failure seen from an enclosing object: `prefix` is the key (or "key[i]") under
  // which the failing value sits.
  JsonReadError nestedIn(const std::string& prefix) const;

 private:
  std::string _path;
  std::string _reason;
};

// Decodes JSON text, refusing nesting deeper than kMaxJsonDepth levels. Throws JsonReadError
// with a Spanish reason for text that is not JSON.
Json parseJsonText(std::string_view text);

// One hole of a block.
struct SlotDef {
  // The choices (dropdown) or suggestions offered for the hole.
  std::vector<std::string> options;
  // True: a fixed choice, and a new block starts with the first option. False: the options
  // are suggestions only and the hole starts empty.
  bool dropdown = false;

  static SlotDef fromJson(const Json& object);
  // {"options": [...], "dropdown": bool}, in this order.
  Json toJson() const;

  friend bool operator==(const SlotDef&, const SlotDef&) = default;
};

// One kind of block. Its template text is also the identity of a statement for the
// interpreter, so it is compared character for character.
struct BlockDef {
  // Python text with numbered holes {0}, {1}, ... (JSON key "template").
  std::string templateText;
  // Palette group and colour key.
  std::string category = "general";
  // One entry per hole, in hole-number order.
  std::vector<SlotDef> slots;
  // The block owns an indented body of child blocks.
  bool isContainer = false;
  // The block yields a value and sits in another block's hole.
  bool isReporter = false;

  static BlockDef fromJson(const Json& object);
  // {"template", "category", "slots", "isContainer", "isReporter"}, in this order.
  Json toJson() const;

  // category + " " + ("true"|"false" for isReporter) + " " + template: identifies a block
  // kind when palettes of several challenges are merged.
  std::string paletteKey() const;

  friend bool operator==(const BlockDef&, const BlockDef&) = default;
};

using BlockDefPtr = std::shared_ptr<const BlockDef>;

// One line of an expected program.
struct SolutionLine {
  // The template of the block expected on this line (JSON key "template").
  std::string templateText;
  // Expected rendered text of each hole, in hole order.
  std::vector<std::string> answers;
  // Nesting depth of the line, 0 at top level; never negative, at most kMaxIndent.
  std::int64_t indent = 0;

  static SolutionLine fromJson(const Json& object);

  friend bool operator==(const SolutionLine&, const SolutionLine&) = default;
};

using Solution = std::vector<SolutionLine>;

// The boss of a timed level.
struct BossInfo {
  std::string name;
  std::string emoji;
  std::string tagline;
  std::int64_t timeLimitSeconds = 120;

  static BossInfo fromJson(const Json& object);

  friend bool operator==(const BossInfo&, const BossInfo&) = default;
};

// One level of a world.
struct Challenge {
  std::string id;
  std::string title;
  std::string prompt;
  // Points, and first-time XP, of a solution.
  std::int64_t points = 10;
  // The blocks offered in this challenge, shared with every block placed from them.
  std::vector<BlockDefPtr> palette;
  // The main expected program, one entry per line.
  Solution solution;
  // Further accepted programs.
  std::vector<Solution> altSolutions;
  // Summary shown after a success.
  std::optional<std::string> recap;
  // Present: a timed boss level.
  std::optional<BossInfo> boss;
  // Present: a faulty program the workspace pre-places for the learner to repair.
  std::optional<Solution> buggyStart;

  static Challenge fromJson(const Json& object);

  // A new list: `solution` first, then every alternative in order. Never empty.
  std::vector<Solution> allSolutions() const;

  // Palettes compare by the block kinds they hold, not by pointer.
  friend bool operator==(const Challenge& a, const Challenge& b);
};

// One concept card of a story chapter.
struct StoryElement {
  std::string emoji;
  std::string name;
  std::string conceptText;  // JSON key "concept"
  std::string explanation;
  std::optional<std::string> category;
  std::optional<std::string> blockTemplate;
  std::optional<std::string> example;

  static StoryElement fromJson(const Json& object);

  friend bool operator==(const StoryElement&, const StoryElement&) = default;
};

// A world's story chapter.
struct WorldStory {
  std::string chapterTitle;
  std::string intro;
  std::vector<StoryElement> elements;

  static WorldStory fromJson(const Json& object);

  friend bool operator==(const WorldStory&, const WorldStory&) = default;
};

// One world of the level path.
struct World {
  std::string worldId;
  std::string title;
  std::string description;
  // Position of the world in the pack (ascending).
  std::int64_t order = 0;
  // The levels, in path order.
  std::vector<Challenge> challenges;
  std::optional<WorldStory> story;
  // Ids of the challenges that are the world's secret levels.
  std::vector<std::string> secretChallengeIds;

  static World fromJson(const Json& object);

  friend bool operator==(const World&, const World&) = default;
};

// The loaded content, read-only after loading. It has no JSON form of its own: the content
// loader builds it from the manifest and the world files.
struct ContentPack {
  // Blanks per nesting level in rendered Python text.
  std::int64_t indentSize = 4;
  // Sorted by ascending `order`.
  std::vector<World> worlds;

  // Checks an indent size read from outside (the manifest, a command line): it must lie in
  // 0 ... kMaxIndentSize. Throws JsonReadError naming `key` otherwise.
  static std::int64_t checkedIndentSize(std::int64_t value, const std::string& key = "indentSize");

  friend bool operator==(const ContentPack&, const ContentPack&) = default;
};

}  // namespace trevalin
