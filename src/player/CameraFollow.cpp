#include "player/CameraFollow.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

namespace bv {
namespace {

constexpr float kWindowMargin = 3;  // units beyond the view's top and bottom edges

}  // namespace

void CameraFollow::OnFirstFrame() { maxYPos = object().position().y; }

void CameraFollow::OnAfterFrame() {
  const SceneObject* chef = player.get();
  if (chef && chef->activeSelf()) {
    if (chef->position().y > maxYPos) maxYPos = chef->position().y;
    const Vec3 p = object().position();
    object().SetPosition({p.x, maxYPos, p.z});
  }
  // The course is stepped only around the view. The chef stays between the camera's height and
  // the fall line below it; before the next frame moves the window it can rise at most a bounce
  // (13.5 units a second; the CheeseJet is slower) over the most steps one frame runs, a third
  // of a second: 4.5 units, still inside the view's top half. The margin adds how far a piece
  // reaches from the height it is filed under (a hazard stands up to 2 units above its deck, a
  // cheese bobs 1 below its start), so whatever can be seen or touched is stepped.
  const Camera* camera = object().GetComponent<Camera>();
  const float half = (camera ? camera->orthographicSize : 5) + kWindowMargin;
  const float y = object().position().y;
  world().SetWindow(y - half, y + half);
}

}  // namespace bv
