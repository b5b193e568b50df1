// The value layer on the hot path of every step: arithmetic, comparison, list indexing, the
// print text of a real and short texts made and dropped. Figures are per operation; compare
// them across commits.
#include <benchmark/benchmark.h>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"

namespace {

using namespace trevalin::mini_python;

void IntAddition(benchmark::State& state) {
  Value total = Value::integer(0);
  const Value one = Value::integer(1);
  for (auto _ : state) {
    total = _arith(total, ArithOp::add, one);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(IntAddition);

void RealMultiplication(benchmark::State& state) {
  Value x = Value::real(1.0000001);
  const Value factor = Value::integer(1);
  for (auto _ : state) {
    x = _arith(x, ArithOp::multiply, factor);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(RealMultiplication);

void IntModulo(benchmark::State& state) {
  Value x = Value::integer(-123456789);
  const Value m = Value::integer(97);
  for (auto _ : state) benchmark::DoNotOptimize(_arith(x, ArithOp::modulo, m));
}
BENCHMARK(IntModulo);

void CompareIntWithReal(benchmark::State& state) {
  const Value a = Value::integer(41);
  const Value b = Value::real(41.5);
  for (auto _ : state) benchmark::DoNotOptimize(_compare(a, CompareOp::less, b));
}
BENCHMARK(CompareIntWithReal);

void CompareTexts(benchmark::State& state) {
  const Value a = Value::text(u"manzana");
  const Value b = Value::text(u"manzanas");
  for (auto _ : state) benchmark::DoNotOptimize(_compare(a, CompareOp::equal, b));
}
BENCHMARK(CompareTexts);

void ListIndexing(benchmark::State& state) {
  ValueVector items;
  for (int i = 0; i < 1000; ++i) items.push_back(Value::integer(i));
  const Value list = Value::list(std::move(items));
  std::int64_t k = 0;
  for (auto _ : state) {
    // -500 .. 499: the negative half counts from the end.
    benchmark::DoNotOptimize(_index(list, Value::integer(k - 500)));
    k = (k + 7) % 1000;
  }
}
BENCHMARK(ListIndexing);

void StringifyReal(benchmark::State& state) {
  const Value x = Value::real(0.1 + 0.2);
  for (auto _ : state) benchmark::DoNotOptimize(pyStringify(x));
}
BENCHMARK(StringifyReal);

void StringifyWholeReal(benchmark::State& state) {
  const Value x = Value::real(1e20);
  for (auto _ : state) benchmark::DoNotOptimize(pyStringify(x));
}
BENCHMARK(StringifyWholeReal);

void CopyText(benchmark::State& state) {
  const Value text = Value::text(std::u16string(200, u'a'));
  for (auto _ : state) {
    Value copy = text;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopyText);

// A hundred thousand short texts made, then dropped, as `parts.append(str(i))` and split make
// them: the figure is per text (its digits, its block and giving the block back).
void MakeAndDropShortTexts(benchmark::State& state) {
  ValueVector texts;
  texts.reserve(100000);
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) texts.push_back(Value::text(intToText(100000 + i)));
    benchmark::DoNotOptimize(texts.data());
    texts.clear();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(MakeAndDropShortTexts);

}  // namespace
