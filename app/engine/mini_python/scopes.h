// Variables of a run: names interned to small numbers, and the scope stack that resolves
// them dynamically.
//
// A call sees its own locals, then those of its callers, then the globals; assignment always
// writes the innermost scope. That is the innermost binding over the whole call stack, so
// each symbol keeps one cell holding its innermost binding and the depth of the scope that
// made it ("shallow binding"): a read is one index.
//
//   cells_[symbol]   value + depth of the innermost binding    ◀─ reads, and writes when the
//                    (depth 0: the globals)                       innermost scope binds it
//   saved_           what each call's new bindings covered up, in order; a call's part
//                    starts at the mark push() gave it and is put back by pop(mark).
//                    Only the first savedCount_ slots are in use; the rest hold nothing
//                    and are reused, so a call allocates nothing once the stack has grown.
//
// A global holding nothing is unbound; a local holding nothing (a void call's result passed
// as an argument) is bound. Pointers to values are valid until the next assignment, push or
// pop: read them at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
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
  ScopeStack() = default;
  ScopeStack(const ScopeStack&) = delete;
  ScopeStack& operator=(const ScopeStack&) = delete;

  // Scopes that exist now, the globals included.
  std::size_t scopeCount() const noexcept { return depth_ + 1; }

  // The value of the innermost binding, or null when the name is bound nowhere.
  const Value* find(SymbolId symbol) const noexcept {
    if (symbol >= cellCount_) return nullptr;
    const Cell& cell = cells_[symbol];
    return cell.depth != 0 || !cell.value.isNothing() ? &cell.value : nullptr;
  }

  // The value of the innermost binding when it is an int, else null (unbound, or another
  // kind). A cell holding an int always holds a binding, so no depth is looked at.
  const Value* findInt(SymbolId symbol) const noexcept {
    if (symbol >= cellCount_) return nullptr;
    const Value& value = cells_[symbol].value;
    return value.isInt() ? &value : nullptr;
  }

  // The binding of the name in the innermost scope itself (not in a caller's), or null.
  Value* innermostBinding(SymbolId symbol) noexcept {
    if (symbol >= cellCount_) return nullptr;
    Cell& cell = cells_[symbol];
    if (cell.depth != depth_ || (depth_ == 0 && cell.value.isNothing())) return nullptr;
    return &cell.value;
  }

  // Binds the name in the innermost scope. Inline when the innermost scope already binds
  // it (a loop variable, a running total); a first binding in a call goes out of line.
  [[gnu::always_inline]] void assign(SymbolId symbol, Value&& value) {
    if (Cell* cell = ownCell(symbol)) [[likely]] {
      cell->value = std::move(value);
      return;
    }
    coveringCell(symbol).value = std::move(value);
  }
  [[gnu::always_inline]] void assign(SymbolId symbol, const Value& value) {
    if (Cell* cell = ownCell(symbol)) [[likely]] {
      cell->value = value;
      return;
    }
    coveringCell(symbol).value = value;
  }
  // The same for a call's argument, which never lives in this stack itself. Almost always
  // a first binding in the call, so the covering is inline here.
  [[gnu::always_inline]] void bindArgument(SymbolId symbol, const Value& argument) {
    if (symbol < cellCount_ && savedCount_ < savedCapacity_) [[likely]] {
      Cell& cell = cells_[symbol];
      if (cell.depth != depth_) [[likely]] {
        cover(cell, symbol);
        // The cell holds nothing now: construct over it.
        new (&cell.value) Value(argument);
        return;
      }
    }
    coveringCell(symbol).value = argument;
  }

  // A new, empty innermost scope (a call); the mark is for its pop.
  std::size_t push() noexcept {
    ++depth_;
    return savedCount_;
  }
  // A new innermost scope binding symbols[i] to arguments[i], in order (a repeated name
  // keeps the later argument), as push() and bindArgument() for each would; the mark is for
  // its pop. Inline and without a call while every symbol has a cell, none repeats and the
  // covered bindings fit the slots there are.
  [[gnu::always_inline]] std::size_t pushCall(std::span<const SymbolId> symbols,
                                              const Value* arguments) {
    const std::size_t mark = savedCount_;
    const std::uint32_t depth = ++depth_;
    const SymbolId* symbol = symbols.data();
    const SymbolId* const end = symbol + symbols.size();
    if (savedCapacity_ - mark >= symbols.size()) [[likely]] {
      Cell* const cells = cells_;
      const std::size_t cellCount = cellCount_;
      Saved* slot = saved_ + mark;
      for (; symbol != end; ++symbol, ++slot, ++arguments) {
        if (*symbol >= cellCount || cells[*symbol].depth == depth) [[unlikely]] break;
        Cell& cell = cells[*symbol];
        slot->symbol = *symbol;
        slot->depth = cell.depth;
        relocate(cell.value, slot->value);
        cell.depth = depth;
        new (&cell.value) Value(*arguments);
      }
      savedCount_ = static_cast<std::size_t>(slot - saved_);
    }
    for (; symbol != end; ++symbol, ++arguments) bindArgument(*symbol, *arguments);
    return mark;
  }
  // pushCall for one parameter, the commonest call, without the loop.
  [[gnu::always_inline]] std::size_t pushCall(SymbolId symbol, const Value& argument) {
    const std::size_t mark = savedCount_;
    const std::uint32_t depth = ++depth_;
    if (symbol < cellCount_ && mark < savedCapacity_ && cells_[symbol].depth != depth)
        [[likely]] {
      Cell& cell = cells_[symbol];
      Saved& slot = saved_[mark];
      slot.symbol = symbol;
      slot.depth = cell.depth;
      relocate(cell.value, slot.value);
      cell.depth = depth;
      new (&cell.value) Value(argument);
      savedCount_ = mark + 1;
      return mark;
    }
    bindArgument(symbol, argument);
    return mark;
  }
  // Drops the innermost call scope and its values, putting back what they covered.
  void pop(std::size_t mark) noexcept {
    // Dropping a value runs no program code, so nothing else touches the stack meanwhile.
    Saved* const saved = saved_;
    Cell* const cells = cells_;
    std::size_t count = savedCount_;
    while (count > mark) {
      Saved& covered = saved[--count];
      Cell& cell = cells[covered.symbol];
      cell.value.~Value();
      relocate(covered.value, cell.value);
      cell.depth = covered.depth;
      // A free slot holds nothing.
      new (&covered.value) Value();
    }
    savedCount_ = count;
    --depth_;
  }

  // Back to empty globals and no call scope.
  void clear() noexcept {
    savedStore_.clear();
    cellStore_.clear();
    savedCount_ = 0;
    depth_ = 0;
    mirror();
  }

 private:
  struct Cell {
    Value value;
    std::uint32_t depth = 0;
  };
  struct Saved {
    SymbolId symbol = 0;
    std::uint32_t depth = 0;
    Value value;
  };
  // Moves a value into storage that holds none, bit for bit, leaving `from` to be treated as
  // holding nothing (it is neither destroyed nor read again before something is constructed
  // over it). Sound for every Value: none holds a pointer into itself, and a shared object's
  // count is the same wherever its one handle lives.
  static void relocate(Value& from, Value& to) noexcept {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Value));
  }
  // The symbol's cell when it already holds a binding of the innermost scope, else null.
  [[gnu::always_inline]] Cell* ownCell(SymbolId symbol) noexcept {
    if (symbol >= cellCount_) [[unlikely]] return nullptr;
    Cell& cell = cells_[symbol];
    return cell.depth == depth_ ? &cell : nullptr;
  }
  // The symbol's cell, made to hold a binding of the innermost scope.
  [[gnu::noinline]] Cell& coveringCell(SymbolId symbol) {
    if (symbol >= cellCount_) cellStore_.resize(symbol + 1);
    if (savedCount_ == savedCapacity_) {
      savedStore_.resize(std::max<std::size_t>(64, savedStore_.size() * 2));
    }
    mirror();
    Cell& cell = cells_[symbol];
    if (cell.depth != depth_) cover(cell, symbol);
    return cell;
  }
  // A first binding in this call: it covers the caller's (or the global) until the call
  // ends. The cell's depth is never above depth_: deeper bindings are put back at pop.
  // A slot is free (savedCount_ < savedCapacity_), and holds nothing.
  [[gnu::always_inline]] void cover(Cell& cell, SymbolId symbol) noexcept {
    Saved& saved = saved_[savedCount_++];
    saved.symbol = symbol;
    saved.depth = cell.depth;
    new (&saved.value) Value(std::move(cell.value));
    cell.depth = depth_;
  }
  // Takes the stores' addresses and sizes after they changed.
  void mirror() noexcept {
    cells_ = cellStore_.data();
    cellCount_ = cellStore_.size();
    saved_ = savedStore_.data();
    savedCapacity_ = savedStore_.size();
  }

  // The cells by symbol, and the covered bindings (a slot past savedCount_ holds nothing).
  // The hot paths read the plain pointers and counts below, which mirror the stores: a
  // vector's own size would be recomputed after every write through a value.
  std::vector<Cell> cellStore_;
  std::vector<Saved> savedStore_;
  Cell* cells_ = nullptr;
  std::size_t cellCount_ = 0;
  Saved* saved_ = nullptr;
  std::size_t savedCapacity_ = 0;
  std::size_t savedCount_ = 0;
  std::uint32_t depth_ = 0;
};

}  // namespace trevalin::mini_python
