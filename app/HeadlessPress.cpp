/*
 * Turns an element's name into a touch at the centre of its UiRect: one frame runs with the finger
 * down and one after it lifts.
 */
#include "HeadlessPress.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/UiRect.h"

namespace bv::app {

bool HeadlessPress(HeadlessDriver& driver, const std::string& name) {
  SceneObject* target = driver.world().FindByName(name);
  const UiRect* rect = target ? target->GetComponent<UiRect>() : nullptr;
  if (!rect) return false;
  driver.PointerDown(rect->center());
  driver.Advance(1);
  driver.PointerUp();
  driver.Advance(1);
  return true;
}

}  // namespace bv::app
