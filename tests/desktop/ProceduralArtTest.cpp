#include "ProceduralArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace bv::desktop {
namespace {

struct Coverage {
  float covered = 0;  // share of pixels at least half opaque
  Rgba mean;          // mean colour of those pixels
};

Coverage Measure(const Canvas& c) {
  Coverage out;
  out.mean = {0, 0, 0, 1};
  int n = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      Rgba p = c.At(x, y);
      if (p.a < 0.5f) continue;
      ++n;
      out.mean.r += p.r, out.mean.g += p.g, out.mean.b += p.b;
    }
  out.covered = static_cast<float>(n) / static_cast<float>(c.width() * c.height());
  if (n) out.mean.r /= static_cast<float>(n), out.mean.g /= static_cast<float>(n), out.mean.b /= static_cast<float>(n);
  return out;
}

float Distance(Rgba a, Rgba b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Every sprite paints something visible at the shapes the game gives it: square, a wide deck, a
// tall box, and small. (An icon keeps its own shape, so in a wide box it covers little of it.)
TEST(DesktopProceduralArt, EverySpritePaintsAVisiblePictureAtEveryShape) {
  const struct {
    int w, h;
  } shapes[] = {{96, 96}, {240, 32}, {40, 96}, {12, 12}};
  for (const std::string& name : ProceduralArt::Names())
    for (auto [w, h] : shapes) {
      Canvas c(w, h);
      ASSERT_TRUE(ProceduralArt::Paint(name, {}, c)) << name;
      EXPECT_GT(Measure(c).covered, 0.01f) << name << " at " << w << "x" << h;
    }
}

// A picture painted in bands of rows, as large sprites are on several threads, is the picture
// painted whole, to the byte.
TEST(DesktopProceduralArt, APicturePaintedInBandsIsThePicturePaintedWhole) {
  constexpr int kW = 45, kH = 80;
  const int cuts[] = {0, 1, 27, 28, 61, kH};
  for (const std::string& name : ProceduralArt::Names()) {
    Canvas whole(kW, kH);
    ProceduralArt::Paint(name, {.skin = 2, .pose = ChefPose::Jump}, whole);
    std::vector<std::uint8_t> banded;
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
      Canvas band = Canvas::Band(kW, kH, cuts[i], cuts[i + 1] - cuts[i]);
      ProceduralArt::Paint(name, {.skin = 2, .pose = ChefPose::Jump}, band);
      const std::vector<std::uint8_t> rows = band.ToRgba8();
      banded.insert(banded.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(banded, whole.ToRgba8()) << name;
  }
}

// What is said to be opaque covers every pixel at any size: the drawer leaves out what it hides.
TEST(DesktopProceduralArt, OpaqueSpritesCoverEveryPixelAtEverySize) {
  const struct {
    int w, h;
  } sizes[] = {{540, 960}, {541, 963}, {1080, 240}, {7, 5}};
  ASSERT_TRUE(ProceduralArt::IsOpaque("Panel"));
  EXPECT_FALSE(ProceduralArt::IsOpaque("Button"));
  for (const std::string& name : ProceduralArt::Names()) {
    if (!ProceduralArt::IsOpaque(name)) continue;
    for (auto [w, h] : sizes) {
      Canvas c(w, h);
      ProceduralArt::Paint(name, {}, c);
      const std::vector<std::uint8_t> rgba = c.ToRgba8();
      size_t uncovered = 0;
      for (size_t i = 3; i < rgba.size(); i += 4) uncovered += rgba[i] != 255;
      EXPECT_EQ(uncovered, 0u) << name << " at " << w << "x" << h;
    }
  }
}

TEST(DesktopProceduralArt, AnUnknownNameGetsAPlainBoxAndSaysSo) {
  Canvas c(40, 40);
  EXPECT_FALSE(ProceduralArt::Paint("NoSuchSprite", {}, c));
  EXPECT_FALSE(ProceduralArt::Knows("NoSuchSprite"));
  EXPECT_GT(Measure(c).covered, 0.8f);  // grey, so the renderer's colour shows
}

// The five looks differ where they cover most (the jacket); the three poses differ in shape.
TEST(DesktopProceduralArt, TheChefsLooksAndPosesAreTellableApart) {
  std::vector<Coverage> looks;
  for (int skin = 0; skin < ChefArt::kSkins; ++skin) {
    Canvas c(120, 120);
    ProceduralArt::Paint("Chef", {skin, ChefPose::Idle}, c);
    looks.push_back(Measure(c));
  }
  for (int a = 0; a < ChefArt::kSkins; ++a)
    for (int b = a + 1; b < ChefArt::kSkins; ++b)
      EXPECT_GT(Distance(looks[a].mean, looks[b].mean), 0.06f) << "skins " << a << " and " << b;

  auto paint = [](ChefPose pose) {
    Canvas c(120, 120);
    ProceduralArt::Paint("Chef", {0, pose}, c);
    return c;
  };
  const Canvas idle = paint(ChefPose::Idle), jump = paint(ChefPose::Jump), fall = paint(ChefPose::Fall);
  auto differing = [](const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += std::fabs(a.At(x, y).a - b.At(x, y).a) > 0.5f;
    return n;
  };
  EXPECT_GT(differing(idle, jump), 200);
  EXPECT_GT(differing(idle, fall), 200);
  EXPECT_GT(differing(jump, fall), 200);
  EXPECT_EQ(ChefArt::PoseFromState("Jump"), ChefPose::Jump);
  EXPECT_EQ(ChefArt::PoseFromState("Fall"), ChefPose::Fall);
  EXPECT_EQ(ChefArt::PoseFromState(""), ChefPose::Idle);
}

}  // namespace
}  // namespace bv::desktop
