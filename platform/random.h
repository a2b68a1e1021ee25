// The engine's one seeded random generator.
#pragma once

namespace zk::Random {

// An int in [min, max): the upper end is excluded. Returns min when max <= min.
int Range(int min, int max);
// A real number in [min, max]: both ends included.
float Range(float min, float max);

}  // namespace zk::Random
