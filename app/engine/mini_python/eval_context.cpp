/*
 * Supplies EvalContext's shared behaviour: a lookup that turns an unbound name into a NameError,
 * and default routing that sends resolved calls by name and method calls to the value layer's
 * method tables.
 */
#include "app/engine/mini_python/eval_context.h"

#include "app/engine/mini_python/methods.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

Value EvalContext::lookup(const std::u16string& name) {
  // The value is copied out at once, since findVariable's pointer is only read immediately.
  if (const Value* value = findVariable(name)) return *value;
  throw PyRuntimeError(nameErrorMessage(name));
}

// The default ignores the symbol and calls by name.
Value EvalContext::callResolved(SymbolId, const std::u16string& name,
                                std::span<const Value> args, bool resultMayBeDiscarded) {
  return callFunction(name, args, resultMayBeDiscarded);
}

Value EvalContext::callMethod(const Value& receiver, std::u16string_view name,
                              std::span<const Value> args) {
  return _callMethod(receiver, name, args);
}

std::u16string nameErrorMessage(std::u16string_view name) {
  // The name fills the message's single placeholder.
  return formatMessage(messages::kNameError, {name});
}

}  // namespace trevalin::mini_python
