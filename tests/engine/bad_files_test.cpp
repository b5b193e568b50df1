// Broken files from the outside, read by the engine's readers: the JSON decoder, a world
// file of the content pack and the placed-block list of a saved program or program file.
// Each must be refused with its Spanish reason (and the key path where it has one), never
// crash, and never hand back a partial result.
#include <gtest/gtest.h>

#include <string>

#include "app/engine/code_engine.h"
#include "app/models/models.h"

namespace trevalin {
namespace {

// Wraps inner in levels pairs of brackets. nested(101, "") is 101 lists one inside another, one
// more than the decoder takes.
std::string nested(int levels, const std::string& inner) {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// The what() of the JsonReadError a reader throws, or "(aceptado)" when it reads the text.
template <typename Read>
std::string refusal(const std::string& text, Read read) {
  try {
    // The text is decoded before the reader runs. Decoder faults and reader faults both arrive as
    // JsonReadError, so one helper covers both.
    read(parseJsonText(text));
    return "(aceptado)";
  } catch (const JsonReadError& error) {
    return error.what();
  }
}

// One broken input: a label for the failure message, the text, and the exact what() expected.
struct BadFile {
  const char* what;
  std::string text;
  std::string reason;
};

// Byte positions count from 1. The empty text fails at byte 1, and "  \n" fails at byte 4, just
// past its three bytes.
TEST(BadJsonText, EveryBrokenTextIsRefusedWithItsReason) {
  const BadFile cases[] = {
      {"empty", "", "el texto no es JSON válido (byte 1)"},
      {"blanks only", "  \n", "el texto no es JSON válido (byte 4)"},
      {"truncated", R"({"worldId": "a", "title)", "el texto no es JSON válido (byte 24)"},
      {"invalid UTF-8 in a text", "[\"\xff\"]", "el texto no es JSON válido (byte 3)"},
      {"a lone surrogate escape", R"(["\ud800"])", "el texto no es JSON válido (byte 9)"},
      // Found by the fuzzer: a number beyond the range of a double escaped the reader.
      {"a number beyond any double", "[1e999]", "el texto no es JSON válido (un número es demasiado grande)"},
      {"a huge integer written as real", "66666666e0849", "el texto no es JSON válido (un número es demasiado grande)"},
      {"deeper than the limit", nested(101, ""), "el JSON tiene más de 100 niveles de anidación"},
  };
  for (const auto& c : cases) {
    // An empty reader means only the decoder can refuse these texts.
    EXPECT_EQ(refusal(c.text, [](const Json&) {}), c.reason) << c.what;
  }
  EXPECT_EQ(refusal(nested(100, "1"), [](const Json&) {}), "(aceptado)") << "the limit itself is allowed";
}

TEST(BadWorldFile, WrongTypesHugeNumbersAndBadIndentsNameTheirKey) {
  // A challenge object left open so that world() can add keys before closing it. The world holds
  // that one challenge, so every key path below starts at challenges[0].
  const std::string challenge = R"({"id": "c", "title": "T", "prompt": "P")";
  const auto world = [&](const std::string& challengeExtra) {
    return R"({"worldId": "w", "title": "W", "challenges": [)" + challenge + challengeExtra + "}]}";
  };
  // Integers must be written without a fraction or exponent and fit in 64 bits. An indent must lie
  // between 0 and 100, so both -1 and the largest 64-bit value are refused.
  const BadFile cases[] = {
      {"not an object", "[]", "se esperaba un objeto (mundo)"},
      {"a number for a text", R"({"worldId": 5, "title": "W"})", "worldId: se esperaba un texto"},
      {"missing title", R"({"worldId": "w"})", "title: falta este dato obligatorio"},
      {"challenges not a list", R"({"worldId": "w", "title": "W", "challenges": {}})", "challenges: se esperaba una lista"},
      {"points as text", world(R"(, "points": "diez")"), "challenges[0].points: se esperaba un número entero (como 2, no 2.0)"},
      {"points as real", world(R"(, "points": 2.0)"), "challenges[0].points: se esperaba un número entero (como 2, no 2.0)"},
      {"points beyond 64 bits", world(R"(, "points": 18446744073709551615)"), "challenges[0].points: el número entero es demasiado grande"},
      {"negative indent", world(R"(, "solution": [{"template": "x", "indent": -1}])"),
       "challenges[0].solution[0].indent: la sangría debe estar entre 0 y 100"},
      {"huge indent", world(R"(, "solution": [{"template": "x", "indent": 9223372036854775807}])"),
       "challenges[0].solution[0].indent: la sangría debe estar entre 0 y 100"},
      {"answers not texts", world(R"(, "solution": [{"template": "x", "answers": [1]}])"),
       "challenges[0].solution[0].answers[0]: se esperaba un texto"},
      {"a flag that is not boolean", world(R"(, "palette": [{"template": "x", "isContainer": "sí"}])"),
       "challenges[0].palette[0].isContainer: se esperaba true o false"},
  };
  for (const auto& c : cases) {
    // The World that is read is thrown away; only whether and how reading throws matters.
    EXPECT_EQ(refusal(c.text, [](const Json& j) { World::fromJson(j); }), c.reason) << c.what;
  }
}

TEST(BadBlockList, BrokenProgramsAreRefusedWhole) {
  const std::string print = R"j({"template": "print({0})", "slots": [{}]})j";
  // Builds a print block whose only hole holds another print block, nested levels deep, around the
  // text "x". Each level adds an object and its values list, so 60 levels reach past the decoder's
  // 100-level limit. The decoder's message is expected, not the engine's.
  const auto deepReporters = [&](int levels) {
    std::string value = R"("x")";
    for (int i = 0; i < levels; ++i) value = R"({"def": )" + print + R"(, "values": [)" + value + "]}";
    return "[" + value + "]";
  };
  // Holes take a text, a nested block, null or a group of those; numbers and booleans are refused
  // and echoed in the message.
  const BadFile cases[] = {
      {"not a list", "{}", "el programa debe ser una lista de bloques"},
      {"an element that is no block", "[1]", "se esperaba un bloque (un objeto)"},
      {"no definition", R"([{"values": []}])", "[0].def: se esperaba la definición del bloque (un objeto)"},
      {"a number in a hole", R"([{"def": )" + print + R"(, "values": [5]}])", "Valor de hueco no reconocible: 5"},
      {"a boolean in a hole", R"([{"def": )" + print + R"(, "values": [true]}])", "Valor de hueco no reconocible: true"},
      {"a group inside a group", R"([{"def": )" + print + R"(, "values": [["a", ["b"]]]}])",
       "un grupo de valores no puede contener otro grupo"},
      {"children not a list", R"([{"def": )" + print + R"(, "children": "x"}])", "[0].children: se esperaba una lista"},
      {"reporters nested past the limit", deepReporters(60), "el JSON tiene más de 100 niveles de anidación"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.text, [](const Json& j) { CodeEngine::workspaceFromJson(j); }), c.reason) << c.what;
  }
}

TEST(BadBlockList, AnEmptyListAndExtraValuesAreReadSafely) {
  // An empty list is a valid empty program, not a fault.
  EXPECT_TRUE(CodeEngine::workspaceFromJson(parseJsonText("[]")).empty());
  const BlockList blocks = CodeEngine::workspaceFromJson(parseJsonText(
      R"j([{"def": {"template": "print({0})", "slots": [{}]}, "values": ["1", "2", "3"], "children": null}])j"));
  // print({0}) has one hole, so the extra values "2" and "3" are dropped. children: null reads as
  // no body.
  EXPECT_EQ(CodeEngine::renderWorkspace(blocks, 4), "print(1)");
}

}  // namespace
}  // namespace trevalin
