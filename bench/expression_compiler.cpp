// Compiling a hole text and evaluating it compiled: the two costs of every expression hole.
// "allocs/iter" counts heap allocations per evaluation (operator new is counted in this
// program only).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <unordered_map>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/value.h"

namespace {
std::atomic<long> allocationCount{0};
}

// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace trevalin::mini_python {
namespace {

// Globals only, no functions: enough for arithmetic and built-ins.
class BenchContext final : public EvalContext {
 public:
  std::unordered_map<std::u16string, Value> variables;

  const Value* findVariable(const std::u16string& name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  }
  void assign(const std::u16string& name, const Value& value) override {
    variables[name] = value;
  }
  Value _turtleReporter(const std::u16string&, std::span<const Value>) override { return {}; }
  Value callFunction(const std::u16string& name, std::span<const Value>, bool) override {
    return lookup(name);
  }
  Value invokeValue(const Value& function, std::span<const Value>) override { return function; }
};

BenchContext makeContext() {
  BenchContext ctx;
  ctx.variables[u"x"] = Value::integer(21);
  ctx.variables[u"i"] = Value::integer(12);
  ValueVector items;
  for (int n = 0; n < 10; ++n) items.push_back(Value::integer(n));
  ctx.variables[u"lista"] = Value::list(std::move(items));
  return ctx;
}

void BM_CompileTypicalHole(benchmark::State& state) {
  for (auto _ : state) {
    CompileCaches caches;
    benchmark::DoNotOptimize(&caches.expression("x * 2 + len(lista) - 1"));
  }
}
BENCHMARK(BM_CompileTypicalHole);

void evaluate(benchmark::State& state, const char* text) {
  BenchContext ctx = makeContext();
  CompileCaches caches;
  const Evaluator& compiled = caches.expression(text);
  const long before = allocationCount.load();
  for (auto _ : state) benchmark::DoNotOptimize(compiled.eval(ctx));
  state.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(allocationCount.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_EvaluateTypicalHole(benchmark::State& state) {
  evaluate(state, "x * 2 + len(lista) - 1");
}
BENCHMARK(BM_EvaluateTypicalHole);

void BM_EvaluateSquarePlusOne(benchmark::State& state) { evaluate(state, "i * i + 1"); }
BENCHMARK(BM_EvaluateSquarePlusOne);

// What a statement pays per hole: the cache look-up by text, then the evaluation.
void BM_CachedEvalByText(benchmark::State& state) {
  BenchContext ctx = makeContext();
  CompileCaches caches;
  const std::string text = "x * 2 + len(lista) - 1";
  for (auto _ : state) benchmark::DoNotOptimize(caches.eval(std::string_view(text), ctx));
}
BENCHMARK(BM_CachedEvalByText);

}  // namespace
}  // namespace trevalin::mini_python
