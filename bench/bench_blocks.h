// Builds the programs of the engine benchmarks line by line: a block of its own for each
// template, its holes filled with the given texts, a container's body below it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/code_engine.h"

namespace trevalin::bench {

inline PlacedBlockPtr line(const std::string& templateText, std::vector<std::string> holes = {},
                           std::vector<PlacedBlockPtr> children = {}) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->slots.resize(holes.size());
  def->isContainer = templateText.ends_with(':');
  auto block = PlacedBlock::create(std::move(def));
  for (std::size_t i = 0; i < holes.size(); ++i) block->values[i] = holes[i];
  *block->children = std::move(children);
  return block;
}

}  // namespace trevalin::bench
