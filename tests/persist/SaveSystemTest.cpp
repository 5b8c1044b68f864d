#include "persist/SaveSystem.h"

#include "persist/NrbfCodec.h"
#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv {
namespace {

using testing::Bytes;
using testing::BusyRecord;
using testing::EventsRecord;
using testing::ReadBytes;
using testing::VectorFile;
using testing::WriteBytes;

class SaveSystemTest : public testing::SaveDirTest {
 protected:
  bool Logged(std::string_view part) const {
    for (const std::string& line : errors_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(SaveSystemTest, FirstLaunchWritesTheDefaultRecord) {
  ASSERT_FALSE(Exists("bvl.svd"));
  SaveData d = SaveSystem::Load();

  EXPECT_FALSE(d.eventData);
  EXPECT_FALSE(d.isEventOnce);
  EXPECT_EQ(d.rvWatched, 0);
  EXPECT_TRUE(d.firstGameLaunch);
  EXPECT_FALSE(d.userSoundMutePrefrence);
  EXPECT_EQ(d.currentLevel, 1);
  EXPECT_EQ(d.totalCheese, 0);
  EXPECT_EQ(d.purchasedSkins, 1);
  EXPECT_EQ(d.currentSkinIndex, 0);
  EXPECT_EQ(d.lastAvailableSelectedSkin, 0);
  EXPECT_EQ(d.skinPrices, (std::vector<std::int32_t>{0, 1000, 2000, 3000, 4000}));
  EXPECT_EQ(d.keys, 0);
  EXPECT_EQ(d.perLevelPlatformMultiplier, 3);

  // The file now exists, byte for byte what the .NET formatter writes for a new record.
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  EXPECT_EQ(SaveSystem::Load(), d);
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SaveSystemTest, ArraysKeepNullnessLengthAndContents) {
  SaveData empty;
  empty.eventData.emplace();
  empty.isEventOnce.emplace();
  for (const SaveData& record : {SaveData{}, EventsRecord(), BusyRecord(), empty}) {
    SaveSystem::Save(record);
    EXPECT_EQ(SaveSystem::Load(), record);
  }
}

TEST_F(SaveSystemTest, LoadsAreIndependentAndTheLaterSaveWinsInEveryField) {
  SaveSystem::Save(BusyRecord());
  SaveData first = SaveSystem::Load();
  SaveData second = SaveSystem::Load();
  first.totalCheese += 250;
  first.eventData->push_back(40);
  first.isEventOnce->push_back(false);
  SaveSystem::Save(first);
  EXPECT_EQ(second, BusyRecord());
  EXPECT_EQ(SaveSystem::Load(), first);

  // A shorter record after a longer one: nothing of the old file may remain.
  SaveSystem::Save(SaveData{});
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
}

TEST_F(SaveSystemTest, TheReplacedFileIsKeptAsTheBackup) {
  SaveSystem::Save(BusyRecord());
  EXPECT_FALSE(Exists("bvl.svd.bak"));
  SaveSystem::Save(EventsRecord());
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), NrbfCodec::Encode(BusyRecord()));
  SaveSystem::Save(SaveData{});
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), VectorFile("events-record.svd"));
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.bak"}));
  EXPECT_TRUE(errors_.empty());
}

struct Corruption {
  const char* name;
  std::function<void(const std::string& path)> apply;
};

