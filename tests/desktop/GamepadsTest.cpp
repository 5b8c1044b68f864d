// Gamepads through SDL's virtual joystick: plugged in and out, their buttons and stick as keys.
#include "Gamepads.h"

#include "support/IsolatedTest.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bv::desktop {
namespace {

using KeyEdge = std::pair<SDL_Keycode, bool>;  // the key, and whether it went down

class DesktopGamepads : public testing::IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    // The joysticks alone, so that a test may plug in a pad before the pads are opened.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    for (SDL_Joystick* j : sticks_) SDL_JoystickClose(j);
    for (int index : attached_) SDL_JoystickDetachVirtual(index);
    pads_.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    IsolatedTest::TearDown();
  }

  // Plugs in a virtual pad; returns its joystick for setting its buttons and axes.
  SDL_Joystick* Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    attached_.push_back(index);
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    sticks_.push_back(j);
    return j;
  }
  // Hands the pending events to the pads; the keys they stand for.
  std::vector<KeyEdge> Pump() {
    std::vector<SDL_Event> keys;
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads_->Translate(e, keys);
    std::vector<KeyEdge> edges;
    for (const SDL_Event& k : keys) edges.emplace_back(k.key.keysym.sym, k.type == SDL_KEYDOWN);
    return edges;
  }
  static void Button(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  static void StickX(SDL_Joystick* j, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, value), 0) << SDL_GetError();
  }

  std::unique_ptr<Gamepads> pads_ = std::make_unique<Gamepads>();
  std::vector<SDL_Joystick*> sticks_;
  std::vector<int> attached_;
};

// A pad plugged in while the game runs is opened and said; its buttons are the keys that do the
// same: A is Enter, B is Escape, Start is Pause, the d-pad the arrows.
TEST_F(DesktopGamepads, APluggedInPadsButtonsAreTheKeys) {
  pads_->Open();
  SDL_Joystick* pad = Plug();
  Pump();
  ASSERT_EQ(pads_->count(), 1);
  EXPECT_EQ(infoLines, std::vector<std::string>{"gamepad connected: Test pad"});
  const std::pair<SDL_GameControllerButton, SDL_Keycode> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, SDLK_RETURN},         {SDL_CONTROLLER_BUTTON_B, SDLK_ESCAPE},
      {SDL_CONTROLLER_BUTTON_START, SDLK_PAUSE},      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT}, {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN}};
  for (auto [button, key] : cases) {
    Button(pad, button, true);
    EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{key, true}})) << SDL_GetKeyName(key);
    Button(pad, button, false);
    EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{key, false}})) << SDL_GetKeyName(key);
  }
  // Buttons that stand for nothing give no keys.
  Button(pad, SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_TRUE(Pump().empty());
}

// The window opens the pads after its first frame: a pad plugged in before that arrives then, as
// one plugged in later does, and its buttons work.
TEST_F(DesktopGamepads, APadPluggedInBeforeThePadsAreOpenedArrivesWhenTheyAre) {
  SDL_Joystick* pad = Plug();
  pads_->Open();
  Pump();
  ASSERT_EQ(pads_->count(), 1);
  EXPECT_EQ(infoLines, std::vector<std::string>{"gamepad connected: Test pad"});
  Button(pad, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{SDLK_RETURN, true}}));
}

// The left stick steers as Left and Right do: pushed past half way, let go back inside a third, and
// one held key with the d-pad's (and another pad's) same way. Pulling a pad out lets go of its keys.
TEST_F(DesktopGamepads, TheStickAndTheDpadHoldOneKeyUntilTheLastLetsGo) {
  pads_->Open();
  SDL_Joystick* first = Plug();
  SDL_Joystick* second = Plug();
  Pump();
  ASSERT_EQ(pads_->count(), 2);

  StickX(first, 12000);  // not yet past half way
  EXPECT_TRUE(Pump().empty());
  StickX(first, -30000);
  EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{SDLK_LEFT, true}}));
  StickX(first, -12000);  // eased off, not let go
  Button(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(Pump().empty());
  StickX(first, 0);
  Button(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_TRUE(Pump().empty());  // the second pad still holds it
  Button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{SDLK_LEFT, false}}));

  // From one side to the other in one move.
  StickX(first, -32768);
  Pump();
  StickX(first, 32767);
  EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{SDLK_LEFT, false}, {SDLK_RIGHT, true}}));

  SDL_JoystickClose(sticks_[0]);
  sticks_.erase(sticks_.begin());
  ASSERT_EQ(SDL_JoystickDetachVirtual(attached_[0]), 0) << SDL_GetError();
  attached_.erase(attached_.begin());
  EXPECT_EQ(Pump(), (std::vector<KeyEdge>{{SDLK_RIGHT, false}}));
  EXPECT_EQ(pads_->count(), 1);
}

}  // namespace
}  // namespace bv::desktop
