#include "MixerAudio.h"

#include "platform/audio/SoundSource.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace bv::desktop {
namespace {

using namespace std::chrono_literals;

// Clip renders held back until the test lets them go, or the mixer asks them to stop. Each clip
// is three seconds of silence, so whatever starts is still playing when the test looks.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<bool> started = false, sawStop = false;

  SoundWorker::Render render() {
    return [this](const std::string&, int rate, StopFlag stop) {
      started = true;
      std::unique_lock lock(mutex);
      // Looks at the stop flag every few milliseconds, as a render does between notes.
      const auto giveUp = std::chrono::steady_clock::now() + 60s;
      while (!open && !stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) opened.wait_for(lock, 5ms);
      sawStop = stop.stop_requested();
      return std::vector<float>(static_cast<size_t>(rate) * 3, 0.f);
    };
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
};

class DesktopMixerAudio : public ::testing::Test {
 protected:
  void SetUp() override { SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); }
  Gate gate;
};

// The window opens the device after its first frame; what the game asked for before is held
// with the rest.
TEST_F(DesktopMixerAudio, ASoundAskedForBeforeItsClipIsMadeStartsWhenItIsUnlessItWouldBeLate) {
  auto audio = std::make_unique<MixerAudio>(MixerAudio::Def{.render = gate.render()});
  SoundSource music("music", /*loop=*/true), death("death"), jump("jump"), stopped("click");
  audio->Play(music);
  audio->Play(death);
  audio->Play(stopped);
  audio->Update(1.0);
  std::string error;
  ASSERT_TRUE(audio->Open(&error)) << error;
  audio->Play(jump);
  audio->Stop(stopped);
  {
    SoundSource freed("buy");
    audio->Play(freed);
    audio->Forget(freed);
  }
  audio->Update(0.1);
  EXPECT_EQ(Mix_Playing(-1), 0);

  gate.Open();
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!(audio->Ready("music") && audio->Ready("death") && audio->Ready("jump") && audio->Ready("click") &&
           audio->Ready("buy")) &&
         std::chrono::steady_clock::now() < giveUp) {
    audio->Update(0);
    // What has started is held paused (still counted as playing), so that on a loaded machine a
    // clip made early cannot end before the last one is made.
    Mix_Pause(-1);
    std::this_thread::sleep_for(1ms);
  }
  // The music loop, 1.1 s late, and the jump asked for 0.1 s before; not the death, asked for
  // 1.1 s before, nor the stopped click or the freed coin.
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio->Stop(music);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->Stop(jump);
  EXPECT_EQ(Mix_Playing(-1), 0);
  // Once made, a clip plays at once.
  audio->Play(death);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(DesktopMixerAudio, ClosingWhileAClipIsMadeStopsItRatherThanWaitingForIt) {
  auto audio = std::make_unique<MixerAudio>(MixerAudio::Def{.render = gate.render()});
  std::string error;
  ASSERT_TRUE(audio->Open(&error)) << error;
  while (!gate.started) std::this_thread::sleep_for(1ms);
  const auto start = std::chrono::steady_clock::now();
  audio.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "closing waited for a render that holds for 60 s";
  EXPECT_TRUE(gate.sawStop);
}

}  // namespace
}  // namespace bv::desktop
