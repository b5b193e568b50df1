/*
 * Builds a syntax-error message by putting the shared prefix before the detail, then throws it as
 * a PyRuntimeError.
 */
#include "app/engine/mini_python/syntax_error.h"

#include <string>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/syntax_messages.h"

namespace trevalin::mini_python {

void throwSyntaxError(std::u16string_view detail) {
  std::u16string message(messages::kSyntaxErrorPrefix);
  message += detail;
  throw PyRuntimeError(std::move(message));
}

}  // namespace trevalin::mini_python
