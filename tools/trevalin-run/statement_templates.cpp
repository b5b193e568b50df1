/*
 * Builds the block kinds used to read a program given as solution lines. statementTemplates holds
 * each statement form's text and category. statementBlocks derives one block definition per
 * template by counting its numbered holes, and fullPalette joins the engine's catalogue tables
 * with those statement blocks. Each list is built once, on first call, in a function-local static
 * and then returned by reference.
 */
#include "tools/trevalin-run/statement_templates.h"

#include <algorithm>
#include <string>

#include "app/engine/code_engine.h"
#include "app/engine/data_blocks.h"
#include "app/engine/reporters.h"
#include "app/engine/sound_blocks.h"
#include "app/engine/turtle_blocks.h"

namespace trevalin::run_tool {

// Rows follow the order the header gives for the interpreter's dispatch. For example "{0} =
// input({1})" comes before the plain "{0} = {1}", and the bare "{0}" is second to last. The second
// column is the category string copied into each BlockDef.
const std::vector<StatementTemplate>& statementTemplates() {
  static const std::vector<StatementTemplate> table = {
      {"if {0}:", "control"},
      {"elif {0}:", "control"},
      {"else:", "control"},
      {"for {0} in range({1}):", "control"},
      {"for {0} in {1}:", "control"},
      {"while {0}:", "control"},
      {"try:", "control"},
      {"except {0}:", "control"},
      {"break", "control"},
      {"continue", "control"},
      {"print({0})", "salida"},
      {"random_seed({0})", "variables"},
      {"tick()", "variables"},
      {"wait({0})", "variables"},
      {"play_note({0}, {1})", "sonido"},
      {"plot({0}, {1})", "salida"},
      {"monitor({0}, {1})", "salida"},
      {"plot_xy({0}, {1}, {2})", "salida"},
      {"histogram({0}, {1})", "salida"},
      {"input({0})", "salida"},
      {"{0} = input({1})", "variables"},
      {"{0} = int(input({1}))", "variables"},
      {"{0} = float(input({1}))", "variables"},
      {"{0} = lambda {1}: {2}", "variables"},
      {"{0} = map({1}, {2})", "variables"},
      {"{0} = filter({1}, {2})", "variables"},
      {"{0} = [{1}]", "variables"},
      {"{0} = Turtle()", "tortuga"},
      {"{0} = Patches({1}, {2})", "tortuga"},
      {"{0} = Patches({1}, {2}, {3})", "tortuga"},
      {"{0}.{1}({2})", "tortuga"},
      {"{0}.{1}()", "tortuga"},
      {"{0}.forward({1})", "tortuga"},
      {"{0}.backward({1})", "tortuga"},
      {"{0}.right({1})", "tortuga"},
      {"{0}.left({1})", "tortuga"},
      {"{0}.penup()", "tortuga"},
      {"{0}.pendown()", "tortuga"},
      {"{0}.color({1})", "tortuga"},
      {"{0}.fillcolor({1})", "tortuga"},
      {"{0}.pensize({1})", "tortuga"},
      {"{0}.setheading({1})", "tortuga"},
      {"{0}.fadetrail({1})", "tortuga"},
      {"{0}.shape({1})", "tortuga"},
      {"{0}.hideturtle()", "tortuga"},
      {"{0}.showturtle()", "tortuga"},
      {"{0}.stamp()", "tortuga"},
      {"{0}.clearstamps()", "tortuga"},
      {"{0}.dot({1})", "tortuga"},
      {"{0}.write({1})", "tortuga"},
      {"{0}.circle({1})", "tortuga"},
      {"{0}.diffuse({1})", "tortuga"},
      {"{0}.diffusevalue({1})", "tortuga"},
      {"{0} += {1}", "variables"},
      {"{0} -= {1}", "variables"},
      {"{0} *= {1}", "variables"},
      {"{0} /= {1}", "variables"},
      {"{0} //= {1}", "variables"},
      {"{0} %= {1}", "variables"},
      {"{0}.goto({1}, {2})", "tortuga"},
      {"{0}.bounce({1})", "tortuga"},
      {"{0}.fill():", "tortuga"},
      {"{0} = {1}", "variables"},
      {"{0} {1}= {2}", "variables"},
      {"{0}.append({1})", "variables"},
      {"{0}.sort()", "variables"},
      {"{0}.reverse()", "variables"},
      {"{0}.remove({1})", "variables"},
      {"{0}.insert({1}, {2})", "variables"},
      {"{0}[{1}] = {2}", "variables"},
      {"{0}[{1}][{2}] = {3}", "variables"},
      {"{0}.setvalue({1}, {2}, {3})", "tortuga"},
      {"{0}.setattr({1}, {2}, {3}, {4})", "tortuga"},
      {"{0}.setsealed({1}, {2}, {3})", "tortuga"},
      {"{0}.legend({1}, {2}, {3})", "tortuga"},
      {"def {0}({1}):", "control"},
      {"return {0}", "control"},
      {"{0}", "general"},
      {"# {0}", "general"},
  };
  return table;
}

const std::vector<BlockDefPtr>& statementBlocks() {
  // Lambda-initialised static: the list is built on the first call and the same vector is returned
  // afterwards.
  static const std::vector<BlockDefPtr> blocks = [] {
    std::vector<BlockDefPtr> list;
    for (const StatementTemplate& row : statementTemplates()) {
      std::size_t holes = 0;
      // The hole count is the highest slot number plus one, not the number of matches.
      // "{0}.goto({1}, {2})" has highest number 2, so it gets 3 holes. A repeated number counts
      // once, and matches without a number add nothing.
      for (const SlotMatch& match : CodeEngine::findSlots(row.templateText)) {
        if (match.number) holes = std::max(holes, *match.number + 1);
      }
      // Any template ending in ':' becomes a container: "if {0}:", "{0}.fill():", and also
      // "else:", which has no holes.
      const bool container = row.templateText.ends_with(':');
      // Each hole starts as a default-constructed SlotDef.
      list.push_back(std::make_shared<const BlockDef>(BlockDef{std::string(row.templateText),
                                                               std::string(row.category),
                                                               std::vector<SlotDef>(holes), container,
                                                               false}));
    }
    return list;
  }();
  return blocks;
}

const std::vector<BlockDefPtr>& fullPalette() {
  // The concatenation order fixes the palette order: the catalogue tables come first and
  // statementBlocks() comes last.
  static const std::vector<BlockDefPtr> palette = [] {
    std::vector<BlockDefPtr> all;
    for (const auto* table :
         {&turtleMethodBlocks(), &soundBlocks(), &dataBlocks(), &listLiteralBlocks(), &listBlocks(),
          &textBlocks(), &valueBlocks(), &operatorBlocks(), &comparisonBlocks(),
          &turtleMethodReporterBlocks(), &turtleReporterBlocks(), &statementBlocks()}) {
      // Tables are appended whole, and duplicates between them are kept.
      all.insert(all.end(), table->begin(), table->end());
    }
    return all;
  }();
  return palette;
}

}  // namespace trevalin::run_tool