std::vector<Corruption> Corruptions() {
  Bytes good = VectorFile("events-record.svd");
  return {
      {"empty", [](const std::string& p) { WriteBytes(p, {}); }},
      {"cut in half", [good](const std::string& p) { WriteBytes(p, Bytes(good.begin(), good.begin() + 200)); }},
      {"a flipped length bit",
       [good](const std::string& p) {
         Bytes b = good;
         b[385] ^= 0x40;  // eventData's length
         WriteBytes(p, b);
       }},
      {"text", [](const std::string& p) { WriteBytes(p, {'h', 'e', 'l', 'l', 'o'}); }},
      {"too large to be a record", [](const std::string& p) { WriteBytes(p, Bytes(2 << 20, 0)); }},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
}

TEST_F(SaveSystemTest, AnUnreadableFileIsSetAsideAndTheBackupRestored) {
  for (const Corruption& c : Corruptions()) {
    SCOPED_TRACE(c.name);
    NewDir();
    SaveSystem::Save(BusyRecord());
    SaveSystem::Save(EventsRecord());  // the backup now holds BusyRecord
    std::filesystem::remove(SavePath());
    c.apply(SavePath());
    bool isFile = std::filesystem::is_regular_file(SavePath());
    std::optional<Bytes> corrupt = ReadBytes(SavePath());

    EXPECT_EQ(SaveSystem::Load(), BusyRecord());
    EXPECT_EQ(ReadBytes(SavePath()), NrbfCodec::Encode(BusyRecord())) << "restored for the next load";
    ASSERT_TRUE(Exists("bvl.svd.unreadable-1"));
    if (isFile) {
      EXPECT_EQ(ReadBytes(PathOf("bvl.svd.unreadable-1")), corrupt) << "kept as it was";
    }
    EXPECT_TRUE(Logged(PathOf("bvl.svd.unreadable-1")));
    EXPECT_TRUE(Logged("cannot be used: "));
  }
}

TEST_F(SaveSystemTest, WithNoUsableBackupAFreshRecordIsStartedAndBothFilesKept) {
  WriteBytes(SavePath(), {1, 2, 3});
  WriteBytes(PathOf("bvl.svd.bak"), {4, 5});
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.unreadable-1")), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak.unreadable-1")), (Bytes{4, 5}));
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));

  // A second bad file gets the next name instead of replacing the first.
  WriteBytes(SavePath(), {6});
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.unreadable-1")), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.unreadable-2")), (Bytes{6}));
}

// A crash between setting a bad file aside and writing its replacement leaves only the backup.
TEST_F(SaveSystemTest, AMissingFileWithABackupIsRestoredFromIt) {
  WriteBytes(PathOf("bvl.svd.bak"), VectorFile("events-record.svd"));
  EXPECT_EQ(SaveSystem::Load(), EventsRecord());
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), VectorFile("events-record.svd"));
}

// Through the whole load path: a damaged file never crashes and never yields garbage. It
// either still decodes (a flipped value) or is set aside for the backup.
TEST_F(SaveSystemTest, DamagedFilesGiveTheirRecordOrTheBackup) {
  const Bytes good = VectorFile("events-record.svd");
  std::vector<Bytes> damaged;
  for (std::size_t length = 0; length < good.size(); length += 37) {
    damaged.emplace_back(good.begin(), good.begin() + length);
  }
  for (std::size_t offset = 0; offset < good.size(); offset += 11) {
    damaged.push_back(good);
    damaged.back()[offset] ^= static_cast<std::uint8_t>(1u << (offset % 8));
  }
  for (const Bytes& file : damaged) {
    NewDir();
    SaveSystem::Save(BusyRecord());
    SaveSystem::Save(SaveData{});  // the backup now holds BusyRecord
    WriteBytes(SavePath(), file);

    std::optional<SaveData> decodable = NrbfCodec::Decode(file);
    SaveData loaded = SaveSystem::Load();
    if (decodable) {
      EXPECT_EQ(loaded, *decodable);
    } else {
      EXPECT_EQ(loaded, BusyRecord());
      EXPECT_EQ(ReadBytes(PathOf("bvl.svd.unreadable-1")), file);
    }
  }
}

// Root ignores permissions, so the save is made to fail by what stands at the new file's path.
TEST_F(SaveSystemTest, AFailedSaveLogsAndLeavesTheOldFilesWhole) {
  struct Obstacle {
    const char* name;
    std::function<void(const std::string& tempPath)> place;
  };
  const std::vector<Obstacle> obstacles = {
      {"a directory where the new file goes", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a full device where the new file goes",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/full", p); }},
  };
  for (const Obstacle& o : obstacles) {
    SCOPED_TRACE(o.name);
    NewDir();
    SaveSystem::Save(BusyRecord());
    SaveSystem::Save(EventsRecord());
    o.place(PathOf("bvl.svd.tmp"));

    SaveSystem::Save(SaveData{});
    EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
    EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), NrbfCodec::Encode(BusyRecord()));
    EXPECT_TRUE(Logged("could not save " + SavePath()));
    EXPECT_EQ(SaveSystem::Load(), EventsRecord());
  }
}

TEST_F(SaveSystemTest, LoadGivesARecordEvenWhereNothingCanBeStored) {
  std::string file = PathOf("not-a-directory");
  WriteBytes(file, {});
  storage::SetPersistentDataPath(file + "/data");
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  SaveSystem::Save(BusyRecord());
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_TRUE(Logged("could not save"));
}

}  // namespace
}  // namespace bv
