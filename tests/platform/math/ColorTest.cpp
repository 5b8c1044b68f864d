/*
 * Runs one parameterized test over a table of HSV inputs and the RGB colours they must give,
 * covering the hue circle, its wrap at both ends, and reduced saturation and value.
 */
#include "platform/math/Color.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bv {
namespace {

struct HsvCase {
  // Hue is a fraction of a full turn, so 1/3 is green and 1/6 is yellow.
  float h, s, v;
  Color rgb;
};

// Readable test names (the value, not its bytes).
void PrintTo(const HsvCase& c, std::ostream* os) { *os << "h=" << c.h << " s=" << c.s << " v=" << c.v; }

class ColorFromHsv : public ::testing::TestWithParam<HsvCase> {};

TEST_P(ColorFromHsv, MatchesTheColourWheel) {
  const HsvCase& c = GetParam();
  Color got = Color::FromHsv(c.h, c.s, c.v);
  // The tolerance matters for hue 0.999999, where blue is still about 6e-6 instead of 0.
  EXPECT_NEAR(got.r, c.rgb.r, 1e-5f) << "h=" << c.h;
  EXPECT_NEAR(got.g, c.rgb.g, 1e-5f) << "h=" << c.h;
  EXPECT_NEAR(got.b, c.rgb.b, 1e-5f) << "h=" << c.h;
  EXPECT_EQ(got.a, 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorFromHsv,
    ::testing::Values(HsvCase{0, 1, 1, {1, 0, 0, 1}}, HsvCase{1.f / 6, 1, 1, {1, 1, 0, 1}},
                      HsvCase{0.25f, 1, 1, {0.5f, 1, 0, 1}}, HsvCase{1.f / 3, 1, 1, {0, 1, 0, 1}},
                      HsvCase{0.5f, 1, 1, {0, 1, 1, 1}}, HsvCase{2.f / 3, 1, 1, {0, 0, 1, 1}},
                      HsvCase{0.75f, 1, 1, {0.5f, 0, 1, 1}}, HsvCase{5.f / 6, 1, 1, {1, 0, 1, 1}},
                      HsvCase{0.999999f, 1, 1, {1, 0, 0, 1}},
                      // The hue wraps both ways.
                      HsvCase{1, 1, 1, {1, 0, 0, 1}}, HsvCase{1.25f, 1, 1, {0.5f, 1, 0, 1}},
                      HsvCase{-0.25f, 1, 1, {0.5f, 0, 1, 1}},
                      // Saturation and value.
                      HsvCase{0.5f, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}}, HsvCase{0, 0.5f, 1, {1, 0.5f, 0.5f, 1}},
                      HsvCase{0.3f, 1, 0, {0, 0, 0, 1}}));

}  // namespace
}  // namespace bv
