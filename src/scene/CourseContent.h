#pragma once

#include "platform/engine/Template.h"

#include <array>
#include <vector>

namespace bv {

// The templates of the course: seven platform families of four variants each (variant 0 the
// widest deck, variant 3 the narrowest), the winning and safe platforms, cheese, the falling
// cheese of the rain, and the three power-up pickups. Each is named after the field that holds
// it ("cleans0" … "breakables3", "WinPlatform", "powerups1"), since copies carry that name.
struct CourseTemplates {
  std::vector<Template> cleans, easyObsticle, hardObstacle, cleanMove, easyMoveObstacle, hardMoveOnstacle, breakables;
  Template WinPlatform, safePlatform, cheese, fallingCheese;
  std::vector<Template> powerups;  // CheeseJet, Shield, Wrench
};

CourseTemplates MakeCourseTemplates();

// Deck sizes, exposed for the tests that check every platform is reachable and in view.
struct DeckSizes {
  static constexpr std::array<float, 4> kStatic{2.6f, 2.2f, 2.0f, 1.8f};
  static constexpr std::array<float, 4> kMoving{2.0f, 1.8f, 1.7f, 1.6f};
  // A moving deck turns back at ±this; the narrower the deck, the further out it may slide.
  static constexpr std::array<float, 4> kMovingTurn{1.3f, 1.5f, 1.6f, 1.7f};
  static constexpr float kBreakable = 1.6f;
  static constexpr float kThickness = 0.3f;       // the trigger the chef bounces from
  static constexpr float kDrawnThickness = 0.34f;  // the deck's picture, a little thicker
};

}  // namespace bv
