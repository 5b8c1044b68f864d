#include "persist/SaveSystem.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace bv {
namespace {

// Record number n of the sequence the child saves. Sizes vary so that files of different
// lengths replace each other.
SaveData RecordNumber(std::int32_t n) {
  SaveData d;
  d.totalCheese = n;
  d.keys = -n;
  d.currentLevel = n / 3 + 1;
  d.firstGameLaunch = n % 2 == 0;
  if (n % 3 != 0) {
    auto count = static_cast<std::size_t>(n % 7 + 1);
    d.eventData = std::vector<std::int32_t>(count, n);
    d.isEventOnce = std::vector<bool>(count, n % 2 == 1);
  }
  d.skinPrices->resize(static_cast<std::size_t>(n % 5 + 1), n);
  return d;
}

// Saves records start, start + 1, ... and reports each finished one on `fd`, until killed.
[[noreturn]] void SaveForever(std::int32_t start, int fd) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // never outlive the test
  for (std::int32_t n = start; std::chrono::steady_clock::now() < deadline; ++n) {
    SaveSystem::Save(RecordNumber(n));
    if (::write(fd, &n, sizeof n) != sizeof n) break;
  }
  ::_exit(0);
}

class SaveCrashTest : public testing::SaveDirTest {};

// A save killed at any moment leaves the record before it or the record it was writing,
// never a default record, a mix of the two or a file that cannot be read.
TEST_F(SaveCrashTest, AKilledSaveLeavesTheLastOrTheNextRecord) {
  SaveSystem::Save(RecordNumber(0));

  // Kill moments spread over a few saves' time, whatever the storage's speed.
  auto begin = std::chrono::steady_clock::now();
  for (std::int32_t n = 1; n <= 20; ++n) SaveSystem::Save(RecordNumber(n));
  auto perSave = (std::chrono::steady_clock::now() - begin) / 20;
  // Capped, so that slow storage does not make the test slow: kills then land in the first save.
  long spread = std::min<long>(std::chrono::duration_cast<std::chrono::microseconds>(perSave * 4).count() + 200, 3000);

  std::mt19937 random(20240601);
  std::uniform_int_distribution<long> delayMicros(0, spread);
  std::int32_t current = 20;
  for (int kill = 0; kill < 300; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(current + 1, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    timespec delay{0, delayMicros(random) * 1000};
    ::nanosleep(&delay, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die by the kill";

    std::int32_t lastDone = current;
    for (std::int32_t n = 0; ::read(pipeFds[0], &n, sizeof n) == sizeof n;) lastDone = n;
    ::close(pipeFds[0]);

    SaveData loaded = SaveSystem::Load();
    std::int32_t got = loaded.totalCheese;
    ASSERT_TRUE(got == lastDone || got == lastDone + 1) << "kill " << kill << ": loaded record " << got
                                                        << " after record " << lastDone << " was saved";
    ASSERT_EQ(loaded, RecordNumber(got)) << "kill " << kill;
    current = got;
  }
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
  for (const std::string& name : Files()) EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
}

}  // namespace
}  // namespace bv
