/*
 * Interns names in an open-addressed hash table. slots_ holds symbol + 1, or 0 for an empty slot,
 * and is probed linearly from the name's hash; names_ holds each text at its symbol's index.
 * intern stores a new name in the empty slot where its search stopped, then doubles the table once
 * it is more than half full. That keeps an empty slot in every probe sequence, so every search in
 * find and intern ends.
 */
#include "app/engine/mini_python/scopes.h"

namespace trevalin::mini_python {

std::uint64_t NameTable::hashOf(std::u16string_view name) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a over the code units
  for (const char16_t unit : name) {
    hash ^= static_cast<std::uint64_t>(unit);
    hash *= 0x100000001b3ULL;
  }
  // The shift folds high bits into the low bits that the mask keeps.
  return hash ^ (hash >> 29);
}

std::optional<SymbolId> NameTable::find(std::u16string_view name) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
    const SymbolId slot = slots_[i];
    if (slot == 0) return std::nullopt;
    if (names_[slot - 1] == name) return slot - 1;
  }
}

SymbolId NameTable::intern(std::u16string_view name) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hashOf(name) & mask;
  for (;; i = (i + 1) & mask) {
    const SymbolId slot = slots_[i];
    if (slot == 0) break;
    if (names_[slot - 1] == name) return slot - 1;
  }
  const auto symbol = static_cast<SymbolId>(names_.size());
  names_.emplace_back(name);
  slots_[i] = symbol + 1;
  // With 64 slots, the 33rd name gives 66 > 64, so the table grows to 128.
  if (names_.size() * 2 > slots_.size()) grow();
  return symbol;
}

void NameTable::grow() {
  // A new mask moves every position, so all symbols are probed in again in symbol order.
  slots_.assign(slots_.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (SymbolId symbol = 0; symbol < names_.size(); ++symbol) {
    std::size_t i = hashOf(names_[symbol]) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = symbol + 1;
  }
}

}  // namespace trevalin::mini_python
