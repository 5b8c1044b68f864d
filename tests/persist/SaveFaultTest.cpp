#include "persist/SaveSystem.h"

#include "SaveTestSupport.h"
#include "platform/storage/PendingWrites.h"
#include "support/InjectedFailure.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace bv {
namespace {

using testing::Bytes;
using testing::BusyRecord;
using testing::EventsRecord;
using testing::InjectedFailure;
using testing::ReadBytes;
using testing::WriteBytes;

class SaveFaultTest : public testing::SaveDirTest {
 protected:
  // Every file of the data directory with its bytes (the lock file holds none).
  std::map<std::string, Bytes> Snapshot() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : Files()) files[name] = ReadBytes(PathOf(name)).value_or(Bytes{});
    return files;
  }
};

// A failure of the moment never costs the save: the files stay as they are, the run gets a new
// record, saves are off until a load succeeds, and the next normal load has the progress back.
TEST_F(SaveFaultTest, AReadFailureOfTheMomentLeavesEveryFileAndHoldsSaves) {
  using Call = InjectedFailure::Call;
  for (int error : {EACCES, EIO, EMFILE}) {
    for (Call call : {Call::Open, Call::Read}) {
      for (bool onBackup : {false, true}) {
        SCOPED_TRACE(std::string(std::strerror(error)) + (call == Call::Open ? " on open of " : " on read of ") +
                     (onBackup ? "the backup" : "the save file"));
        NewDir();
        SaveSystem::Save(BusyRecord());
        SaveSystem::Save(EventsRecord());  // the backup holds BusyRecord
        // The backup is read only when the save file's content is bad.
        if (onBackup) WriteBytes(SavePath(), {'x'});
        const SaveData expected = onBackup ? BusyRecord() : EventsRecord();
        const auto before = Snapshot();
        {
          InjectedFailure failure(onBackup ? PathOf("bvl.svd.bak") : SavePath(), call, error);
          EXPECT_EQ(SaveSystem::Load(), SaveData{});
          EXPECT_FALSE(SaveSystem::Save(SaveData{})) << "a save now would overwrite real progress";
        }
        EXPECT_EQ(Snapshot(), before);
        ASSERT_FALSE(errors_.empty());
        EXPECT_NE(errors_.front().find(std::strerror(error)), std::string::npos) << errors_.front();
        EXPECT_NE(errors_.front().find(PathOf(onBackup ? "bvl.svd.bak" : "bvl.svd")), std::string::npos)
            << errors_.front();
        EXPECT_NE(errors_.front().find("saving is off"), std::string::npos) << errors_.front();

        EXPECT_EQ(SaveSystem::Load(), expected);
        EXPECT_EQ(SaveSystem::Load(), expected);
        EXPECT_TRUE(SaveSystem::Save(expected)) << "saving is back on once the file reads";
      }
    }
  }
}

SaveData RecordOf(std::int32_t writer, std::int32_t n) {
  SaveData d;
  d.currentLevel = writer;
  d.totalCheese = n;
  if (writer == 2) {  // the two writers' files differ in length too
    d.eventData = std::vector<std::int32_t>(static_cast<std::size_t>(n % 9), n);
    d.isEventOnce = std::vector<bool>(static_cast<std::size_t>(n % 9), true);
  }
  return d;
}

// Two processes saving at once (the game and `brimvale save write`, say) while a third loads.
TEST_F(SaveFaultTest, TwoWritersAndAReaderNeverSeeADamagedFile) {
  constexpr int kSaves = 300;
  SaveSystem::Save(RecordOf(1, 0));
  std::vector<pid_t> writers;
  for (std::int32_t writer : {1, 2}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (std::int32_t n = 0; n < kSaves; ++n) ok = SaveSystem::Save(RecordOf(writer, n)) && ok;
      // A save that found the other writer holding the lock is kept; it lands here at the latest.
      ok = storage::FinishPendingWrites() && ok;
      ::_exit(ok ? 0 : 1);
    }
    writers.push_back(child);
  }
  int loads = 0;
  for (int running = 2; running > 0; ++loads) {
    SaveData loaded = SaveSystem::Load();
    ASSERT_TRUE(loaded.currentLevel == 1 || loaded.currentLevel == 2) << "load " << loads << " gave a new record";
    ASSERT_EQ(loaded, RecordOf(loaded.currentLevel, loaded.totalCheese)) << "load " << loads;
    running = 0;
    for (pid_t& child : writers) {
      int status = 0;
      if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
        child = 0;
      }
      running += child > 0;
    }
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  SaveData last = SaveSystem::Load();
  EXPECT_EQ(last.totalCheese, kSaves - 1);
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")).has_value(), true);
  for (const std::string& name : Files()) EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
  for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace bv
