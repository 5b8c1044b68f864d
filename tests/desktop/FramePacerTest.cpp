#include "FramePacer.h"

#include <gtest/gtest.h>

namespace bv::desktop {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frame lengths as the game gets them for laps a window measures: the pacer's jitter is smoothed
// away, a steady shortfall is paid back in one longer frame, a stall counts a quarter second.
TEST(DesktopFramePacer, SteadyFramesFollowRealTimeWithinHalfAFrame) {
  struct Case {
    const char* what;
    std::vector<double> laps, steps;
  };
  const Case cases[] = {
      {"jitter", {kFrame * 1.1, kFrame * 0.9, kFrame * 1.2, kFrame * 0.8}, {kFrame, kFrame, kFrame, kFrame}},
      {"a slow display", {0.02, 0.02, 0.02}, {kFrame, kFrame, kFrame + 3 * (0.02 - kFrame)}},
      {"a stall", {3.0, kFrame}, {0.25, kFrame}},
      {"a burst", {0.0, kFrame}, {0.0, kFrame}},
  };
  for (const Case& c : cases) {
    double drift = 0;
    for (size_t i = 0; i < c.laps.size(); ++i)
      EXPECT_NEAR(FramePacer::Steady(c.laps[i], kFrame, drift), c.steps[i], 1e-12) << c.what << " frame " << i;
  }
}

}  // namespace
}  // namespace bv::desktop
