// What a built-in needs from the running interpreter: calling a function value.
//
// map(...), filter(...) and count(...) call the learner's function for every item. The
// interpreter implements this interface and hands it to each built-in call; the built-ins
// keep no pointer to it beyond the call.
#pragma once

#include <span>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

class CallContext {
 public:
  virtual ~CallContext() = default;

  // The interpreter's `_invokeValue`: calls a PyFunction or PyLambda with the arguments and
  // returns its result; fails (PyRuntimeError) for a value that is no function or a wrong
  // number of arguments. It may tick, pause or be cancelled like any call. The arguments are
  // only read (the call binds copies of them).
  virtual Value invokeValue(const Value& function, std::span<const Value> args) = 0;
};

}  // namespace trevalin::mini_python
