// The run's statement cache: placed block → its resolved Statement, found by the block's
// address with one multiply and (almost always) one probe.
//
// Statements live in a deque, so their addresses never change while rows hold references;
// each one keeps its block alive, so an address in the table can never be reused by another
// block during the run. Internal to the interpreter.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "app/engine/mini_python/mini_python.h"

namespace trevalin::mini_python {

struct MiniPython::StatementTable {
  std::deque<Statement> statements;
  // Open addressing on the block's address; null is an empty slot. Size a power of two.
  std::vector<Statement*> slots = std::vector<Statement*>(256, nullptr);

  static std::size_t hashOf(const PlacedBlock* block) noexcept {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(block) >> 4) *
                                    0x9E3779B97F4A7C15ULL >> 20);
  }

  Statement* find(const PlacedBlock* block) const noexcept {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hashOf(block) & mask;; i = (i + 1) & mask) {
      Statement* statement = slots[i];
      if (statement == nullptr || statement->block.get() == block) return statement;
    }
  }

  Statement& add(Statement statement) {
    Statement& stored = statements.emplace_back(std::move(statement));
    place(&stored);
    if (statements.size() * 2 > slots.size()) {
      slots.assign(slots.size() * 2, nullptr);
      for (Statement& each : statements) place(&each);
    }
    return stored;
  }

 private:
  void place(Statement* statement) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hashOf(statement->block.get()) & mask;
    while (slots[i] != nullptr) i = (i + 1) & mask;
    slots[i] = statement;
  }
};

}  // namespace trevalin::mini_python
