#include "platform/engine/Random.h"

#include <random>

namespace bv {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Unbiased: rejection sampling over the 64-bit output.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = generator()();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 bits give every float step in [0, 1]; dividing by 2^24 - 1 makes both ends reachable.
  const std::uint64_t bits = generator()() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

void Random::Seed(std::uint64_t seed) { generator().seed(seed); }

void Random::SeedFromEntropy() { generator().seed(std::random_device{}()); }

}  // namespace bv
