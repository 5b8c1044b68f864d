// The drawer against a software renderer on a plain surface (no window, no display).
#include "SceneDrawer.h"
#include "SpriteTextures.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>

namespace bv::desktop {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class DesktopSceneDrawer : public ::testing::Test {
 protected:
  void Open(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    sprites_ = std::make_unique<SpriteTextures>(renderer_);
    drawer_ = std::make_unique<SceneDrawer>(renderer_, *sprites_, nullptr);
  }
  void TearDown() override {
    drawer_.reset();
    sprites_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }
  SceneObject& AddCamera(Vec2 at) {
    SceneObject& cam = world().CreateObject("Main Camera");
    cam.SetPosition({at, -10});
    cam.AddComponent<Camera>().background = {0, 1, 0, 1};  // green, unlike anything drawn
    return cam;
  }
  // "Panel" is a near-white, opaque picture, so the renderer's colour is what shows.
  SceneObject& AddSprite(Vec2 at, Color color, int order = 0, Vec2 size = {1, 1}) {
    SceneObject& o = world().CreateObject("sprite");
    o.SetPosition({at, 0});
    o.AddComponent<SpriteRenderer>("Panel", size, color, order);
    return o;
  }
  SDL_Color At(int x, int y) {
    SDL_RenderFlush(renderer_);
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255};
  }
  void Render() { drawer_->Render(world()); }

  std::unique_ptr<World> world_ = std::make_unique<World>();
  World& world() { return *world_; }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteTextures> sprites_;
  std::unique_ptr<SceneDrawer> drawer_;
};

bool Reddish(SDL_Color c) { return c.r > 180 && c.g < 60 && c.b < 60; }
bool Bluish(SDL_Color c) { return c.b > 180 && c.r < 60 && c.g < 60; }
bool Greenish(SDL_Color c) { return c.g > 180 && c.r < 60 && c.b < 60; }

// The camera shows 10 units of height; the view sits letterboxed in any output.
TEST_F(DesktopSceneDrawer, WorldSpritesLandWhereTheCameraSeesThem) {
  const struct {
    int w, h;
    Vec2 camera, sprite;
    int x, y;  // where the sprite's centre must be drawn, output pixels
  } cases[] = {
      {540, 960, {0, 0}, {0, 0}, 270, 480},
      {540, 960, {0, 2.5f}, {0, 6.5f}, 270, 96},     // 4 units above the camera: 4 × 96 px up
      {540, 960, {1, 0}, {2, -3}, 366, 768},         // right and down
      {1000, 960, {0, 0}, {-2, 0}, 308, 480},        // bars at the sides: the view starts at x 230
      {540, 1200, {0, 10}, {0, 10}, 270, 600},       // bars above and below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sprite " << c.sprite.x << "," << c.sprite.y);
    TearDown();
    world_ = std::make_unique<World>();
    Open(c.w, c.h);
    AddCamera(c.camera);
    AddSprite(c.sprite, kRed, 0, {0.5f, 0.5f});  // 48 px square
    Render();
    EXPECT_TRUE(Reddish(At(c.x, c.y)));
    EXPECT_TRUE(Reddish(At(c.x - 18, c.y + 18)));
    EXPECT_TRUE(Greenish(At(c.x + 40, c.y)));
    EXPECT_EQ(drawer_->spritesDrawn(), 1);
  }
}

TEST_F(DesktopSceneDrawer, HigherSortingOrdersCoverLowerAndInactiveOnesAreLeftOut) {
  Open(540, 960);
  AddCamera({0, 0});
  AddSprite({0, 0}, kBlue, 5);
  AddSprite({0.2f, 0}, kRed, 1);
  AddSprite({-1.5f, 0}, kRed, 9).SetActive(false);
  AddSprite({0, 50}, kRed);  // far above the view: culled
  Render();
  EXPECT_TRUE(Bluish(At(270, 480)));           // both cover it: the higher order wins
  EXPECT_TRUE(Reddish(At(270 + 60, 480)));     // only the red one reaches there
  EXPECT_TRUE(Greenish(At(270 - 144, 480)));   // the inactive one is not drawn
  EXPECT_EQ(drawer_->spritesDrawn(), 2);
}

