/*
 * Builds the three tables that turtle_blocks.h declares. Each is a function-local static vector,
 * created on its first call and returned by reference afterwards. Statements go to
 * turtleMethodBlocks and expression forms to the two reporter tables. The slot at index n fills
 * the template's {n} hole.
 */
#include "app/engine/turtle_blocks.h"

#include "app/engine/block_table_rules.h"

namespace trevalin {

using namespace block_rules;

const std::vector<BlockDefPtr>& turtleMethodBlocks() {
  // The two Patches statements differ only in the third argument, whose quoted suggestions "wrap"
  // and "wall" match the names of PatchEdgeMode. One "{0}.{1}({2})" block covers fifteen
  // one-argument methods through its dropdown, both turtle and grid ones, so its first slot
  // suggests both "t1" and "mundo".
  static const std::vector<BlockDefPtr> table = {
      statement("{0} = Turtle()", "tortuga", {suggest({"t1"})}),
      statement("{0} = Patches({1}, {2})", "tortuga",
                {suggest({"mundo"}), suggest({"20"}), suggest({"20"})}),
      statement("{0} = Patches({1}, {2}, {3})", "tortuga",
                {suggest({"mundo"}), suggest({"20"}), suggest({"20"}),
                 suggest({quoted("wrap"), quoted("wall")})}),
      statement("{0}.{1}({2})", "tortuga",
                {suggest({"t1", "mundo"}),
                 dropdown({"forward", "backward", "right", "left", "color", "fillcolor", "pensize",
                           "setheading", "fadetrail", "shape", "dot", "write", "circle", "diffuse",
                           "diffusevalue"}),
                 empty()}),
      statement("{0}.{1}()", "tortuga",
                {suggest({"t1"}),
                 dropdown({"penup", "pendown", "hideturtle", "showturtle", "stamp", "clearstamps"})}),
      statement("{0}.goto({1}, {2})", "tortuga", {suggest({"t1"}), suggest({"0"}), suggest({"0"})}),
      statement("{0}.bounce({1})", "tortuga", {suggest({"t1"}), suggest({"t2"})}),
      statement("{0}.fill():", "tortuga", {suggest({"t1"})}, /*container=*/true),
      statement("{0}.setvalue({1}, {2}, {3})", "tortuga",
                {suggest({"mundo"}), suggest({"i"}), suggest({"j"}), suggest({"1.0"})}),
      statement("{0}.setattr({1}, {2}, {3}, {4})", "tortuga",
                {suggest({"mundo"}), suggest({"i"}), suggest({"j"}), suggest({quoted("temperatura")}),
                 suggest({"20"})}),
      statement("{0}.setsealed({1}, {2}, {3})", "tortuga",
                {suggest({"mundo"}), suggest({"i"}), suggest({"j"}), suggest({"True", "False"})}),
      statement("{0}.legend({1}, {2}, {3})", "tortuga",
                {suggest({"mundo"}), suggest({quoted("temperatura")}), suggest({"0"}), suggest({"100"})}),
  };
  return table;
}

const std::vector<BlockDefPtr>& turtleMethodReporterBlocks() {
  // Method queries are split by argument count: none, one (another turtle, suggested "t2"), or two
  // (suggested "i" and "j"). attr and heatcolor keep their own templates because their arguments
  // differ.
  static const std::vector<BlockDefPtr> table = {
      reporter("{0}.{1}()", "tortuga", {suggest({"t1"}), dropdown({"xcor", "ycor", "heading"})}),
      reporter("{0}.{1}({2})", "tortuga",
               {suggest({"t1"}), dropdown({"distance", "towards", "touching", "nearest", "patch"}),
                suggest({"t2"})}),
      reporter("{0}.{1}({2}, {3})", "tortuga",
               {suggest({"mundo"}),
                dropdown({"neighbors", "neighbors4", "value", "neighborvalues", "neighborvalues4",
                          "sealed", "gradient"}),
                suggest({"i"}), suggest({"j"})}),
      reporter("{0}.attr({1}, {2}, {3})", "tortuga",
               {suggest({"mundo"}), suggest({"i"}), suggest({"j"}), suggest({quoted("temperatura")})}),
      reporter("{0}.heatcolor({1}, {2}, {3})", "tortuga",
               {suggest({"mundo"}), suggest({"valor"}), suggest({"0"}), suggest({"100"})}),
  };
  return table;
}

const std::vector<BlockDefPtr>& turtleReporterBlocks() {
  // "Turtle()" has no holes, so it is built without a slot list. The Patches forms match the
  // statements above without the assignment, so a new grid can sit directly in another block's
  // hole.
  static const std::vector<BlockDefPtr> table = {
      reporter("Turtle()", "tortuga"),
      reporter("Patches({0}, {1})", "tortuga", {suggest({"20"}), suggest({"20"})}),
      reporter("Patches({0}, {1}, {2})", "tortuga",
               {suggest({"20"}), suggest({"20"}), suggest({quoted("wrap"), quoted("wall")})}),
  };
  return table;
}

}  // namespace trevalin
