#include "platform/storage/DurableFile.h"

#include "platform/storage/FileCalls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bv::storage {
namespace {

namespace fs = std::filesystem;

int flushes = 0;

// Counts every flush the storage layer asks for, and puts the real calls back at the end.
class DurableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    Calls().fsync = [](int fd) {
      ++flushes;
      return ::fsync(fd);
    };
  }
  void TearDown() override {
    SetThrowawayFolder({});
    Calls() = saved;
    fs::remove_all(root);
  }

  const FileCalls saved = Calls();
  const fs::path root = fs::temp_directory_path() / ("brimvale-durable-" + std::to_string(::getpid()));
};

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the files of the throwaway folder itself skip the disk; a player's folder whose name
// merely begins the same, or a folder inside the throwaway one, is flushed as ever. Either way
// the files hold what was written, the backup included.
TEST_F(DurableFileTest, OnlyTheThrowawayFolderItselfIsNeverFlushed) {
  const fs::path run = root / "run";
  SetThrowawayFolder(run.string() + "/");
  struct Case {
    fs::path folder;
    int flushes;  // two replaces (file and folder each) and an append
  };
  const Case cases[] = {{run, 0}, {root / "run-player", 5}, {run / "inside", 5}, {root, 5}};
  for (const Case& c : cases) {
    fs::create_directories(c.folder);
    flushes = 0;
    const std::string file = (c.folder / "bvl.svd").string();
    std::string error;
    for (const std::string text : {"first", "second"})
      ASSERT_EQ(ReplaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, true,
                            std::chrono::milliseconds(0), &error),
                ReplaceOutcome::Replaced)
          << error;
    ASSERT_TRUE(AppendToFile((c.folder / "events.jsonl").string(), "line\n", &error)) << error;
    EXPECT_EQ(flushes, c.flushes) << c.folder;
    EXPECT_EQ(Read(file), "second");
    EXPECT_EQ(Read(file + ".bak"), "first");
    EXPECT_EQ(Read(c.folder / "events.jsonl"), "line\n");
  }

  SetThrowawayFolder({});
  flushes = 0;
  std::string error;
  ASSERT_TRUE(AppendToFile((run / "events.jsonl").string(), "line\n", &error)) << error;
  EXPECT_EQ(flushes, 1) << "once it is no longer named, the folder is flushed again";
}

// Saving the record the file holds already (as every start does) writes and flushes nothing, and
// the backup keeps the record before it; a link at the name is still replaced, not written through.
TEST_F(DurableFileTest, TheSameBytesAgainAreNotWrittenAgain) {
  fs::create_directories(root);
  const std::string file = (root / "bvl.svd").string();
  auto replace = [&](const std::string& text) {
    std::string error;
    EXPECT_EQ(ReplaceFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, true,
                          std::chrono::milliseconds(0), &error),
              ReplaceOutcome::Replaced)
        << error;
  };
  replace("first");
  replace("second");
  flushes = 0;
  replace("second");
  EXPECT_EQ(flushes, 0);
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(Read(file + ".bak"), "first");
  replace("secon");  // a prefix of what is there is other bytes
  EXPECT_GT(flushes, 0);
  EXPECT_EQ(Read(file + ".bak"), "second");

  const fs::path other = root / "other";
  std::ofstream(other) << "third";
  fs::remove(file);
  fs::create_symlink(other, file);
  replace("third");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(Read(file), "third");
}

}  // namespace
}  // namespace bv::storage
