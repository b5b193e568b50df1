/*
 * Drives the trevalin-run command through runCommand with string streams in place of the console.
 * "render" turns a block program (a file, or standard input for "-") into Python text. "judge"
 * compares a program with a challenge read from a world file and exits with kExitWrong plus a
 * learner message when it differs. Help and every unreadable input or bad argument are checked for
 * exit code, stream and message shape. A last test ties the statement template catalogue to the
 * engine's block tables. Fixture files come from the blocks folder under the test data directory.
 */
#include "tools/trevalin-run/run_command.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/engine/data_blocks.h"
#include "app/engine/sound_blocks.h"
#include "app/engine/turtle_blocks.h"
#include "tools/trevalin-run/statement_templates.h"
#include "test_folders.h"

namespace trevalin::run_tool {
namespace {

// Ends in a slash so fixture names can be appended directly, as in kData + "contar_bloques.json".
const std::string kData = trevalin::testing::testDataDir() + "/blocks/";

// Exit code of one runCommand call and the text it wrote to each stream.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Input defaults to empty; it only matters when a command names "-" as its file and reads the
// program from standard input.
Result run(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = runCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

// Each case pairs arguments with the exact expected source. --indent 2 narrows each nesting level
// from the default four spaces. The wrongly indented file still renders: render reproduces the
// program and leaves its correctness to judge. An empty container body is rendered as "pass", and
// an empty answer as "___".
TEST(TrevalinRun, RendersEveryAcceptedFileForm) {
  const struct {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"render", kData + "contar_bloques.json"}, "for i in range(3):\n    print(i)\n"},
      {{"render", kData + "contar_bloques.json", "--indent", "2"}, "for i in range(3):\n  print(i)\n"},
      {{"render", kData + "contar_mal_sangria.trevalin.json"}, "for i in range(3):\n    pass\nprint(i)\n"},
      {{"render", kData + "tortuga_lineas.json"},
       "t1 = Turtle()\nfor lado in range(4):\n    t1.forward(50)\n    t1.right(90)\nt1.fill():\n    pass\n"
       "print(\"listo\")\n"},
      {{"render", kData + "hueco_enorme.json"}, "print(___)\n"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, kExitOk) << c.args[1] << ": " << result.err;
    EXPECT_EQ(result.out, c.text) << c.args[1];
    EXPECT_EQ(result.err, "");
  }
  // Standard input, and the empty program.
  EXPECT_EQ(run({"render", "-"}, R"j([{"template": "{0} += {1}", "answers": ["x", "1"]}])j").out, "x += 1\n");
  // An empty block list is a valid program with no output.
  const Result empty = run({"render", "-"}, "[]");
  EXPECT_EQ(empty.code, kExitOk);
  EXPECT_EQ(empty.out, "");
}

TEST(TrevalinRun, JudgesAgainstEverySolutionOfTheChallenge) {
  const std::vector<std::string> challenge = {"--challenge", kData + "mundo_bucles.json", "--id", "contar"};
  // Appends the world file and challenge id after the program file, so each call differs only in
  // the program and its input.
  const auto judge = [&](const std::string& file, const std::string& input = "") {
    std::vector<std::string> args = {"judge", file};
    args.insert(args.end(), challenge.begin(), challenge.end());
    return run(args, input);
  };
  const Result right = judge(kData + "contar_bloques.json");
  EXPECT_EQ(right.code, kExitOk);
  EXPECT_EQ(right.out, "¡Correcto!\n");

  // Three literal prints are accepted as well, so judge does not ask for the exact blocks of
  // contar_bloques.json.
  const Result alternative = judge("-", R"j([{"template": "print({0})", "answers": ["0"]},
      {"template": "print({0})", "answers": ["1"]}, {"template": "print({0})", "answers": ["2"]}])j");
  EXPECT_EQ(alternative.code, kExitOk) << alternative.err;

  const Result wrong = judge(kData + "contar_mal_sangria.trevalin.json");
  EXPECT_EQ(wrong.code, kExitWrong);
  EXPECT_EQ(wrong.out,
            "En la línea 2, la posición no es correcta: debería estar más adentro (revisa dentro de qué bloque la "
            "colocaste).\n");
}

