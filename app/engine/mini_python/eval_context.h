// What compiled expressions need from the running interpreter.
//
// The interpreter implements this interface (and CallContext, which the built-ins use) and
// passes itself to every evaluation; evaluators never store it. Calls may tick the step
// budget and so pause, step or cancel the run; that happens inside these functions.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/mini_python/call_context.h"
#include "app/engine/mini_python/scopes.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

class EvalContext : public CallContext {
 public:
  // The value of a variable in the innermost scope that holds it (the running call's locals,
  // then its callers', then the globals), or null when none does. The pointer is read at once.
  virtual const Value* findVariable(const std::u16string& name) = 0;

  // `_lookup`: the variable's value, or the NameError for an unbound name.
  Value lookup(const std::u16string& name);

  // `_assign`: sets the variable in the innermost scope.
  virtual void assign(const std::u16string& name, const Value& value) = 0;

  // The value of the reporter `name` (Turtle, random, mouse_x, ...) called
  // with the evaluated arguments, or nothing (Value()) when the name is no reporter.
  virtual Value _turtleReporter(const std::u16string& name, std::span<const Value> args) = 0;

  // `_callFunction`: looks the name up and calls the function value it holds. When
  // `resultMayBeDiscarded` (the call is the whole expression of an expression statement),
  // a function that ends without return gives nothing instead of failing.
  virtual Value callFunction(const std::u16string& name, std::span<const Value> args,
                             bool resultMayBeDiscarded) = 0;

  // findVariable, assign and callFunction for a name the compiler settled (CompileEnvironment):
  // `symbol` is the name's symbol in this context's run, or kNoSymbol when the tree was
  // compiled without one. Symbols go straight to the context's scope stack (inline, no
  // virtual call: these are the hottest reads and writes of a run); names go by the name.
  const Value* findResolved(SymbolId symbol, const std::u16string& name) {
    if (symbol != kNoSymbol && symbolScopes_ != nullptr) [[likely]] {
      return symbolScopes_->find(symbol);
    }
    return findVariable(name);
  }
  void assignResolved(SymbolId symbol, const std::u16string& name, const Value& value) {
    if (symbol != kNoSymbol && symbolScopes_ != nullptr) [[likely]] {
      symbolScopes_->assign(symbol, value);
      return;
    }
    assign(name, value);
  }
  // Only the scope stack: the symbol's value, or null when it is unbound, kNoSymbol, or the
  // context has no scope stack (findResolved then decides). Inline and without calls.
  const Value* findSymbol(SymbolId symbol) const noexcept {
    return symbolScopes_ != nullptr ? symbolScopes_->find(symbol) : nullptr;
  }
  // The same when the value is an int; null for any other value too.
  const Value* findSymbolInt(SymbolId symbol) const noexcept {
    return symbolScopes_ != nullptr ? symbolScopes_->findInt(symbol) : nullptr;
  }
  virtual Value callResolved(SymbolId symbol, const std::u16string& name,
                             std::span<const Value> args, bool resultMayBeDiscarded);

  // `_callMethod` of a receiver already evaluated: by default the value layer's method tables
  // (texts, lists, dictionaries, and the world's turtles and grids through its hooks).
  virtual Value callMethod(const Value& receiver, std::u16string_view name,
                           std::span<const Value> args);

 protected:
  // The scope stack that the symbols of this context's trees index, or null when its trees
  // carry no symbols (set by the interpreter, whose name table the compiler fills).
  ScopeStack* symbolScopes_ = nullptr;
};

// "NameError: la variable "{0}" no existe todavía — ..." for an unbound name.
std::u16string nameErrorMessage(std::u16string_view name);

}  // namespace trevalin::mini_python
