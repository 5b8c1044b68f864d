/*
 * Sleeps a loop until its next frame is due, measures the time between laps, and evens those laps
 * out into frame lengths.
 */
#include "FramePacer.h"

#include <SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace bv::desktop {

FramePacer::FramePacer() : frequency_(SDL_GetPerformanceFrequency()) {}

void FramePacer::Wait(double period) {
  const auto step = static_cast<std::uint64_t>(period * static_cast<double>(frequency_));
  std::uint64_t now = SDL_GetPerformanceCounter();
  // A frame up to one period late keeps the schedule, so its wait is shorter or none; a later one
  // restarts the schedule from now.
  if (due_ == 0 || now > due_ + step) due_ = now;  // first frame, or fallen behind
  due_ += step;
  while (now < due_) {
    const double left = static_cast<double>(due_ - now) / static_cast<double>(frequency_);
    // Sleep in whole milliseconds while there is time; the last one in short naps.
    SDL_Delay(left > 0.002 ? static_cast<Uint32>(left * 1000) - 1 : 0);
    now = SDL_GetPerformanceCounter();
  }
}

double FramePacer::Lap(double first) {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double seconds = lastLap_ == 0 ? first : static_cast<double>(now - lastLap_) / static_cast<double>(frequency_);
  lastLap_ = now;
  return seconds;
}

double FramePacer::Steady(double lap, double nominal, double& drift) {
  constexpr double kLongest = 0.25;
  drift += std::clamp(lap, 0.0, kLongest) - nominal;
  // With a nominal 16.7 ms and laps of 20 ms, drift grows to 3.3, 6.7, then 10, which is past 8.3,
  // so the third frame gets 26.7 ms.
  if (std::fabs(drift) <= nominal / 2) return nominal;
  const double step = std::clamp(nominal + drift, 0.0, kLongest);
  drift = 0;
  return step;
}

}  // namespace bv::desktop
