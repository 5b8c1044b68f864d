#pragma once

#include "level/FlyAwayEffect.h"

namespace bv {

// The fly-away effect that heads for the upper left of the screen, (-1.5, 4.5).
class CoinTextMeshEngine final : public FlyAwayEffect {
 public:
  static constexpr FlyAwaySettings kSettings{
      .targetPosition = {-1.5f, 4.5f}, .targetScale = 0.17f, .shrinkEndScale = 0.12f,
      .scaleSpeed = 0.5f, .moveSpeed = 10, .removalHeight = 4.4f};
  CoinTextMeshEngine() : FlyAwayEffect(kSettings) {}
};

}  // namespace bv
