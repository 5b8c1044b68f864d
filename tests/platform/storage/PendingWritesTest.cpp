#include "platform/storage/PendingWrites.h"

#include "persist/NrbfCodec.h"
#include "persist/SaveSystem.h"
#include "platform/engine/FramePump.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/Preferences.h"
#include "support/IsolatedTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

namespace bv::storage {
namespace {

// Another process holding a lock file, as `flock bvl.svd.lock sleep 8` in a shell does. flock
// locks belong to an open file, so a second open of it in this process stands for the other
// process. It lets go after `seconds` at the latest, so that a save waiting for it (the fault)
// ends and the test fails instead of hanging.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& path, double seconds = 5) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0) << path;
    watchdog_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return fd_ < 0; });
      CloseLocked();
    });
  }
  ~ForeignLock() {
    Release();
    watchdog_.join();
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    CloseLocked();
    wake_.notify_all();
  }
  bool held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0;
  }

 private:
  void CloseLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread watchdog_;
};

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Frame() { FramePump::RunAll(1.0 / 60); }

class PendingWritesTest : public testing::IsolatedTest {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    sink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    log::RemoveSink(sink_);
    StaticReset::RunAll();
    IsolatedTest::TearDown();
  }
  std::string PathOf(const std::string& name) const { return PersistentDataPath() + "/" + name; }
  int InfoLines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : infoLines) n += line.find(part) != std::string::npos;
    return n;
  }

  std::vector<std::string> errors;
  int sink_ = 0;
};

SaveData Progress() {
  SaveData d;
  d.totalCheese = 4321;
  d.currentLevel = 7;
  return d;
}

struct Store {
  const char* file;
  std::function<bool()> save;    // saves a change
  std::function<bool()> seen;    // this process reads the change back
  std::function<bool()> landed;  // the change is on the disk
};

const Store kStores[] = {
    {"bvl.svd", [] { return SaveSystem::Save(Progress()); }, [] { return SaveSystem::Load() == Progress(); },
     [] {
       const std::vector<std::uint8_t> bytes = NrbfCodec::Encode(Progress());
       return Text(PersistentDataPath() + "/bvl.svd") == std::string(bytes.begin(), bytes.end());
     }},
    {"prefs.json",
     [] {
       Preferences::SetString("IABTCF_TCString", "CQabc");
       return Preferences::Save();
     },
     [] { return Preferences::GetString("IABTCF_TCString") == "CQabc"; },
     [] { return Text(PersistentDataPath() + "/prefs.json").find("CQabc") != std::string::npos; }},
};

// A save while another process holds the lock returns at once; the change is kept (a load gives
// it), tried again every frame, and on the disk at the first frame after the lock is let go.
TEST_F(PendingWritesTest, ALockHeldElsewhereHoldsNoFrameAndTheSaveLandsOnceItIsFree) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    ForeignLock lock(PathOf(store.file) + ".lock");
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(lock.held()) << "the save waited for the lock";
    EXPECT_FALSE(store.landed());
    EXPECT_TRUE(store.seen());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(store.save()) << "a later save takes the kept one's place";
    EXPECT_FALSE(store.landed());
    lock.Release();
    Frame();
    EXPECT_TRUE(store.landed());
    EXPECT_EQ(InfoLines("is held by another process"), 1);
    EXPECT_EQ(InfoLines("the lock is free again; saved " + PathOf(store.file)), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    infoLines.clear();
  }
}

// At the end of the process a kept save gets one last attempt, bounded: it lands if the lock is
// let go meanwhile, and is reported lost if not.
TEST_F(PendingWritesTest, AtTheEndAKeptSaveGetsALastBoundedAttemptAndALossIsReported) {
  const Store& save = kStores[0];
  {
    ForeignLock lock(PathOf("bvl.svd.lock"));
    save.save();
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      lock.Release();
    });
    EXPECT_TRUE(FinishPendingWrites());
    release.join();
    EXPECT_TRUE(save.landed());
  }
  SaveData other = Progress();
  other.totalCheese = 1;
  ForeignLock lock(PathOf("bvl.svd.lock"));
  SaveSystem::Save(other);
  EXPECT_FALSE(FinishPendingWrites());
  EXPECT_TRUE(lock.held()) << "the last attempt ended before the lock was let go";
  EXPECT_TRUE(save.landed()) << "the file is as it was";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("what changed since its last save is lost"), std::string::npos) << errors[0];
  EXPECT_TRUE(FinishPendingWrites()) << "nothing is kept any more";
}

}  // namespace
}  // namespace bv::storage
