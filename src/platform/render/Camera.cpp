/*
 * Converts points between world units and screen pixels, with the camera's position at the
 * screen's centre.
 */
#include "platform/render/Camera.h"

#include "platform/engine/SceneObject.h"

namespace bv {

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 screenSize) const {
  // The height alone sets the scale for both axes: 1920 pixels over 10 units give 192 pixels per
  // unit.
  const float pixelsPerUnit = screenSize.y / viewHeight();
  Vec2 center = object().position().xy();
  return {screenSize.x / 2 + (world.x - center.x) * pixelsPerUnit, screenSize.y / 2 + (world.y - center.y) * pixelsPerUnit};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 screenSize) const {
  const float unitsPerPixel = viewHeight() / screenSize.y;
  Vec2 center = object().position().xy();
  return {center.x + (screen.x - screenSize.x / 2) * unitsPerPixel, center.y + (screen.y - screenSize.y / 2) * unitsPerPixel};
}

}  // namespace bv
