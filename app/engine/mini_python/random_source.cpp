#include "app/engine/mini_python/random_source.h"

namespace trevalin::mini_python {

namespace {

std::uint64_t freshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

RandomSource::RandomSource() : engine_(freshSeed()) {}

RandomSource::RandomSource(std::int64_t seed) : engine_(static_cast<std::uint64_t>(seed)) {}

double RandomSource::nextReal() {
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

std::uint64_t RandomSource::nextBelow(std::uint64_t bound) {
  if (bound == 0) return engine_();
  // Draws at or above the largest multiple of bound that fits are thrown away, so every
  // remainder is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t draw = engine_();
  while (draw >= limit && limit != 0) draw = engine_();
  return draw % bound;
}

}  // namespace trevalin::mini_python
