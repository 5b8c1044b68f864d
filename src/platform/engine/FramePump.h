#pragma once

#include <functional>

namespace bv {

// Outside work enters the frame at one known place: SDK notification queues (and, later, web
// transfers) register a pump here, and every World frame runs all pumps once, after the physics
// steps and before the per-frame calls, with the frame's real (unscaled) seconds. Pumps are
// process-wide because the services they drive live for the process, across scene loads.
class FramePump {
 public:
  using Pump = std::function<void(double realSeconds)>;
  static int Add(Pump pump);
  static void Remove(int id);
  // Runs every pump; an exception from one is logged and the others still run.
  static void RunAll(double realSeconds);
};

}  // namespace bv
