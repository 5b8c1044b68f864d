#pragma once

namespace bv {

// The engine's clocks for the current frame. Game logic reads these, never the wall clock.
struct Time {
  float deltaTime = 0;          // scaled frame time; the fixed step inside physics-step calls
  float unscaledDeltaTime = 0;  // real frame time
  float fixedDeltaTime = 0.02f; // the physics step
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real seconds since start
  long frameCount = 0;          // frames begun since start
  int targetFrameRate = -1;     // -1: the platform's default
  bool inPhysicsStep = false;
};

}  // namespace bv
