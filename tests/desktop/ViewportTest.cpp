#include "DesktopInput.h"
#include "Viewport.h"

#include <gtest/gtest.h>

namespace bv::desktop {
namespace {

// Output points (top-left origin) map to reference pixels (bottom-left origin) of the 9:16 view,
// whatever the window's shape: exact, bars at the sides, bars above and below.
TEST(DesktopViewport, OutputPointsMapToTheLetterboxedView) {
  const struct {
    int w, h;
    Vec2 output, reference;
  } cases[] = {
      {540, 960, {0, 0}, {0, 1920}},             // top left
      {540, 960, {540, 960}, {1080, 0}},         // bottom right
      {540, 960, {270, 480}, {540, 960}},        // centre
      {1000, 960, {230, 960}, {0, 0}},           // bars at the sides: the view starts at x 230
      {1000, 960, {500, 0}, {540, 1920}},
      {540, 1200, {0, 120}, {0, 1920}},          // bars above and below: the view starts at y 120
      {540, 1200, {540, 1080}, {1080, 0}},
      {1000, 960, {10, 480}, {0, 960}},          // on a bar: clamped to the view's edge
      {540, 1200, {270, 5}, {540, 1920}},
  };
  for (const auto& c : cases) {
    const Viewport v = Viewport::Fit(c.w, c.h);
    const Vec2 r = v.ToReference(c.output);
    EXPECT_NEAR(r.x, c.reference.x, 0.5f) << c.w << "x" << c.h << " at " << c.output.x << "," << c.output.y;
    EXPECT_NEAR(r.y, c.reference.y, 0.5f) << c.w << "x" << c.h << " at " << c.output.x << "," << c.output.y;
    const Vec2 back = v.ToOutput(r);
    const Vec2 again = v.ToReference(back);
    EXPECT_NEAR(again.x, r.x, 0.01f);
    EXPECT_NEAR(again.y, r.y, 0.01f);
  }
}

// On a high-DPI screen the window's points are half the renderer's pixels; a click lands at the
// same place of the view either way.
TEST(DesktopViewport, WindowPointsOfAHighDpiWindowMapLikeOutputPixels) {
  const DesktopInput::Geometry lowDpi{540, 960, 540, 960};
  const DesktopInput::Geometry highDpi{540, 960, 1080, 1920};
  for (Vec2 p : {Vec2{0, 0}, Vec2{270, 480}, Vec2{100, 900}}) {
    const Vec2 a = DesktopInput::ToReference(p.x, p.y, lowDpi);
    const Vec2 b = DesktopInput::ToReference(p.x, p.y, highDpi);
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f);
  }
  const Vec2 centre = DesktopInput::ToReference(270, 480, highDpi);
  EXPECT_NEAR(centre.x, 540, 0.5f);
  EXPECT_NEAR(centre.y, 960, 0.5f);
}

}  // namespace
}  // namespace bv::desktop
