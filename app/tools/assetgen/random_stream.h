// A small seeded random stream, so every run of the generator writes the same files.
#pragma once

#include <cstdint>

namespace zarnik::assetgen {

// SplitMix64: the same numbers on every machine and compiler, unlike std distributions.
class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  // Uniform in [low, high).
  float Range(float low, float high) { return low + (high - low) * Unit(); }
  // Uniform in [low, high).
  int Int(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low)); }
  // Uniform in [-1, 1).
  float Signed() { return Unit() * 2.0f - 1.0f; }

 private:
  std::uint64_t state_;
};

}  // namespace zarnik::assetgen
