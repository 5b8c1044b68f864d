#include "platform/ui/UiRect.h"

#include "platform/engine/SceneObject.h"

#include <cmath>

namespace bv {

Vec2 UiRect::center() const { return object().position().xy(); }

bool UiRect::Contains(Vec2 screenPoint) const {
  // A mirrored element (negative scale) covers the same box as an unmirrored one.
  Vec3 scale = object().lossyScale();
  Vec2 half{size.x * std::fabs(scale.x) / 2, size.y * std::fabs(scale.y) / 2};
  Vec2 c = center();
  return std::fabs(screenPoint.x - c.x) <= half.x && std::fabs(screenPoint.y - c.y) <= half.y;
}

}  // namespace bv
