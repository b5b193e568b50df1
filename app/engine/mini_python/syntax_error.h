// Syntax errors of hole texts: the PyRuntimeError whose message begins "Error de sintaxis: ".
#pragma once

#include <string_view>

namespace trevalin::mini_python {

// Throws PyRuntimeError("Error de sintaxis: " + detail).
[[noreturn]] void throwSyntaxError(std::u16string_view detail);

}  // namespace trevalin::mini_python
