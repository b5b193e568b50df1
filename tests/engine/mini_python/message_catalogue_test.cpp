// The interpreter's learner-facing texts live in its message catalogues (*_messages.h): a
// scan of the interpreter's own sources finds no Spanish literal anywhere else, so a message
// written into the code instead of its catalogue fails here, naming its file and line.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_folders.h"

namespace trevalin::mini_python {
namespace {

namespace fs = std::filesystem;

struct Literal {
  int line;
  std::string text;  // the literal as written, between its quotes
};

// The string literals of a C++ source, outside comments and #include lines.
std::vector<Literal> stringLiterals(const std::string& source) {
  std::vector<Literal> found;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = source.size();
  auto skipTo = [&](std::size_t end) {
    for (; i < end && i < n; ++i) line += source[i] == '\n';
  };
  while (i < n) {
    const char c = source[i];
    if (source.compare(i, 2, "//") == 0 || source.compare(i, 8, "#include") == 0) {
      skipTo(source.find('\n', i));
    } else if (source.compare(i, 2, "/*") == 0) {
      skipTo(source.find("*/", i) + 2);
    } else if (c == 'R' && i + 1 < n && source[i + 1] == '"') {
      const std::size_t open = source.find('(', i);
      const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = source.find(close, open);
      found.push_back({line, source.substr(open + 1, end - open - 1)});
      skipTo(end + close.size());
    } else if (c == '"' || c == '\'') {
      const int start = line;
      std::size_t j = i + 1;
      while (j < n && source[j] != c) j += source[j] == '\\' ? 2 : 1;
      if (c == '"') found.push_back({start, source.substr(i + 1, j - i - 1)});
      skipTo(j + 1);
    } else {
      // A digit separator (20'000) opens no character literal; u8'x' is a prefix.
      const bool separator = std::isdigit(static_cast<unsigned char>(c)) && i + 1 < n &&
                             source[i + 1] == '\'' && (i == 0 || source[i - 1] != 'u');
      skipTo(i + (separator ? 2 : 1));
    }
  }
  return found;
}

// Spanish prose: a letter outside ASCII (every accent, "ñ", "¿", "—"), or words among which
// is one of the small ones no Spanish sentence goes without. Names of the language
// ("forward", "sin", the note "la", "for {0} in range({1}):"), layouts (", y=") and the
// English diagnostics of faults ("a run fiber was destroyed") are none of these; a message of
// one plain word ("texto") escapes the scan.
bool isSpanish(const std::string& literal) {
  static const std::regex smallWord(
      "\\b(de|del|la|las|el|los|un|una|no|es|que|en|con|se|al|por|para|sin|ya|hay|falta|"
      "necesita)\\b");
  for (const char c : literal) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  static const std::regex twoWords("[A-Za-z]+[^A-Za-z]+[A-Za-z]+");
  return std::regex_search(literal, twoWords) && std::regex_search(literal, smallWord);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isCatalogue(const fs::path& path) {
  return path.filename().string().ends_with("_messages.h");
}

fs::path interpreterSources() {
  return fs::path(trevalin::testing::sourceRootDir()) / "app" / "engine" / "mini_python";
}

TEST(MessageCatalogues, SpanishLiteralsOfTheInterpreterLiveOnlyInItsCatalogues) {
  int sources = 0;
  int catalogueMessages = 0;
  std::vector<std::string> strays;
  for (const auto& entry : fs::directory_iterator(interpreterSources())) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    for (const Literal& literal : stringLiterals(readFile(path))) {
      if (!isSpanish(literal.text)) continue;
      if (isCatalogue(path)) {
        ++catalogueMessages;
      } else {
        strays.push_back(path.filename().string() + ":" + std::to_string(literal.line) + ": \"" +
                         literal.text + "\"");
      }
    }
    ++sources;
  }
  // The scan reads the real sources and recognises their messages where they belong.
  EXPECT_GT(sources, 40);
  EXPECT_GT(catalogueMessages, 200);
  std::string listed;
  for (const std::string& stray : strays) listed += "\n  " + stray;
  EXPECT_TRUE(strays.empty()) << "learner-facing texts outside the *_messages.h catalogues:"
                              << listed;
}

TEST(MessageCatalogues, TheScanSeesLiteralsThroughCommentsEscapesAndRawStrings) {
  const std::string source =
      "// \"un comentario\" is skipped\n"
      "#include \"app/engine/mini_python/text.h\"\n"
      "int n = 20'000; char q = '\"';\n"
      "auto a = u\"ya hay {0} tortugas\";\n"
      "/* \"otro comentario\" */ auto b = \"di \\\"hola\\\" ahora\";\n"
      "auto c = R\"x(un \"texto\" crudo)x\"; auto d = u'\"'; auto e = u\"forward\";\n";
  const std::vector<Literal> literals = stringLiterals(source);
  ASSERT_EQ(literals.size(), 4u);
  EXPECT_EQ(literals[0].line, 4);
  EXPECT_EQ(literals[0].text, "ya hay {0} tortugas");
  EXPECT_EQ(literals[1].text, "di \\\"hola\\\" ahora");
  EXPECT_EQ(literals[2].line, 6);
  EXPECT_EQ(literals[2].text, "un \"texto\" crudo");
  EXPECT_EQ(literals[3].text, "forward");
  EXPECT_TRUE(isSpanish(literals[0].text));
  EXPECT_TRUE(isSpanish("<función "));
  EXPECT_TRUE(isSpanish("ya hay 20 sliders"));
  EXPECT_TRUE(isSpanish("la lista"));
  EXPECT_FALSE(isSpanish(literals[3].text));
  EXPECT_FALSE(isSpanish("sin"));
  EXPECT_FALSE(isSpanish(", y="));
  EXPECT_FALSE(isSpanish(".goto(...)"));
  EXPECT_FALSE(isSpanish("for {0} in range({1}):"));
  EXPECT_FALSE(isSpanish("trevalin: a run fiber was destroyed from its own stack"));
}

}  // namespace
}  // namespace trevalin::mini_python
