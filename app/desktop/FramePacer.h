#pragma once

#include <cstdint>

namespace bv::desktop {

// Keeps a loop to a frame rate on the wall clock: Wait sleeps until the next frame is due. A
// loop that falls behind (a stall, a slow frame) starts afresh instead of rushing to catch up.
class FramePacer {
 public:
  FramePacer();
  // Sleeps until `period` seconds after the previous frame became due.
  void Wait(double period);
  // Seconds since the previous call (the first call: `first`).
  double Lap(double first);

 private:
  std::uint64_t frequency_;
  std::uint64_t due_ = 0;
  std::uint64_t lastLap_ = 0;
};

}  // namespace bv::desktop
