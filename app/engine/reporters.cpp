/*
 * Builds the reporter tables that reporters.h declares. Each is a function-local static vector,
 * made on the first call and then returned by reference, so every caller shares one table. Each
 * entry pairs a template with a category string, and the slot at index n fills the template's {n}
 * hole.
 */
#include "app/engine/reporters.h"

#include "app/engine/block_table_rules.h"

namespace trevalin {

using namespace block_rules;

namespace {

// A reporter whose holes are all empty: no options, no dropdown.
BlockDefPtr _reporter(std::string templateText, std::string category, std::size_t holes) {
  // Callers pass the number of {n} holes in the template, for example 2 for "{0}[{1}]" and 0 for
  // "random()".
  return reporter(std::move(templateText), std::move(category), std::vector<SlotDef>(holes));
}

}  // namespace

const std::vector<BlockDefPtr>& listBlocks() {
  static const std::vector<BlockDefPtr> table = {
      _reporter("{0}[{1}]", "reportero", 2),
      reporter("[{0} for {1} in {2}]", "reportero", {empty(), suggest({"x"}), empty()}),
      reporter("[{0} for {1} in {2} if {3}]", "reportero", {empty(), suggest({"x"}), empty(), empty()}),
  };
  return table;
}

const std::vector<BlockDefPtr>& textBlocks() {
  static const std::vector<BlockDefPtr> table = {
      reporter("{0}.{1}()", "reportero", {empty(), dropdown({"upper", "lower", "strip"})}),
  };
  return table;
}

const std::vector<BlockDefPtr>& valueBlocks() {
  // Two entries share the template "{0}({1})". They differ only in the names their first slot
  // offers, so the dropdown is what tells them apart.
  static const std::vector<BlockDefPtr> table = {
      reporter("{0}({1})", "reportero",
               {dropdown({"len", "int", "float", "str", "abs", "min", "max", "sum", "mean", "stdev",
                          "count"}),
                empty()}),
      _reporter("count({0}, {1})", "reportero", 2),
      _reporter("random()", "reportero", 0),
      reporter("{0}({1}, {2})", "reportero", {dropdown({"randint", "gauss"}), empty(), empty()}),
      _reporter("ticks()", "reportero", 0),
      _reporter("slider({0}, {1}, {2}, {3})", "reportero", 4),
      reporter("{0}({1})", "reportero",
               {dropdown({"key_pressed", "key_just_pressed"}),
                suggest({quoted("arriba"), quoted("abajo"), quoted("izquierda"), quoted("derecha"),
                         quoted("espacio")})}),
      _reporter("mouse_x()", "reportero", 0),
      _reporter("mouse_y()", "reportero", 0),
      _reporter("mouse_down()", "reportero", 0),
      _reporter("mouse_clicked()", "reportero", 0),
  };
  return table;
}

const std::vector<BlockDefPtr>& operatorBlocks() {
  static const std::vector<BlockDefPtr> table = {
      reporter("{0} {1} {2}", "operador",
               {empty(), dropdown({"+", "-", "*", "/", "//", "%", "**"}), empty()}),
  };
  return table;
}

const std::vector<BlockDefPtr>& comparisonBlocks() {
  // The operator dropdown mixes comparisons with "and" and "or", so this single block also builds
  // logic expressions. "not" has a block of its own because it takes one operand.
  static const std::vector<BlockDefPtr> table = {
      reporter("{0} {1} {2}", "booleano",
               {empty(), dropdown({"==", "!=", ">", "<", ">=", "<=", "and", "or"}), empty()}),
      _reporter("not {0}", "booleano", 1),
      _reporter("True", "booleano", 0),
      _reporter("False", "booleano", 0),
  };
  return table;
}

}  // namespace trevalin
