// The random generator's draw rules: ints exclude the upper end, reals include both ends.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/rng.h"

namespace zk::engine {
namespace {

// The seed is fixed, so the counts repeat from run to run. 110000 draws over 11 values average
// 10000 each with a standard deviation near 95, so the 500 margin is over five deviations wide.
TEST(Rng, IntDrawsCoverMinToMaxExcludedEvenly) {
  Rng r(7);
  std::vector<int> counts(11, 0);
  for (int i = 0; i < 110000; ++i) {
    const int v = r.Range(0, 11);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 11);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  std::set<int> neg;
  for (int i = 0; i < 1000; ++i) neg.insert(r.Range(-2, 1));
  EXPECT_EQ(neg, (std::set<int>{-2, -1, 0}));
}

TEST(Rng, RealDrawsStayWithinBothEndsAndTheSameSeedRepeats) {
  Rng a(3), b(3), c(4);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const float v = a.Range(-1.f, 1.f);
    ASSERT_GE(v, -1.f);
    ASSERT_LE(v, 1.f);
    EXPECT_EQ(v, b.Range(-1.f, 1.f));
    // All three generators must draw once per round to stay in step.
    differs |= v != c.Range(-1.f, 1.f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(2.f, 2.f), 2.f);
}

}  // namespace
}  // namespace zk::engine
