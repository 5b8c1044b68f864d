#include "DesktopInput.h"
#include "PointerFeed.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRect.h"

#include <SDL_events.h>

#include <gtest/gtest.h>

namespace bv::desktop {
namespace {

struct Edge {
  bool pressed, released, held;
};

Edge Frame(PointerFeed& feed, Pointer& p) {
  feed.BeginFrame(p);
  Edge e{p.pressedThisFrame, p.releasedThisFrame, p.held};
  PointerFeed::EndFrame(p);
  return e;
}

// A click that goes down and up between two frames still gives the game a frame with the
// finger down and then one with the release, never both at once.
TEST(DesktopPointerFeed, AQuickClickIsSpreadOverTwoFrames) {
  PointerFeed feed;
  Pointer p;
  feed.Down({100, 200});
  feed.Up();
  const Edge first = Frame(feed, p);
  EXPECT_TRUE(first.pressed && first.held && !first.released);
  EXPECT_EQ(p.position.x, 100);
  const Edge second = Frame(feed, p);
  EXPECT_TRUE(second.released && !second.held && !second.pressed);
  const Edge third = Frame(feed, p);
  EXPECT_FALSE(third.pressed || third.released || third.held);
}

TEST(DesktopPointerFeed, MovesBetweenFramesLeaveTheLastPositionAndAStrayUpIsIgnored) {
  PointerFeed feed;
  Pointer p;
  feed.Up();  // nothing was down
  feed.Down({10, 10});
  feed.Move({20, 20});
  feed.Move({30, 40});
  EXPECT_TRUE(Frame(feed, p).pressed);
  EXPECT_EQ(p.position.x, 10);
  const Edge held = Frame(feed, p);
  EXPECT_TRUE(held.held && !held.pressed);
  EXPECT_EQ(p.position.x, 30);
  EXPECT_EQ(p.position.y, 40);
}

// Through the engine: a click shorter than a frame reaches the button under it, once.
TEST(DesktopPointerFeed, AQuickClickPressesTheButtonUnderIt) {
  World world;
  world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
  SceneObject& button = world.CreateObject("button");
  button.SetPosition({540, 960, 0});
  button.AddComponent<UiRect>(Vec2{300, 150});
  int clicks = 0;
  button.AddComponent<UiButton>("count", [&] { ++clicks; });

  PointerFeed feed;
  auto frame = [&] {
    feed.BeginFrame(world.pointer());
    world.Frame(1.f / 60);
    PointerFeed::EndFrame(world.pointer());
  };
  frame();
  feed.Down({540, 960});
  feed.Up();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(clicks, 1);
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// What reaches the finger from SDL's events, in order, as the game sees it frame by frame.
TEST(DesktopInputEvents, MouseAndTouchDriveOneFingerAndFocusLossLiftsIt) {
  const DesktopInput::Geometry g{540, 960, 540, 960};
  PointerFeed feed;
  DesktopInput input(feed);
  Pointer p;
  DesktopInput::Requests r;
  auto send = [&](const SDL_Event& e, bool steer = true) { input.Handle(e, g, steer, r); };

  // The mouse: press at the centre, drag right, release.
  send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
  EXPECT_TRUE(Frame(feed, p).pressed);
  EXPECT_NEAR(p.position.x, 540, 1);
  send(Mouse(SDL_MOUSEMOTION, 405, 480));
  Frame(feed, p);
  EXPECT_NEAR(p.position.x, 810, 1);
  send(Mouse(SDL_MOUSEBUTTONUP, 405, 480));
  EXPECT_TRUE(Frame(feed, p).released);

  // SDL's made-up mouse events from a touch are not a second finger.
  send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(Frame(feed, p).pressed);

  // A touch, and the mouse ignored while it is down.
  send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  EXPECT_TRUE(Frame(feed, p).pressed);
  EXPECT_NEAR(p.position.x, 270, 1);
  send(Mouse(SDL_MOUSEMOTION, 500, 100));
  send(Finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f));  // a second finger
  Frame(feed, p);
  EXPECT_NEAR(p.position.x, 270, 1);
  EXPECT_NEAR(p.position.y, 960, 1);

  // Losing focus with the finger down lifts it and tells the app.
  send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(r.focus.has_value());
  EXPECT_FALSE(*r.focus);
  EXPECT_TRUE(Frame(feed, p).released);
  send(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  EXPECT_FALSE(Frame(feed, p).released);

  // While a script holds the finger, the mouse does nothing; keys and closing still count.
  send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), false);
  EXPECT_FALSE(Frame(feed, p).pressed);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  send(key, false);
  EXPECT_TRUE(r.screenshot);
  send(Window(SDL_WINDOWEVENT_CLOSE), false);
  EXPECT_TRUE(r.quit);
}

}  // namespace
}  // namespace bv::desktop
