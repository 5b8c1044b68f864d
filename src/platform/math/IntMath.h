#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace bv {

// The save record's counters are 32-bit values that wrap on overflow, as its .NET peers compute
// them. Signed overflow is undefined in C++, so sums and products are taken in 64 bits and wrapped
// here, on purpose and in one place.
constexpr std::int32_t WrapToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// A position as a whole number, toward zero. A position gone bad (NaN after a physics blow-up)
// counts as 0 and one beyond the int range as its nearer end, instead of the undefined cast.
inline int ToIntTowardZero(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kMax = 2147483520.f;  // the largest float below 2^31
  if (value >= kMax) return std::numeric_limits<int>::max();
  if (value <= -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace bv