// Held still, a turned or mirrored sprite is drawn from a turned picture of its own: it must
// turn about the same centre as the renderer's rotation did.
TEST_F(DesktopSceneDrawer, TurnedSpritesTurnAboutTheirCentre) {
  Open(540, 960);
  AddCamera({0, 0});
  SceneObject& bar = AddSprite({0, 0}, kRed, 0, {1, 0.25f});  // 96 × 24 px
  bar.Rotate({0, 0, 90}, Space::Self);
  bar.SetLocalScale({-1, 1, 1});
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    Render();
    sprites_->EndFrame();
    EXPECT_TRUE(Reddish(At(270, 480 - 44)));
    EXPECT_TRUE(Reddish(At(270, 480 + 44)));
    EXPECT_TRUE(Reddish(At(270 - 10, 480)));
    EXPECT_TRUE(Greenish(At(270 + 16, 480)));
    EXPECT_TRUE(Greenish(At(270, 480 - 52)));
  }
}

// A backdrop screen sits behind the world; other screens cover it, at their reference boxes.
TEST_F(DesktopSceneDrawer, BackdropsGoBehindTheWorldAndScreensOverIt) {
  Open(540, 960);
  AddCamera({0, 0});
  SceneObject& backdrop = world().CreateObject("backgroundCanvas");
  backdrop.SetPosition({540, 960, 0});
  backdrop.AddComponent<UiRect>(Vec2{1080, 1920}, false);
  backdrop.AddComponent<UiImage>("KitchenBackground");
  AddSprite({0, 0}, kRed);
  SceneObject& badge = world().CreateObject("badge");  // over the world, 100 reference px up
  badge.SetPosition({540, 1060, 0});
  badge.AddComponent<UiRect>(Vec2{100, 100}, false);
  badge.AddComponent<UiImage>("Panel", kBlue);
  Render();
  EXPECT_TRUE(Reddish(At(270, 480 + 40)));     // the sprite over the backdrop
  EXPECT_TRUE(Bluish(At(270, 480 - 50)));      // the badge over the sprite, 50 output px up
  const SDL_Color wall = At(20, 900);          // the kitchen wall where nothing else is
  EXPECT_FALSE(Greenish(wall));
  EXPECT_GT(wall.r, 150);
}

// A screen whose opaque picture covers the whole view hides all under it: the world is neither
// painted nor drawn, and shows at once, at its exact size, when the screen goes. Any other
// screen (translucent, smaller, turned, or a picture with holes) hides nothing.
TEST_F(DesktopSceneDrawer, AnOpaqueScreenOverTheWholeViewHidesWhatIsUnderIt) {
  const struct {
    const char* what;
    const char* sprite;
    Color color;
    Vec2 size;
    float degrees;
    bool hides;
  } cases[] = {
      {"an opaque panel", "Panel", kBlue, {1080, 1920}, 0, true},
      {"a larger one", "Panel", kBlue, {1200, 2100}, 0, true},
      {"a translucent one", "Panel", {0, 0, 1, 0.9f}, {1080, 1920}, 0, false},
      {"a pixel short", "Panel", kBlue, {1078, 1920}, 0, false},
      {"a turned one", "Panel", kBlue, {1080, 1920}, 180, false},
      {"a picture with round corners", "Button", kBlue, {1080, 1920}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    world_ = std::make_unique<World>();
    Open(540, 960);
    AddCamera({0, 0});
    AddSprite({0, 0}, kRed, 0, {0.5f, 0.5f});
    SceneObject& screen = world().CreateObject("screen");
    screen.SetPosition({540, 960, 0});
    screen.AddComponent<UiRect>(c.size, true);
    screen.AddComponent<UiImage>(c.sprite, c.color);
    if (c.degrees != 0) screen.Rotate({0, 0, c.degrees}, Space::Self);
    Render();
    sprites_->EndFrame();
    EXPECT_EQ(drawer_->spritesDrawn(), c.hides ? 0 : 1);
    EXPECT_EQ(sprites_->paintedCount(), c.hides ? 1 : 2);
    if (c.hides) {
      EXPECT_TRUE(Bluish(At(270, 480)));
    }

    screen.SetActive(false);
    Render();
    EXPECT_TRUE(Reddish(At(270, 480)));
    EXPECT_TRUE(Greenish(At(270 + 40, 480)));
    EXPECT_EQ(drawer_->spritesDrawn(), 1);
    EXPECT_EQ(sprites_->paintedCount(), 2) << "the sprite is painted once, at its own size";
  }
}

// Work left for after the first frame runs at the start of the second, once.
TEST_F(DesktopSceneDrawer, WorkAfterTheFirstPresentWaitsForTheNextFrame) {
  Open(90, 160);
  AddCamera({0, 0});
  int runs = 0;
  drawer_->AfterFirstPresent([&runs] { ++runs; });
  for (int expected : {0, 1, 1}) {
    drawer_->Draw(world());
    EXPECT_EQ(runs, expected);
  }
}

}  // namespace
}  // namespace bv::desktop
