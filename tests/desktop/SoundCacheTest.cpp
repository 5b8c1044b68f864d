/*
 * Checks that rendered sound clips kept on disk come back only when the clip name, the recipe and
 * the file's bytes all still match. The fixture stores a clip, reads or overwrites its file behind
 * the cache's back, then loads it again. Each step builds its own cache object over the test's
 * folder, so the steps share the files there and not an object's fields.
 */
#include "SoundCache.h"

#include "support/IsolatedTest.h"

#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace bv::desktop {
namespace {

namespace fs = std::filesystem;

class DesktopSoundCache : public testing::IsolatedTest {
 protected:
  // Reads the file raw, whitespace included; a file that cannot be opened gives an empty string.
  std::string Bytes(const std::string& clip) {
    std::ifstream in(cache().PathOf(clip), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary, so it is flushed and closed when the statement ends, before the
  // next Load.
  void Rewrite(const std::string& clip, const std::string& bytes) {
    std::ofstream(cache().PathOf(clip), std::ios::binary | std::ios::trunc) << bytes;
  }
  SoundCache cache() const { return SoundCache(dir().string()); }

  // The test's own folder, which goes when it ends.
  static fs::path dir() { return storage::PersistentDataPath(); }
  std::string error;
  // Both signs and the extremes of the range, to show up a slip in sign or width.
  const std::vector<std::int16_t> samples = {0, 1200, -32767, 32767, 5, -5, 77};
};

TEST_F(DesktopSoundCache, GivesBackAClipOnlyForTheRecipeItWasRenderedFrom) {
  ASSERT_TRUE(cache().Store("jump", "recipe A", samples, &error)) << error;
  EXPECT_EQ(cache().Load("jump", "recipe A"), samples);
  EXPECT_FALSE(cache().Load("jump", "recipe B")) << "a clip whose notes changed is rendered again";
  EXPECT_FALSE(cache().Load("click", "recipe A")) << "a clip never kept";

  const std::vector<std::int16_t> other = {9, 8, 7};
  ASSERT_TRUE(cache().Store("jump", "recipe B", other, &error)) << error;
  EXPECT_EQ(cache().Load("jump", "recipe B"), other);
  EXPECT_FALSE(cache().Load("jump", "recipe A"));
  // The file was replaced whole: nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir() / "sounds"), fs::directory_iterator()), 1);
}

TEST_F(DesktopSoundCache, ADamagedOrTruncatedFileIsNeverTrusted) {
  // Offsets count from the file's start: after the 32-byte header, byte 40 falls in the fifth
  // two-byte sample.
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damages = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut to its header", [](std::string& b) { b.resize(32); }},
      {"a byte short", [](std::string& b) { b.pop_back(); }},
      {"a sample short", [](std::string& b) { b.resize(b.size() - 2); }},
      {"a byte too many", [](std::string& b) { b.push_back('\0'); }},
      {"a sample changed", [](std::string& b) { b[40] ^= 1; }},
      {"its count changed", [](std::string& b) { b[16] ^= 1; }},
      {"another recipe's key", [](std::string& b) { b[8] ^= 1; }},
      {"not a sound file", [](std::string& b) { b.replace(0, 8, "RIFFWAVE"); }},
  };
  for (const auto& [name, damage] : damages) {
    // Stores afresh each round, over the file the previous round damaged.
    ASSERT_TRUE(cache().Store("jump", "recipe", samples, &error)) << error;
    std::string bytes = Bytes("jump");
    damage(bytes);
    Rewrite("jump", bytes);
    EXPECT_FALSE(cache().Load("jump", "recipe")) << name;
  }
  // Something other than a file in its place.
  fs::remove(cache().PathOf("jump"));
  // The file has to be removed first, as a directory cannot be created over it.
  fs::create_directory(cache().PathOf("jump"));
  EXPECT_FALSE(cache().Load("jump", "recipe"));
}

}  // namespace
}  // namespace bv::desktop
