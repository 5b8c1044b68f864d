// The sprite cache against a software renderer on a plain surface (no window, no display).
#include "SpriteTextures.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace bv::desktop {
namespace {

class DesktopSpriteTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 320, 256, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    sprites_ = std::make_unique<SpriteTextures>(renderer_);
  }
  void TearDown() override {
    sprites_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The same request on `frames` frames in a row; the last answer.
  SpriteTextures::Painted Held(const std::string& sprite, float w, float h, SpriteTurn turn = {}, int frames = 2) {
    SpriteTextures::Painted p;
    for (int i = 0; i < frames; ++i) {
      p = sprites_->Get(sprite, {}, w, h, turn);
      sprites_->EndFrame();
    }
    return p;
  }
  // The texture's RGBA pixels, copied as they are (or modulated by `mod`) onto a cleared surface.
  std::vector<SDL_Color> Pixels(const SpriteTextures::Painted& p, SDL_Color mod = {255, 255, 255, 255}) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(p.texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(p.texture, 255);
    const SDL_Rect dst{0, 0, p.width, p.height};
    SDL_RenderCopy(renderer_, p.texture, nullptr, &dst);
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Color> out;
    for (int y = 0; y < p.height; ++y) {
      const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
      for (int x = 0; x < p.width; ++x) out.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
    }
    return out;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteTextures> sprites_;
};

int Distance(SDL_Color a, SDL_Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// A sprite's first size, and a size held from one frame to the next, are painted to the whole
// pixel (an unscaled copy), once; a size that changes every frame is served from the larger
// steps, which it shares.
TEST_F(DesktopSpriteTextures, FirstAndHeldSizesArePaintedExactlyPassingOnesShareLargerSteps) {
  const SpriteTextures::Painted first = sprites_->Get("Knife", {}, 40.4f, 70.2f);
  EXPECT_EQ(first.width, 40);
  EXPECT_EQ(first.height, 70);
  sprites_->EndFrame();
  EXPECT_EQ(Held("Knife", 40.4f, 70.2f, {}, 3).texture, first.texture);
  EXPECT_EQ(sprites_->paintedCount(), 1) << "a first frame's sprites are painted again in the next";

  const SpriteTextures::Painted passing = sprites_->Get("Knife", {}, 50.3f, 90.6f);
  EXPECT_EQ(passing.width, SpriteTextures::Bucket(50.3f));
  EXPECT_EQ(passing.height, SpriteTextures::Bucket(90.6f));
  sprites_->EndFrame();
  const long before = sprites_->paintedCount();
  const SpriteTextures::Painted held = Held("Knife", 50.3f, 90.6f, {}, 3);
  EXPECT_EQ(held.width, 50);
  EXPECT_EQ(held.height, 91);
  EXPECT_EQ(sprites_->paintedCount(), before + 1);

  // Growing by a pixel a frame, as a pop-up does: a step's texture, or one that happens to be
  // cached at exactly the size.
  const long growing = sprites_->paintedCount();
  for (int i = 0; i < 20; ++i) {
    const float w = 41.f + static_cast<float>(i);
    const SpriteTextures::Painted p = sprites_->Get("Knife", {}, w, 2 * w);
    EXPECT_TRUE(p.width == SpriteTextures::Bucket(w) || p.width == static_cast<int>(w)) << w << ": " << p.width;
    sprites_->EndFrame();
  }
  EXPECT_LE(sprites_->paintedCount() - growing, 10);
}

// A large picture, painted in bands by several threads, is the picture painted whole, in the
// renderer's byte order.
TEST_F(DesktopSpriteTextures, ALargePictureIsThePicturePaintedWhole) {
  for (const char* sprite : {"Panel", "KitchenBackground"}) {
    const SpriteTextures::Painted p = sprites_->Get(sprite, {}, 320, 240);
    ASSERT_EQ(p.width, 320);
    const std::vector<SDL_Color> got = Pixels(p);
    Canvas whole(320, 240);
    ProceduralArt::Paint(sprite, {}, whole);
    const std::vector<std::uint8_t> want = whole.ToRgba8();
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i)
      worst = std::max(worst, Distance(got[i], {want[i * 4], want[i * 4 + 1], want[i * 4 + 2], want[i * 4 + 3]}));
    EXPECT_EQ(worst, 0) << sprite;
  }
}

// An opaque picture asked for in a colour is kept with the colour in it: copied plainly, it is
// the very picture SDL's software renderer makes of the plain one modulated by that colour.
TEST_F(DesktopSpriteTextures, ATintedPanelIsThePlainOneAsSdlModulatesIt) {
  const SpriteTextures::Painted plain = sprites_->Get("Panel", {}, 61, 47);
  for (const SDL_Color tint : {SDL_Color{252, 222, 153, 255}, {1, 128, 254, 255}, {0, 255, 77, 255}}) {
    const SpriteTextures::Painted tinted = sprites_->Get("Panel", {}, 61, 47, {}, tint);
    ASSERT_TRUE(tinted.tinted);
    ASSERT_NE(tinted.texture, plain.texture);
    const std::vector<SDL_Color> want = Pixels(plain, tint), got = Pixels(tinted);
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, Distance(got[i], want[i]));
    EXPECT_EQ(worst, 0) << int{tint.r} << " " << int{tint.g} << " " << int{tint.b};
  }
}

