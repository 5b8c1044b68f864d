/*
 * Checks where a sound source's calls end up: in the shared headless recorder while no backend is
 * installed, and in the installed backend otherwise. Both the current backend and the recorder's
 * list are static state, so the fixture resets statics before each test and takes the backend out
 * after it. One test plays through the recorder and a world observer together; the other logs what
 * one source tells a backend from its first play until its object is freed.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bv {
namespace {

// A backend that logs every call, to see what the sources tell it.
class CallLog : public AudioBackend {
 public:
  void Play(const SoundSource& s) override { calls.push_back("play " + s.clip); }
  void Stop(const SoundSource& s) override { calls.push_back("stop " + s.clip); }
  void SetMute(const SoundSource& s, bool mute) override {
    calls.push_back(std::string(mute ? "mute " : "unmute ") + s.clip);
  }
  void Forget(const SoundSource& s) override { calls.push_back("forget " + s.clip); }
  std::vector<std::string> calls;
};

class SoundRecorder : public WorldObserver {
 public:
  void OnSoundPlayed(const SceneObject& object, bool muted) override {
    seen.push_back(object.name() + (muted ? " muted" : ""));
  }
  std::vector<std::string> seen;
};

class SoundSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { StaticReset::RunAll(); }
  // An installed backend is a local of the test body and is gone by now, so the static pointer to
  // it must not stay behind.
  void TearDown() override { AudioBackend::Install(nullptr); }
};

TEST_F(SoundSourceTest, TheHeadlessRecorderHearsEveryPlayWithItsMuteFlag) {
  World world;
  SoundRecorder observer;
  world.AddObserver(&observer);
  SoundSource& jump = world.CreateObject("Jump").AddComponent<SoundSource>("jump.wav");

  jump.Play();
  jump.SetMute(true);
  jump.Play();

  auto& played = HeadlessAudio::Shared().played;
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].object, "Jump");
  EXPECT_EQ(played[0].clip, "jump.wav");
  EXPECT_FALSE(played[0].muted);
  EXPECT_TRUE(played[1].muted);
  // A muted play still reaches the observer, only marked as muted.
  EXPECT_EQ(observer.seen, (std::vector<std::string>{"Jump", "Jump muted"}));
  EXPECT_EQ(&AudioBackend::Current(), &HeadlessAudio::Shared());

  StaticReset::RunAll();
  EXPECT_TRUE(HeadlessAudio::Shared().played.empty());
  // The observer is destroyed before the world, which would otherwise keep a dangling pointer to
  // it.
  world.RemoveObserver(&observer);
}

TEST_F(SoundSourceTest, AnInstalledBackendGetsEveryCallUntilTheSourceIsFreed) {
  // Declared outside the inner block so that it outlives the world: a source still reports to the
  // backend while it is being freed.
  CallLog backend;
  AudioBackend::Install(&backend);
  {
    World world;
    world.SetSceneRecipe([](World& w) { w.CreateObject("Music").AddComponent<SoundSource>("theme.ogg", true); });
    world.LoadSceneNow();
    auto* music = world.FindByName("Music")->GetComponent<SoundSource>();
    music->Play();
    music->SetMute(true);
    music->Stop();
    world.FindByName("Music")->Destroy();
    // Destroy is deferred, so a frame has to run before the source is freed and the forget is
    // sent.
    HeadlessDriver(world, {}).Advance();
  }
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"play theme.ogg", "mute theme.ogg", "stop theme.ogg",
                                                     "forget theme.ogg"}));
  EXPECT_TRUE(HeadlessAudio::Shared().played.empty());

  AudioBackend::Install(nullptr);
  EXPECT_EQ(&AudioBackend::Current(), &HeadlessAudio::Shared());
}

}  // namespace
}  // namespace bv
