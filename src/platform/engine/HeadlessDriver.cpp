/*
 * Steps the World and hands it scripted pointer edges. PointerDown and PointerUp change the held
 * state at once but leave the edge pending for the next AdvanceOne.
 */
#include "platform/engine/HeadlessDriver.h"

#include "platform/engine/Random.h"
#include "platform/engine/World.h"

#include <cmath>

namespace bv {

HeadlessDriver::HeadlessDriver(World& world, Options options) : world_(world), options_(options) {
  if (options_.seed) Random::Seed(*options_.seed);
}

void HeadlessDriver::Advance(int count) {
  for (int i = 0; i < count; ++i) AdvanceOne(options_.frameSeconds);
}

void HeadlessDriver::AdvanceOne(float seconds) {
  Pointer& p = world_.pointer();
  p.pressedThisFrame = pendingPress_;
  p.releasedThisFrame = pendingRelease_;
  // Cleared before the frame runs, so an edge scripted during it is kept for the following one.
  pendingPress_ = pendingRelease_ = false;
  world_.Frame(seconds);
  // Edges end with the frame that saw them.
  p.pressedThisFrame = false;
  p.releasedThisFrame = false;
}

void HeadlessDriver::AdvanceSeconds(double seconds) {
  // Whole frames, rounding up, with a tolerance so that 0.7 s at 60 fps is 42 frames, not 43.
  int frames = static_cast<int>(std::ceil(seconds / options_.frameSeconds - 1e-6));
  if (frames > 0) Advance(frames);
}

void HeadlessDriver::PointerDown(Vec2 screenPosition) {
  Pointer& p = world_.pointer();
  // A second down while held only moves the pointer. Down and up between two frames give one frame
  // both edges, with held already false.
  if (!p.held) pendingPress_ = true;
  p.held = true;
  p.position = screenPosition;
}

void HeadlessDriver::PointerMove(Vec2 screenPosition) { world_.pointer().position = screenPosition; }

void HeadlessDriver::PointerUp() {
  Pointer& p = world_.pointer();
  if (p.held) pendingRelease_ = true;
  p.held = false;
}

}  // namespace bv
