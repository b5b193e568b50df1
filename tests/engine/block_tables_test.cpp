/*
 * Checks the engine's fixed block tables: each table's size, whether its blocks are reporters, how
 * many are containers, and that every template has exactly one slot definition per hole. Each
 * table is reached through a function that must return the same vector on every call. Further
 * tests pin the categories, the quoted dropdown options, the value a newly placed block starts
 * with, and how palette keys tell blocks apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/engine/code_engine.h"
#include "app/engine/data_blocks.h"
#include "app/engine/reporters.h"
#include "app/engine/sound_blocks.h"
#include "app/engine/turtle_blocks.h"

namespace trevalin {
namespace {

using Table = const std::vector<BlockDefPtr>& (*)();

// The expected shape of one table: its block count, whether its blocks are reporters, and how many
// of them are containers.
struct TableCase {
  const char* name;
  Table table;
  std::size_t count;
  bool reporters;
  std::size_t containers;
};

const TableCase kTables[] = {
    {"turtleMethodBlocks", turtleMethodBlocks, 12, false, 1},
    {"soundBlocks", soundBlocks, 1, false, 0},
    {"dataBlocks", dataBlocks, 7, false, 0},
    {"listLiteralBlocks", listLiteralBlocks, 2, false, 0},
    {"listBlocks", listBlocks, 3, true, 0},
    {"textBlocks", textBlocks, 1, true, 0},
    {"valueBlocks", valueBlocks, 11, true, 0},
    {"operatorBlocks", operatorBlocks, 1, true, 0},
    {"comparisonBlocks", comparisonBlocks, 4, true, 0},
    {"turtleMethodReporterBlocks", turtleMethodReporterBlocks, 5, true, 0},
    {"turtleReporterBlocks", turtleReporterBlocks, 3, true, 0},
};

// The largest hole number of a template plus one.
std::size_t holeCount(const std::string& templateText) {
  std::size_t count = 0;
  for (const SlotMatch& match : CodeEngine::findSlots(templateText)) {
    // Matches without a number add nothing, and a repeated hole counts once: "{0}{0}" gives 1 and
    // "{0}.{1}({2})" gives 3.
    if (match.number) count = std::max(count, *match.number + 1);
  }
  return count;
}

TEST(BlockTables, HaveTheirCountsKindsAndOneSlotPerHole) {
  for (const TableCase& c : kTables) {
    const std::vector<BlockDefPtr>& table = c.table();
    EXPECT_EQ(table.size(), c.count) << c.name;
    EXPECT_EQ(&table, &c.table()) << c.name << " must be built once and shared";
    std::size_t containers = 0;
    for (const BlockDefPtr& def : table) {
      // A table is either all reporters or all statements, so one flag per table is enough.
      EXPECT_EQ(def->isReporter, c.reporters) << c.name << ": " << def->templateText;
      EXPECT_EQ(def->slots.size(), holeCount(def->templateText)) << c.name << ": " << def->templateText;
      if (def->isContainer) ++containers;
    }
    EXPECT_EQ(containers, c.containers) << c.name;
  }
  // The single container of the turtle table sits at index 7.
  EXPECT_TRUE(turtleMethodBlocks()[7]->isContainer);
  EXPECT_EQ(turtleMethodBlocks()[7]->templateText, "{0}.fill():");
}

TEST(BlockTables, UseTheirCategories) {
  const struct {
    Table table;
    const char* category;
  } uniform[] = {
      {turtleMethodBlocks, "tortuga"}, {soundBlocks, "sonido"},       {listLiteralBlocks, "variables"},
      {listBlocks, "reportero"},       {textBlocks, "reportero"},     {valueBlocks, "reportero"},
      {operatorBlocks, "operador"},    {comparisonBlocks, "booleano"}, {turtleMethodReporterBlocks, "tortuga"},
      {turtleReporterBlocks, "tortuga"},
  };
  for (const auto& u : uniform) {
    for (const BlockDefPtr& def : u.table()) EXPECT_EQ(def->category, u.category) << def->templateText;
  }
  std::vector<std::string> dataCategories;
  // The data table mixes output and variable blocks, so its categories are checked in table order.
  for (const BlockDefPtr& def : dataBlocks()) dataCategories.push_back(def->category);
  EXPECT_EQ(dataCategories, (std::vector<std::string>{"salida", "salida", "salida", "variables", "variables",
                                                       "variables", "salida"}));
}

TEST(BlockTables, QuotedOptionsCarryTheirDoubleQuotes) {
  // Options that stand for text keep their double quotes, so they go into the program as string
  // literals.
  EXPECT_EQ(turtleMethodBlocks()[2]->slots[3].options, (std::vector<std::string>{"\"wrap\"", "\"wall\""}));
  EXPECT_EQ(turtleMethodBlocks()[9]->slots[3].options, std::vector<std::string>{"\"temperatura\""});
  EXPECT_EQ(turtleReporterBlocks()[2]->slots[2].options, (std::vector<std::string>{"\"wrap\"", "\"wall\""}));
  EXPECT_EQ(soundBlocks()[0]->slots[0].options,
            (std::vector<std::string>{"\"do4\"", "\"re4\"", "\"mi4\"", "\"fa4\"", "\"sol4\"", "\"la4\"", "\"si4\"",
                                      "\"silencio\""}));
  // The note list is a set of suggestions, not a fixed dropdown.
  EXPECT_FALSE(soundBlocks()[0]->slots[0].dropdown);
  EXPECT_EQ(dataBlocks()[0]->slots[0].options, std::vector<std::string>{"\"población\""});
  EXPECT_EQ(dataBlocks()[6]->slots[0].options, std::vector<std::string>{"\"energía\""});
  EXPECT_EQ(valueBlocks()[6]->slots[1].options,
            (std::vector<std::string>{"\"arriba\"", "\"abajo\"", "\"izquierda\"", "\"derecha\"", "\"espacio\""}));
  // Plain suggestions have no quotes.
  EXPECT_EQ(turtleMethodBlocks()[10]->slots[3].options, (std::vector<std::string>{"True", "False"}));
}

TEST(BlockTables, NewBlocksStartWithTheFirstDropdownOptionOnly) {
  // Only dropdown slots start filled, with their first option. Here the method name is filled,
  // while the target and the argument render as "___".
  const PlacedBlock general(turtleMethodBlocks()[3]);
  EXPECT_EQ(CodeEngine::renderTemplate(general.def->templateText, general.renderedValues()), "___.forward(___)");
  const PlacedBlock sealed(turtleMethodBlocks()[10]);
  // Slot 3 offers True and False only as plain suggestions, so it starts empty.
  EXPECT_EQ(sealed.renderedValue(3), std::nullopt);
  const PlacedBlock value(valueBlocks()[0]);
  EXPECT_EQ(value.renderedValue(0), "len");
  const PlacedBlock compare(comparisonBlocks()[0]);
  EXPECT_EQ(compare.renderedValue(1), "==");
  const PlacedBlock arithmetic(operatorBlocks()[0]);
  // Only the option list is checked; its last entry is the power operator.
  EXPECT_EQ(arithmetic.def->slots[1].options.back(), "**");
  EXPECT_EQ(PlacedBlock(turtleMethodReporterBlocks()[2]).renderedValue(1), "neighbors");
}

TEST(BlockTables, PaletteKeysTellReportersFromStatementsButNotSharedTemplates) {
  // A statement block with the same template as the first turtle reporter; the final false is the
  // reporter flag.
  const BlockDef statementTurtle{"Turtle()", "tortuga", {}, false, false};
  // The key carries the reporter flag, so a statement and a reporter with one template get
  // different keys.
  EXPECT_NE(turtleReporterBlocks()[0]->paletteKey(), statementTurtle.paletteKey());
  EXPECT_EQ(valueBlocks()[0]->paletteKey(), valueBlocks()[6]->paletteKey());
  EXPECT_NE(*valueBlocks()[0], *valueBlocks()[6]);
  // The key is category, reporter flag and template. Two value blocks sharing "{0}({1})" therefore
  // share one key, although the blocks themselves compare unequal.
  EXPECT_EQ(valueBlocks()[0]->paletteKey(), "reportero true {0}({1})");
}

}  // namespace
}  // namespace trevalin
