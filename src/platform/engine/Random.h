#pragma once

#include <cstdint>

namespace bv {

// The engine's one shared random generator. The game never seeds it; the headless driver and
// the command line may, so that a run can be repeated exactly.
class Random {
 public:
  // A whole number from `min` (included) to `max` (excluded); `min` when the range is empty.
  static int Range(int min, int max);
  // A real number from `min` to `max`, both ends included.
  static float Range(float min, float max);
  // A real number from 0 to 1, both included.
  static float Value();

  static void Seed(std::uint64_t seed);
  // Seeds from the operating system's entropy, as at process start.
  static void SeedFromEntropy();
};

}  // namespace bv
