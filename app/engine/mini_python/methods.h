// Method calls inside expressions: nombre.upper(), lista.pop(), d.get('k', 0), t.xcor(), ...
//
// The receiver is tested in a fixed order: text, turtle, patch grid, dictionary, list; any
// other kind answers "AttributeError: {kind} no tiene .{name}().". Turtle and grid methods
// are the world's (world_hooks.h). Methods that change a list (append, insert, remove, sort,
// reverse) are statements; inside an expression they are refused and the list stays as it was.
#pragma once

#include <span>
#include <string_view>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

// `_callMethod`: receiver and arguments already evaluated, in order.
Value _callMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args);

}  // namespace trevalin::mini_python
