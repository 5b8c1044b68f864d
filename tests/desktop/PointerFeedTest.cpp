#include "DesktopInput.h"
#include "PointerFeed.h"

#include "support/GameSceneFixture.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Body2D.h"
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

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

// Each UI key as the keyboard gives it (a gamepad's buttons arrive as these keys too); none while
// a script holds the input.
TEST(DesktopInputEvents, KeysBecomeTheUiKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool UiKeys::*key;
  };
  for (const Case& c : {Case{SDLK_TAB, 0, &UiKeys::focusNext}, {SDLK_TAB, KMOD_LSHIFT, &UiKeys::focusPrevious},
                        {SDLK_DOWN, 0, &UiKeys::focusNext}, {SDLK_UP, 0, &UiKeys::focusPrevious},
                        {SDLK_RETURN, 0, &UiKeys::press}, {SDLK_SPACE, 0, &UiKeys::press},
                        {SDLK_ESCAPE, 0, &UiKeys::back}, {SDLK_PAUSE, 0, &UiKeys::pause}, {SDLK_m, 0, &UiKeys::mute}}) {
    for (bool steer : {true, false}) {
      PointerFeed feed;
      DesktopInput input(feed);
      DesktopInput::Requests r;
      SDL_Event e = Key(SDL_KEYDOWN, c.sym);
      e.key.keysym.mod = c.mod;
      input.Handle(e, {}, steer, r);
      UiKeys expected;
      if (steer) expected.*c.key = true;
      EXPECT_TRUE(r.keys.focusNext == expected.focusNext && r.keys.focusPrevious == expected.focusPrevious &&
                  r.keys.press == expected.press && r.keys.back == expected.back && r.keys.pause == expected.pause &&
                  r.keys.mute == expected.mute)
          << SDL_GetKeyName(c.sym) << " mod " << c.mod << (steer ? "" : " under a script");
    }
  }
}

class DesktopKeySteering : public testing::GameSceneFixture {
 protected:
  // Runs `frames` frames of the scene with `each` feeding the input before each one; returns the
  // chef's x then. Runs of a multiple of 6 frames (5 physics steps) keep the step phase alike.
  float Slide(int frames, const std::function<void(int)>& each) {
    SceneObject& chef = *Find("player");
    for (int i = 0; i < frames; ++i) {
      each(i);
      feed.BeginFrame(world->pointer());
      world->Frame(1.f / 60);
      PointerFeed::EndFrame(world->pointer());
    }
    return chef.position().x;
  }
  PointerFeed feed;
  DesktopInput input{feed};
  DesktopInput::Requests r;
  const DesktopInput::Geometry g{540, 960, 540, 960};
};

// A held arrow key is a finger swiped that way: flicked ahead by the lead the game's steering
// trails a finger by, then slid at the key speed. The chef covers the same ground as under a
// mouse moved so, is at full speed from its first frames rather than easing in, turns as
// briskly, and stops when the key is let go.
TEST_F(DesktopKeySteering, AHeldArrowKeyMovesTheChefLikeASwipedFinger) {
  Press("startButton");
  Seconds(2.0);
  auto& body = Get<Body2D>("player");
  body.SetGravityScale(0);
  body.SetVelocity({0, 0});
  constexpr int kFrames = 30;
  // Window points are half the reference pixels at this size.
  const int step = static_cast<int>(DesktopInput::kKeySlideSpeed / 60 / 2), lead = static_cast<int>(DesktopInput::kKeyLead / 2);
  ASSERT_EQ(step * 2 * 60, static_cast<int>(DesktopInput::kKeySlideSpeed));
  ASSERT_EQ(lead * 2, static_cast<int>(DesktopInput::kKeyLead));

  const float byMouse = Slide(kFrames, [&](int i) {
    input.Handle(i == 0 ? Mouse(SDL_MOUSEBUTTONDOWN, 270, 480) : Mouse(SDL_MOUSEMOTION, 270 + lead + step * (i - 1), 480),
                 g, true, r);
  });
  Slide(6, [&](int i) { if (i == 0) input.Handle(Mouse(SDL_MOUSEBUTTONUP, 270, 480), g, true, r); });
  Find("player")->SetPosition({0, Find("player")->position().y, 0});

  auto hold = [&](SDL_Keycode key) {
    return [&, key](int i) {
      if (i == 0) input.Handle(Key(SDL_KEYDOWN, key), g, true, r);
      input.Steer(1.f / 60);
    };
  };
  const float early = Slide(3, hold(SDLK_RIGHT));
  const float earlySpeed = body.velocity().x;
  const float byKey = Slide(kFrames - 3, [&](int) { input.Steer(1.f / 60); });
  const float fullSpeed = body.velocity().x;
  EXPECT_GT(early, 0);
  EXPECT_NEAR(byKey, byMouse, 1e-3f);
  // Half a second of a held key: two units of the 5.6-unit-wide view, at full speed after a
  // few hundredths of a second.
  EXPECT_GT(byKey, 2.0f);
  EXPECT_GT(fullSpeed, 4);
  EXPECT_NEAR(earlySpeed, fullSpeed, 0.05f * fullSpeed);

  // Turning: Right let go and Left held in the same frame, full speed the other way as soon.
  input.Handle(Key(SDL_KEYUP, SDLK_RIGHT), g, true, r);
  Slide(3, hold(SDLK_LEFT));
  EXPECT_LT(body.velocity().x, -0.9f * fullSpeed);

  input.Handle(Key(SDL_KEYUP, SDLK_LEFT), g, true, r);
  input.Steer(1.f / 60);
  const float stopped = Slide(1, [](int) {});
  EXPECT_NEAR(Slide(5, [](int) {}), stopped, 1e-4f);
  EXPECT_FALSE(world->pointer().held);

  // A/D steer too, the other way as well.
  EXPECT_LT(Slide(kFrames,
                  [&](int i) {
                    if (i == 0) input.Handle(Key(SDL_KEYDOWN, SDLK_a), g, true, r);
                    input.Steer(1.f / 60);
                  }),
            stopped - 0.5f);
}

}  // namespace
}  // namespace bv::desktop