TEST(TrevalinRun, HelpPrintsTheUsageOfEveryCommand) {
  // Top-level --help, a subcommand's -h, and --help after a file argument all print the full
  // usage, which starts with the render line and also lists run.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"render", "-h"}, {"run", "x.json", "--help"}}) {
    const Result result = run(args);
    EXPECT_EQ(result.code, kExitOk);
    EXPECT_TRUE(result.out.starts_with("uso: trevalin-run render")) << result.out;
    EXPECT_NE(result.out.find("trevalin-run run ARCHIVO"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
}

// Covers missing files, bad JSON, nesting over 100 levels, indents out of range, unknown blocks,
// options and subcommands, and missing judge options. A bad --indent is limited to 0 to 16 spaces;
// a block after "while" may have indent at most 1.
TEST(TrevalinRun, UnreadableInputIsOneLineOnTheErrorStreamAndExitCodeTwo) {
  const std::string world = kData + "mundo_bucles.json";
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {{"render", kData + "no_existe.json"}, "", "no se pudo abrir " + kData + "no_existe.json"},
      {{"render", "-"}, "{\"blocks\": [", "-: el texto no es JSON válido"},
      {{"render", kData + "grupo_en_grupo.json"}, "", "un grupo de valores no puede contener otro grupo"},
      {{"render", "-"}, R"j([{"template": "while {0}:"}, {"template": "print({0})", "indent": 3}])j",
       "La línea 2 tiene sangría 3, pero ahí solo puede tener hasta 1."},
      {{"render", "-"}, R"j([{"template": "sin_bloque({0})"}])j", "No hay bloque de paleta para \"sin_bloque({0})\""},
      {{"render", "-"}, R"j({"name": "x"})j", "-: blocks: un archivo de programa necesita la lista \"blocks\""},
      {{"render", "-"}, R"j([{"template": "print({0})", "indent": -1}])j", "-: [0].indent: la sangría"},
      {{"render", "-"}, std::string(5000, '[') + std::string(5000, ']'), "más de 100 niveles"},
      {{"render", "-", "--indent", "-1"}, "[]", "--indent: la sangría debe estar entre 0 y 16 espacios"},
      {{"render", "-", "--indent", "cuatro"}, "[]", "--indent necesita un número entero"},
      {{"judge", "-", "--challenge", world, "--id", "otro"}, "[]", "no hay ningún reto con id \"otro\""},
      {{"judge", "-", "--id", "contar"}, "[]", "judge necesita --challenge MUNDO_JSON y --id RETO"},
      {{"judge", "-", "--challenge", kData + "contar_bloques.json", "--id", "contar"}, "[]",
       "se esperaba un objeto (mundo)"},
      {{"render", "-x"}, "", "opción desconocida \"-x\""},
      {{"render", "a.json", "b.json"}, "", "uso: trevalin-run"},
      {{"run", "-", "--steps", "5"}, "[]", "opción desconocida \"--steps\""},
      {{"run", "-", "--max-steps", "-5"}, "[]", "--max-steps necesita un número de pasos de 0 en adelante, no \"-5\""},
      {{"run", "-", "--seed="}, "[]", "--seed necesita un valor"},
      {{"borrar", "-"}, "", "uso: trevalin-run"},
      {{}, "", "uso: trevalin-run"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args, c.input);
    EXPECT_EQ(result.code, kExitUnreadable) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("trevalin-run: ")) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Requires the only newline to be the last character. An empty error text would also pass this
    // line alone, since both sides become npos, but the starts_with check above rules that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

// Every statement template must appear once, 79 in all. Each turtle, sound, data and list literal
// block must have its template in the catalogue.
TEST(TrevalinRunPalette, KnowsEveryStatementOfTheCatalogueOnce) {
  std::set<std::string_view> templates;
  for (const StatementTemplate& row : statementTemplates()) {
    // insert reports false in .second when the template was already in the set, which marks a
    // duplicate.
    EXPECT_TRUE(templates.insert(row.templateText).second) << "twice: " << row.templateText;
  }
  EXPECT_EQ(templates.size(), 79u);
  for (const auto* table : {&turtleMethodBlocks(), &soundBlocks(), &dataBlocks(), &listLiteralBlocks()}) {
    for (const BlockDefPtr& def : *table) {
      EXPECT_TRUE(templates.contains(def->templateText)) << def->templateText;
    }
  }
  // Containers are exactly the templates that open a body.
  std::size_t containers = 0;
  // Counts the statement blocks flagged as containers; ten are expected.
  for (const BlockDefPtr& def : statementBlocks()) containers += def->isContainer ? 1 : 0;
  EXPECT_EQ(containers, 10u);
}

}  // namespace
}  // namespace trevalin::run_tool
