// Variables of a run: names interned to small numbers, and the scope stack that resolves
// them dynamically.
//
//   frames_[depth_-1]  innermost call: (symbol, value) pairs, scanned   ◀─ assign writes here
//   ...                its callers, scanned from the innermost outwards
//   globals_           indexed by symbol; an unbound name holds nothing  ◀─ at top level
//
// A call sees its own locals, then those of its callers, then the globals; assignment always
// writes the innermost scope. Call frames are few and small, so a linear scan beats hashing;
// the globals are an array. Frames are reused: popping keeps their storage for the next call.
// Pointers to values are valid until the next assignment, push or pop: read them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

using SymbolId = std::uint32_t;
// No symbol: a name compiled without a run's name table, found by its text instead.
inline constexpr SymbolId kNoSymbol = ~SymbolId{0};

// Names of one run, each given a number once. Names are never removed.
class NameTable {
 public:
  SymbolId intern(std::u16string_view name);
  std::optional<SymbolId> find(std::u16string_view name) const noexcept;
  const std::u16string& name(SymbolId symbol) const noexcept { return names_[symbol]; }
  std::size_t size() const noexcept { return names_.size(); }

 private:
  static std::uint64_t hashOf(std::u16string_view name) noexcept;
  void grow();

  std::vector<std::u16string> names_;
  // Open addressing: symbol + 1, 0 for an empty slot; size a power of two.
  std::vector<SymbolId> slots_ = std::vector<SymbolId>(64, 0);
};

class ScopeStack {
 public:
  // Scopes that exist now, the globals included.
  std::size_t scopeCount() const noexcept { return depth_ + 1; }

  // The value of the innermost binding, or null when the name is bound nowhere.
  const Value* find(SymbolId symbol) const noexcept {
    // Most reads inside calls are of globals (the function's own name, constants): skip the
    // frames when none of them binds the name.
    if (symbol < frameBindings_.size() && frameBindings_[symbol] != 0) {
      for (std::size_t i = depth_; i-- > 0;) {
        for (const auto& [bound, value] : frames_[i]) {
          if (bound == symbol) return &value;
        }
      }
    }
    if (symbol < globals_.size() && !globals_[symbol].isNothing()) return &globals_[symbol];
    return nullptr;
  }

  // The binding of the name in the innermost scope itself (not in a caller's), or null.
  Value* innermostBinding(SymbolId symbol) noexcept {
    if (depth_ == 0) {
      return symbol < globals_.size() && !globals_[symbol].isNothing() ? &globals_[symbol]
                                                                        : nullptr;
    }
    for (auto& [bound, value] : frames_[depth_ - 1]) {
      if (bound == symbol) return &value;
    }
    return nullptr;
  }

  // Binds the name in the innermost scope.
  void assign(SymbolId symbol, Value value) {
    if (depth_ == 0) {
      if (symbol >= globals_.size()) globals_.resize(symbol + 1);
      globals_[symbol] = std::move(value);
      return;
    }
    Frame& frame = frames_[depth_ - 1];
    for (auto& [bound, old] : frame) {
      if (bound == symbol) {
        old = std::move(value);
        return;
      }
    }
    frame.emplace_back(symbol, std::move(value));
    if (symbol >= frameBindings_.size()) frameBindings_.resize(symbol + 1, 0);
    ++frameBindings_[symbol];
  }

  // A new, empty innermost scope (a call).
  void push() {
    if (depth_ == frames_.size()) frames_.emplace_back();
    ++depth_;
  }
  // Drops the innermost call scope and its values.
  void pop() noexcept {
    if (depth_ == 0) return;
    Frame& frame = frames_[--depth_];
    for (const auto& binding : frame) --frameBindings_[binding.first];
    frame.clear();
  }

  // Back to empty globals and no call scope.
  void clear() noexcept {
    while (depth_ > 0) pop();
    globals_.clear();
  }

 private:
  using Frame = std::vector<std::pair<SymbolId, Value>>;
  std::vector<Value> globals_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  // By symbol: how many live call frames bind it.
  std::vector<std::uint32_t> frameBindings_;
};

}  // namespace trevalin::mini_python
