#include "PointerFeed.h"

namespace bv::desktop {

void PointerFeed::Down(Vec2 position) { queue_.push_back({Event::Down, position}); }

void PointerFeed::Move(Vec2 position) {
  // Consecutive moves collapse into the last one; nothing between them would read them.
  if (!queue_.empty() && queue_.back().kind == Event::Move)
    queue_.back().position = position;
  else
    queue_.push_back({Event::Move, position});
}

void PointerFeed::Up() { queue_.push_back({Event::Up, {}}); }

void PointerFeed::BeginFrame(Pointer& pointer) {
  pointer.pressedThisFrame = pointer.releasedThisFrame = false;
  while (!queue_.empty()) {
    Event e = queue_.front();
    if (e.kind == Event::Move) {
      pointer.position = e.position;
      queue_.pop_front();
      continue;
    }
    if (e.kind == Event::Down) {
      if (pointer.held) {  // a second down without an up: only the position counts
        pointer.position = e.position;
        queue_.pop_front();
        continue;
      }
      pointer.held = true;
      pointer.pressedThisFrame = true;
      pointer.position = e.position;
      queue_.pop_front();
      return;
    }
    queue_.pop_front();
    if (!pointer.held) continue;
    pointer.held = false;
    pointer.releasedThisFrame = true;
    return;
  }
}

void PointerFeed::EndFrame(Pointer& pointer) { pointer.pressedThisFrame = pointer.releasedThisFrame = false; }

}  // namespace bv::desktop
