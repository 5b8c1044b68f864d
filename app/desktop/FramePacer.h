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
  // The length to give the frame that just took `lap` seconds: `nominal` while the game clock
  // stays within half a frame of real time, else what catches it up (a stall counts as at most
  // a quarter of a second). Steady frames keep the game's decisions on a regular step, so a
  // recorded session replays exactly and compactly. `drift` is the game clock's lag, kept by
  // the caller.
  static double Steady(double lap, double nominal, double& drift);

 private:
  std::uint64_t frequency_;
  std::uint64_t due_ = 0;
  std::uint64_t lastLap_ = 0;
};

}  // namespace bv::desktop
