#include "SoundWorker.h"

#include "SoundSynth.h"

#include <SDL.h>

#include "support/IsolatedTest.h"

#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace bv::desktop {
namespace {

namespace fs = std::filesystem;

class DesktopSoundWorker : public testing::IsolatedTest {
 protected:
  // Runs a worker over the cache to its end: the clips it made, in order, by name.
  std::vector<SoundWorker::Clip> MakeAll() {
    SoundWorker worker(SoundSynth::Clips(), {44100, AUDIO_S16SYS, 2}, SoundCache(dir().string()),
                       [this](const std::string& clip, int rate, StopFlag) {
                         rendered.push_back(clip);
                         return std::vector<float>(static_cast<size_t>(rate / 100), static_cast<float>(clip.size()) / 40);
                       });
    std::vector<SoundWorker::Clip> made;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (made.size() < SoundSynth::Clips().size() && std::chrono::steady_clock::now() < giveUp) {
      for (SoundWorker::Clip& clip : worker.TakeFinished()) made.push_back(std::move(clip));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(worker.TakeProblems().empty());
    return made;
  }

  // The test's own folder, which goes when it ends.
  static fs::path dir() { return storage::PersistentDataPath(); }
  std::vector<std::string> rendered;  // on the worker's thread, read once it is gone
};

TEST_F(DesktopSoundWorker, RendersWhatTheCacheDoesNotHoldAndMendsDamagedFiles) {
  const std::vector<SoundWorker::Clip> first = MakeAll();
  ASSERT_EQ(first.size(), SoundSynth::Clips().size());
  EXPECT_EQ(rendered.size(), first.size());
  EXPECT_EQ(first.back().name, "music") << "the long loop comes last, after every effect";
  std::map<std::string, std::vector<std::uint8_t>> bytes;
  for (const SoundWorker::Clip& clip : first) {
    EXPECT_FALSE(clip.bytes.empty()) << clip.name;
    bytes[clip.name] = clip.bytes;
  }

  // A file cut short by a crash: that clip alone is rendered again, and its file mended.
  const std::string click = SoundCache(dir().string()).PathOf("click");
  fs::resize_file(click, fs::file_size(click) - 1);
  rendered.clear();
  for (const SoundWorker::Clip& clip : MakeAll()) EXPECT_EQ(clip.bytes, bytes[clip.name]) << clip.name;
  EXPECT_EQ(rendered, std::vector<std::string>{"click"});

  rendered.clear();
  EXPECT_EQ(MakeAll().size(), bytes.size());
  EXPECT_TRUE(rendered.empty());
}

}  // namespace
}  // namespace bv::desktop
