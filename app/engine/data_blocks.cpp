/*
 * Defines the two constant block tables. Each is built from the block_rules helpers inside a
 * function-local static, so it exists once and every caller gets the same vector by const
 * reference.
 */
#include "app/engine/data_blocks.h"

#include "app/engine/block_table_rules.h"

namespace trevalin {

using namespace block_rules;

const std::vector<BlockDefPtr>& dataBlocks() {
  // A function-local static is initialized on the first call only; later calls return this same
  // table without rebuilding it.
  static const std::vector<BlockDefPtr> table = {
      statement("plot({0}, {1})", "salida", {suggest({quoted("población")}), empty()}),
      statement("monitor({0}, {1})", "salida", {suggest({quoted("recolectada")}), empty()}),
      statement("plot_xy({0}, {1}, {2})", "salida", {suggest({quoted("fase")}), empty(), empty()}),
      statement("random_seed({0})", "variables", {suggest({"1"})}),
      statement("tick()", "variables"),
      statement("wait({0})", "variables", {suggest({"0.5"})}),
      statement("histogram({0}, {1})", "salida", {suggest({quoted("energía")}), empty()}),
  };
  return table;
}

const std::vector<BlockDefPtr>& listLiteralBlocks() {
  static const std::vector<BlockDefPtr> table = {
      statement("{0} = [{1}]", "variables", {empty(), empty()}),
      statement("{0}[{1}][{2}] = {3}", "variables", {empty(), suggest({"i"}), suggest({"j"}), empty()}),
  };
  return table;
}

}  // namespace trevalin
