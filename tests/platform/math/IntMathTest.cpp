/*
 * Pins down two conversions to int at the edges of the range: 64-bit values wrap, while floats are
 * truncated and clamped, with NaN giving 0.
 */
#include "platform/math/IntMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bv {
namespace {

TEST(IntMath, WrapsLikeThirtyTwoBitCounters) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(WrapToInt32(kMax + 1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(WrapToInt32(-kMax - 2), kMax);
  // The square of 2^31 - 1 is 2^62 - 2^32 + 1, which leaves 1 modulo 2^32; adding 20 gives 21.
  EXPECT_EQ(WrapToInt32(kMax * kMax + 20), 21);
  EXPECT_EQ(WrapToInt32(-5), -5);
}

TEST(IntMath, PositionsBecomeIntsTowardZeroAndNeverUndefined) {
  const std::pair<float, int> cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {std::nanf(""), 0},
      {INFINITY, std::numeric_limits<int>::max()},
      {-INFINITY, std::numeric_limits<int>::min()},
      {3e9f, std::numeric_limits<int>::max()},
      {-3e9f, std::numeric_limits<int>::min()},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ToIntTowardZero(in), out) << in;
}

}  // namespace
}  // namespace bv
