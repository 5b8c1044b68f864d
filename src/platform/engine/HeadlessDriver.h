#pragma once

#include "platform/math/Vec.h"

#include <cstdint>
#include <optional>

namespace bv {

class World;

// Runs a World without a window: fixed frame times and a scripted primary pointer. With the same
// seed and frame time, every run is the same.
class HeadlessDriver {
 public:
  struct Options {
    float frameSeconds = 1.f / 60.f;
    std::optional<std::uint64_t> seed;
  };

  HeadlessDriver(World& world, Options options);

  // Runs `count` frames. The pointer's pressed and released edges last one frame.
  void Advance(int count = 1);
  // Runs one frame of `seconds` instead of the driver's frame time (a recorded uneven frame).
  void AdvanceOne(float seconds);
  // Runs frames until at least `seconds` of real time have passed.
  void AdvanceSeconds(double seconds);

  // The finger: down at a screen position, moved while held, lifted.
  void PointerDown(Vec2 screenPosition);
  void PointerMove(Vec2 screenPosition);
  void PointerUp();

  World& world() { return world_; }
  float frameSeconds() const { return options_.frameSeconds; }

 private:
  World& world_;
  Options options_;
  bool pendingPress_ = false;
  bool pendingRelease_ = false;
};

}  // namespace bv
