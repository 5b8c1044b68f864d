#include "ScriptRunner.h"
#include "ScriptSetup.h"
#include "SessionRecorder.h"
#include "SimScript.h"

#include "persist/SaveData.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/log/TraceEvents.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
      << world_.time().unscaledDeltaTime << " keys " << k.focusNext << k.focusPrevious << k.press << k.back << k.pause << k.mute;
    lines.push_back(s.str());
  }
  void OnFocusChanged(bool focused) override { lines.push_back(focused ? "focus on" : "focus off"); }
  std::vector<std::string> lines;

 private:
  World& world_;
};

constexpr float kFrame = 1.f / 60.f;

// A session that `play` plays in a fresh world, recorded; what `Log` saw of it. The device is
// online, as a script starts, so the recording has no network line.
template <class Log>
std::vector<std::string> Record(std::ostream& recording, std::uint64_t seed,
                                const std::function<void(World&, HeadlessDriver&)>& play) {
  net::SetReachableOverride(true);
  std::vector<std::string> seen;
  {
    World world;
    Log log(world);
    HeadlessDriver driver(world, {.frameSeconds = kFrame, .seed = std::nullopt});
    SessionRecorder recorder(world, recording, seed, SaveData{}, kFrame);
    play(world, driver);
    seen = log.lines;
  }
  net::SetReachableOverride(std::nullopt);
  return seen;
}

std::vector<SimCommand> Parsed(const std::string& text) {
  std::istringstream in(text);
  std::string error;
  auto commands = ParseSimScript(in, &error);
  EXPECT_TRUE(commands) << error;
  return commands.value_or(std::vector<SimCommand>{});
}

// The commands run as a script in a fresh world; what `Log` saw.
template <class Log>
std::vector<std::string> Replay(const std::vector<SimCommand>& commands) {
  World world;
  Log log(world);
  HeadlessDriver driver(world, {.frameSeconds = kFrame, .seed = std::nullopt});
  EXPECT_EQ(RunScript(driver, commands, {}), 0);
  return log.lines;
}

// Positions and frame lengths a window produces (fractions of pixels, uneven frames), edges in
// every combination a frame can see, and the UI keys come back exactly when the recording is run
// as a script.
TEST(SessionRecorder, ARecordedSessionReplaysFrameForFrame) {
  std::ostringstream recording;
  const std::vector<std::string> played = Record<InputLog>(recording, 77, [&](World& world, HeadlessDriver& driver) {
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
    world.keys() = {.press = true, .pause = true, .mute = true};
    driver.AdvanceOne(0.04f);
    world.keys() = {};
    world.SetFocus(false);
    driver.AdvanceOne(0.25f);
    world.SetFocus(true);
    driver.Advance(125);
    // A long stretch reaches the stream while the game runs, a second at a time: a game that
    // crashes keeps its recording.
    EXPECT_NE(recording.str().find("focus on\nframes 60\nframes 60\n"), std::string::npos) << recording.str();
  });
  const std::string text = recording.str();
  EXPECT_NE(text.find("seed 77\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nsave {"), std::string::npos) << text;
  EXPECT_NE(text.find("\nframes 3\n"), std::string::npos) << text;  // regular frames are folded
  EXPECT_NE(text.find("\nkey tab\nkey enter pause m 0.0399999"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 9), "frames 5\n") << text;  // and flushed at the end

  const std::vector<SimCommand> commands = Parsed(text);
  EXPECT_EQ(StartOf(commands).seed, 77u);
  EXPECT_EQ(Replay<InputLog>(commands), played);
}

// A stand-in for the game at fixed frames: it starts a first start's consent flow, loads a
// rewarded ad and shows it. It hears what the sandbox SDKs trace, by frame.
class SandboxUser : public WorldObserver {
 public:
  explicit SandboxUser(World& world) : world_(world) {
    world_.AddObserver(this);
    sink_ = trace::AddSink([this](const nlohmann::ordered_json& e) {
      lines.push_back(std::to_string(world_.time().frameCount) + " " + e.dump());
    });
  }
  ~SandboxUser() override {
    trace::RemoveSink(sink_);
    world_.RemoveObserver(this);
  }
  void OnFrameBegin() override {
    const long frame = world_.time().frameCount;
    if (frame == 2) SandboxCmp::Shared().Start("", false);
    if (frame == 3) SandboxAdNetwork::Shared().LoadRewardedAd("test-rewarded");
    if (frame == 40) SandboxAdNetwork::Shared().ShowRewardedAd("test-rewarded");
  }
  std::vector<std::string> lines;

 private:
  World& world_;
  int sink_;
};

// What a player tells the sandbox SDKs between frames (an answer in the consent dialog, an ad
// closed early, after its countdown or watched to its end), and the options they ran with, come
// back from the recording alone: the SDKs hear the same at the same frames, rewards included.
TEST(SessionRecorder, AnswersAndClosesOfTheSandboxSdksReplay) {
  struct Case {
    const char* name;
    bool accept;
    int framesShown;  // before the close; the ad's countdown is 30 frames
    bool watch;
    bool rewarded;
  };
  const Case cases[] = {
      {"accepted, closed with its X after the countdown", true, 31, false, true},
      {"rejected, closed early", false, 10, false, false},
      {"accepted, watched to its end", true, 5, true, true},
  };
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "brimvale-recorder-sandbox";
  // Each run from a fresh process state and a data directory of its own.
  auto fresh = [&](const char* dir) {
    StaticReset::RunAll();
    std::filesystem::remove_all(root / dir);
    std::filesystem::create_directories(root / dir);
    storage::SetPersistentDataPath((root / dir).string());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh("played");
    SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
    ads.options() = {.latency = 0.2, .fillRate = 1, .adLength = 0.5, .rewardedLength = 0.5};
    std::ostringstream recording;
    const std::vector<std::string> played = Record<SandboxUser>(recording, 3, [&](World&, HeadlessDriver& driver) {
      driver.Advance(5);
      ASSERT_TRUE(SandboxCmp::Shared().Answer(c.accept));
      driver.Advance(35 + c.framesShown);
      ASSERT_TRUE(ads.shownAd());
      ASSERT_TRUE(c.watch ? ads.Watch() : ads.Close());
      driver.Advance(3);
    });
    bool rewarded = false;
    for (const std::string& line : played) rewarded |= line.find("\"ad\":\"reward\"") != std::string::npos;
    EXPECT_EQ(rewarded, c.rewarded);

    fresh("replayed");
    const std::vector<SimCommand> commands = Parsed(recording.str());
    ScriptSetup setup;
    std::string error;
    ASSERT_TRUE(setup.Apply(StartOf(commands), true, &error)) << error;
    EXPECT_EQ(Replay<SandboxUser>(commands), played);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace bv::app