// A sprite hidden for some frames (under an opaque screen) is painted nothing while hidden, and
// once it shows it gets the texture sizes it would have had had it been drawn all along.
TEST_F(DesktopSpriteTextures, HiddenSpritesPaintNothingAndShowAtTheSizesTheyWouldHaveHad) {
  struct Ask {
    float w, h;
  };
  const struct {
    const char* what;
    std::vector<std::vector<Ask>> frames;  // the sizes asked in each frame, the last one shown
  } cases[] = {
      {"two sizes in the first frame", {{{40.4f, 70.2f}, {50.3f, 90.6f}}, {{40.4f, 70.2f}, {50.3f, 90.6f}}}},
      {"a size held while hidden", {{{40, 70}}, {{52, 93}}, {{52, 93}}, {{52, 93}}}},
      {"a passing size", {{{40, 70}}, {{44, 80}}, {{47, 85}}}},
      {"back after frames unasked", {{{40, 70}, {61, 101}}, {{61, 101}}, {}, {}, {{40, 70}, {61, 101}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteTextures drawn(renderer_), hidden(renderer_);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      const bool last = f + 1 == c.frames.size();
      if (last) {
        EXPECT_EQ(hidden.paintedCount(), 0);
      }
      for (const Ask& a : c.frames[f]) {
        const SpriteTextures::Painted want = drawn.Get("Knife", {}, a.w, a.h);
        if (!last) {
          hidden.Unseen("Knife", {}, a.w, a.h);
          continue;
        }
        const SpriteTextures::Painted got = hidden.Get("Knife", {}, a.w, a.h);
        EXPECT_EQ(got.width, want.width) << a.w << "x" << a.h;
        EXPECT_EQ(got.height, want.height) << a.w << "x" << a.h;
      }
      drawn.EndFrame();
      hidden.EndFrame();
    }
  }
}

// A turned or mirrored sprite of a held size comes as its own picture, turned about the same
// centre; a passing size is left for the renderer to turn.
TEST_F(DesktopSpriteTextures, TurnedPicturesHoldTheTurnAboutTheSameCentre) {
  const std::vector<SDL_Color> upright = Pixels(Held("Knife", 30, 60));
  const struct {
    SpriteTurn turn;
    int width, height;
    // The upright pixel (x, y) each turned pixel (i, j) shows.
    int (*x)(int i, int j);
    int (*y)(int i, int j);
  } cases[] = {
      {{0, true, false}, 30, 60, [](int i, int) { return 29 - i; }, [](int, int j) { return j; }},
      {{0, false, true}, 30, 60, [](int i, int) { return i; }, [](int, int j) { return 59 - j; }},
      {{180, false, false}, 30, 60, [](int i, int) { return 29 - i; }, [](int, int j) { return 59 - j; }},
      {{90, false, false}, 60, 30, [](int, int j) { return j; }, [](int i, int) { return 59 - i; }},
      {{-270.2, false, false}, 60, 30, [](int, int j) { return j; }, [](int i, int) { return 59 - i; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.turn.degrees << " degrees, flip " << c.turn.flipX << c.turn.flipY);
    const SpriteTextures::Painted p = Held("Knife", 30, 60, c.turn, 1);
    ASSERT_TRUE(p.turned);
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    const std::vector<SDL_Color> turned = Pixels(p);
    int worst = 0;
    for (int j = 0; j < p.height; ++j)
      for (int i = 0; i < p.width; ++i)
        worst = std::max(worst, Distance(turned[j * p.width + i], upright[c.y(i, j) * 30 + c.x(i, j)]));
    EXPECT_LE(worst, 2);
  }

  // 45 degrees: a box round the turned picture, grown evenly on both sides.
  const SpriteTextures::Painted diagonal = Held("Knife", 30, 60, {45}, 1);
  EXPECT_TRUE(diagonal.turned);
  EXPECT_EQ(diagonal.width % 2, 0);
  EXPECT_GE(diagonal.width, 63);
  EXPECT_GE(diagonal.height, 63);

  EXPECT_FALSE(sprites_->Get("Knife", {}, 33.3f, 66.6f, {45}).turned);
}

}  // namespace
}  // namespace bv::desktop
