/*
 * Checks the bounds of the random ranges and that a seed fixes the sequence. The generator is
 * static, so each test seeds it first and does not depend on what was drawn before.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace bv {
namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundAndRealRangesIncludeBothEnds) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) seen.insert(Random::Range(0, 4));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  // An empty integer range gives back its bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 10000; ++i) {
    float f = Random::Range(-0.8f, 0.8f);
    ASSERT_GE(f, -0.8f);
    ASSERT_LE(f, 0.8f);
    float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
  }
}

TEST(Random, ASeedRepeatsTheSequence) {
  Random::Seed(42);
  int a = Random::Range(0, 1000000);
  float b = Random::Value();
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Value(), b);
}

}  // namespace
}  // namespace bv
