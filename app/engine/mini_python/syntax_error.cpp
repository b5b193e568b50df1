#include "app/engine/mini_python/syntax_error.h"

#include <string>

#include "app/engine/mini_python/py_runtime_error.h"

namespace trevalin::mini_python {

void throwSyntaxError(std::u16string_view detail) {
  std::u16string message = u"Error de sintaxis: ";
  message += detail;
  throw PyRuntimeError(std::move(message));
}

}  // namespace trevalin::mini_python
