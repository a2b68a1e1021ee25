// The engine's seeded random generator, identical on every target (no library distributions).
#pragma once

#include <cstdint>

namespace zk::engine {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t Next();
  // [min, max): the upper end excluded; min when max <= min.
  int Range(int min, int max);
  // [min, max]: both ends included.
  float Range(float min, float max);

 private:
  std::uint64_t s_[4];
};

}  // namespace zk::engine
