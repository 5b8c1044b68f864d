#include "ScriptRunner.h"
#include "SessionRecorder.h"
#include "SimScript.h"

#include "persist/SaveData.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace bv::app {
namespace {

// What each frame of a world began with: the finger, the frame's length, focus changes between.
class InputLog : public WorldObserver {
 public:
  explicit InputLog(World& world) : world_(world) { world_.AddObserver(this); }
  ~InputLog() override { world_.RemoveObserver(this); }
  void OnFrameBegin() override {
    const Pointer& p = world_.pointer();
    std::ostringstream s;
    s.precision(10);
    const UiKeys& k = world_.keys();
    s << p.pressedThisFrame << p.releasedThisFrame << p.held << " " << p.position.x << "," << p.position.y << " "
      << world_.time().unscaledDeltaTime << " keys " << k.focusNext << k.focusPrevious << k.press << k.back << k.mute;
    lines.push_back(s.str());
  }
  void OnFocusChanged(bool focused) override { lines.push_back(focused ? "focus on" : "focus off"); }
  std::vector<std::string> lines;

 private:
  World& world_;
};

constexpr float kFrame = 1.f / 60.f;

// Positions and frame lengths a window produces (fractions of pixels, uneven frames), edges in
// every combination a frame can see, and the UI keys come back exactly when the recording is run
// as a script.
TEST(SessionRecorder, ARecordedSessionReplaysFrameForFrame) {
  std::ostringstream recording;
  std::vector<std::string> played;
  {
    World world;
    InputLog log(world);
    HeadlessDriver driver(world, {.frameSeconds = kFrame, .seed = std::nullopt});
    SessionRecorder recorder(world, recording, 77, SaveData{}, kFrame);
    driver.Advance(3);
    driver.PointerDown({101.37f, 1777.0001f});
    driver.Advance(1);
    driver.PointerMove({0.3333333f, 3.1415927f});
    driver.AdvanceOne(0.0314159f);  // the window fell behind
    driver.PointerMove({-12.5f, 1919.9999f});  // a finger held past the window's edge
    driver.Advance(2);
    driver.PointerUp();
    driver.PointerDown({640.25f, 20.5f});  // lifted and put down within one frame
    driver.Advance(1);
    driver.PointerUp();
    driver.Advance(1);
    driver.PointerDown({300, 300});
    driver.PointerUp();  // a tap within one frame
    driver.Advance(1);
    world.keys().focusNext = true;  // a key alone, then two at once in a frame that fell behind
    driver.Advance(1);
    world.keys() = {.press = true, .mute = true};
    driver.AdvanceOne(0.04f);
    world.keys() = {};
    world.SetFocus(false);
    driver.AdvanceOne(0.25f);
    world.SetFocus(true);
    driver.Advance(125);
    // A long stretch reaches the stream while the game runs, a second at a time: a game that
    // crashes keeps its recording.
    EXPECT_NE(recording.str().find("focus on\nframes 60\nframes 60\n"), std::string::npos) << recording.str();
    played = log.lines;
  }
  const std::string text = recording.str();
  EXPECT_NE(text.find("seed 77\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nsave {"), std::string::npos) << text;
  EXPECT_NE(text.find("\nframes 3\n"), std::string::npos) << text;  // regular frames are folded
  EXPECT_NE(text.find("\nkey tab\nkey enter m 0.0399999"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 9), "frames 5\n") << text;  // and flushed at the end

  std::istringstream in(text);
  std::string error;
  auto commands = ParseSimScript(in, &error);
  ASSERT_TRUE(commands) << error;
  EXPECT_EQ(StartOf(*commands).seed, 77u);
  World world;
  InputLog log(world);
  HeadlessDriver driver(world, {.frameSeconds = kFrame, .seed = std::nullopt});
  ASSERT_EQ(RunScript(driver, *commands, {}), 0);
  EXPECT_EQ(log.lines, played);
}

}  // namespace
}  // namespace bv::app
