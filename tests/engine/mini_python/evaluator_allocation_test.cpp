// Evaluating a compiled arithmetic hole must not touch the heap: a loop body of 20 million
// steps would otherwise spend its time in the allocator. Counted through the sanitizer's
// allocation hooks, so only the sanitizer build (the one the tests run in) can check it.
#include <gtest/gtest.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships the library but not this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#endif

#include "tests/engine/mini_python/fake_eval_context.h"

namespace trevalin::mini_python {
namespace {

#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void onMalloc(const volatile void*, std::size_t) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}
void onFree(const volatile void*) {}

bool installHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  return installed;
}
#endif

TEST(CompiledExpressionAllocation, ArithmeticComparisonsAndLenRunWithoutAllocating) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocation counting needs the sanitizer build";
#else
  ASSERT_TRUE(installHooks());
  testing::FakeEvalContext ctx;
  ctx.variables[u"i"] = Value::integer(12);
  ctx.variables[u"x"] = Value::real(2.5);
  ctx.variables[u"lista"] = Value::list({Value::integer(1), Value::integer(2)});
  for (const char* text : {"i * i + 1", "x * 2 + len(lista) - 1", "i < 10 and not i == 3 or -i",
                           "lista[1] if i % 2 == 0 else pi"}) {
    const Evaluator& compiled = ctx.caches.expression(text);
    compiled.eval(ctx);  // warm
    allocations = 0;
    counting = true;
    for (int n = 0; n < 1000; ++n) compiled.eval(ctx);
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << text;
  }
  // The counter works: a list display must allocate.
  const Evaluator& list = ctx.caches.expression("[i]");
  allocations = 0;
  counting = true;
  list.eval(ctx);
  counting = false;
  EXPECT_GT(allocations.load(), 0);
#endif
}

}  // namespace
}  // namespace trevalin::mini_python
