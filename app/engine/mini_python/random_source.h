// The random numbers of a program: random(), randint(a, b), gauss(m, d) and random_seed(n).
//
// The generator is std::mt19937_64, whose raw output the standard fixes bit for bit; every
// mapping of that output to reals and ranges is ours (std::uniform_*_distribution differs
// between standard libraries), so a seed gives the same numbers with every toolchain.
// An unseeded source starts from std::random_device and so differs from run to run.
#pragma once

#include <cstdint>
#include <random>

namespace trevalin::mini_python {

class RandomSource {
 public:
  // Seeded from std::random_device.
  RandomSource();
  explicit RandomSource(std::int64_t seed);

  // The next raw 64 bits.
  std::uint64_t nextRaw() { return engine_(); }
  // A real in [0, 1): the top 53 bits of one draw.
  double nextReal();
  // An integer in [0, bound) without bias (rejection sampling); bound 0 stands for 2^64, the
  // whole range of one draw.
  std::uint64_t nextBelow(std::uint64_t bound);

 private:
  std::mt19937_64 engine_;
};

}  // namespace trevalin::mini_python
