#pragma once

#include "level/FlyAwayEffect.h"

namespace bv {

// The fly-away effect that heads for the upper right of the screen, (1.8, 4.5), more slowly.
class FlyingAngelEngine final : public FlyAwayEffect {
 public:
  static constexpr FlyAwaySettings kSettings{
      .targetPosition = {1.8f, 4.5f}, .targetScale = 0.2f, .shrinkEndScale = 0.15f,
      .scaleSpeed = 0.5f, .moveSpeed = 5, .removalHeight = 4.4f};
  FlyingAngelEngine() : FlyAwayEffect(kSettings) {}
};

}  // namespace bv
