// A hole text, as a learner types it: compiled and evaluated as an expression, an
// expression statement, a comma-separated argument list and print arguments, against a
// small fake interpreter (fuzz/support/fuzz_eval_context.h) with a budget of calls.
//
// A text may be refused (a syntax error) or fail when it runs (a learner error), both as a
// PyRuntimeError with a message; anything else escaping, a crash, a sanitizer report or a
// hang is a finding. Every value produced is printed, as print and the monitors would.
#include <cstddef>
#include <cstdint>

#include "app/engine/mini_python/text.h"
#include "fuzz/support/fuzz_eval_context.h"
#include "fuzz/support/fuzz_support.h"

using namespace trevalin;
using mini_python::PyRuntimeError;

namespace {

template <typename Run>
void guarded(Run run) {
  try {
    run();
  } catch (const PyRuntimeError& error) {
    FUZZ_CHECK(!error.message().empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  fuzz::FuzzEvalContext context;
  guarded([&] { mini_python::pyStringify(context.caches.eval(text, context)); });
  guarded([&] { context.caches.evalStatement(text, context); });
  guarded([&] {
    for (const auto& value : context.caches.evalArgList(text, context)) mini_python::_reprValue(value);
  });
  guarded([&] {
    const mini_python::PrintArgs args = context.caches.evalPrintArgs(text, context);
    for (const auto& value : args.values) mini_python::pyStringify(value);
  });
  // The same text a second time comes from the caches and must behave the same way.
  guarded([&] { mini_python::pyStringify(context.caches.eval(text, context)); });
  return 0;
}
