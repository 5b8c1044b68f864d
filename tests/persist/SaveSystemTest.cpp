#include "persist/SaveSystem.h"

#include "persist/NrbfCodec.h"
#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.lock"}));
  EXPECT_TRUE(errors_.empty());
}

// A first launch saves its new record straight back (the sound preference it read at start):
// that record is on the disk already and is not written again. Any other record is, and keeps
// the new one as its backup; from then on the new record is written like any other. (The file
// layer leaves any file alone that holds the bytes saved already.)
TEST_F(SaveSystemTest, AFirstLaunchSavingItsNewRecordBackWritesItOnce) {
  ASSERT_TRUE(SaveSystem::Save(SaveSystem::Load()));
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.lock"}));
  ASSERT_TRUE(SaveSystem::Save(BusyRecord()));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), VectorFile("default-record.svd"));
  ASSERT_TRUE(SaveSystem::Save(SaveData{}));
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), NrbfCodec::Encode(BusyRecord()));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SaveSystemTest, AFirstLaunchCreatesTheDataDirectory) {
  storage::SetPersistentDataPath(PathOf("new/data"));
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_EQ(ReadBytes(PathOf("new/data/bvl.svd")), VectorFile("default-record.svd"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SaveSystemTest, ArraysKeepNullnessLengthAndContents) {
  SaveData empty;
  empty.eventData.emplace();
  empty.isEventOnce.emplace();
  SaveData nullPrices = BusyRecord();  // as the .NET formatter writes a null array
  nullPrices.skinPrices.reset();
  for (const SaveData& record : {SaveData{}, EventsRecord(), BusyRecord(), empty, nullPrices}) {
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
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.bak", "bvl.svd.lock"}));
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

// A player resetting the game deletes bvl.svd; the backup must not bring the old progress back.
TEST_F(SaveSystemTest, ADeletedFileStartsANewRecordDespiteTheBackup) {
  SaveData level5, level9;
  level5.currentLevel = 5;
  level9.currentLevel = 9;
  SaveSystem::Save(level5);
  SaveSystem::Save(level9);
  std::filesystem::remove(SavePath());
  std::vector<std::string> info;
  int sink = log::AddSink([&](log::Level level, std::string_view text) {
    if (level == log::Level::Info) info.emplace_back(text);
  });
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  log::RemoveSink(sink);
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  ASSERT_FALSE(info.empty());
  EXPECT_NE(info.front().find("a new record is started"), std::string::npos) << info.front();
  EXPECT_TRUE(errors_.empty());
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

// Root ignores permissions, so the save is made to fail by what stands in its way.
TEST_F(SaveSystemTest, AFailedSaveLogsAndLeavesTheOldFilesWhole) {
  SaveSystem::Save(BusyRecord());
  SaveSystem::Save(EventsRecord());
  std::filesystem::remove(PathOf("bvl.svd.lock"));
  std::filesystem::create_directory(PathOf("bvl.svd.lock"));

  EXPECT_FALSE(SaveSystem::Save(SaveData{}));
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
  EXPECT_EQ(ReadBytes(PathOf("bvl.svd.bak")), NrbfCodec::Encode(BusyRecord()));
  EXPECT_TRUE(Logged("could not save " + SavePath()));
  EXPECT_EQ(SaveSystem::Load(), EventsRecord());
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.bak", "bvl.svd.lock"})) << "no temporary file left";
}

TEST_F(SaveSystemTest, LoadGivesARecordEvenWhereNothingCanBeStored) {
  std::string file = PathOf("not-a-directory");
  WriteBytes(file, {});
  storage::SetPersistentDataPath(file + "/data");
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_FALSE(SaveSystem::Save(BusyRecord()));
  EXPECT_EQ(SaveSystem::Load(), SaveData{});
  EXPECT_TRUE(Logged("cannot read the save file " + file + "/data/bvl.svd"));
  EXPECT_TRUE(Logged("not saving to"));
}

TEST_F(SaveSystemTest, ARecordTooLargeToLoadBackIsNotSaved) {
  SaveSystem::Save(EventsRecord());
  SaveData huge = EventsRecord();
  huge.eventData = std::vector<std::int32_t>(SaveSystem::kMaxFileBytes / 4, 1);
  EXPECT_FALSE(SaveSystem::Save(huge));
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
  EXPECT_TRUE(Logged("more than the"));
}

// A FIFO at the save file's place would block an ordinary open forever. Through a link, the link
// is what is bad and moved aside: what it points at (a FIFO, a folder, a device) is never
// renamed or written.
TEST_F(SaveSystemTest, AFifoOrALinkToSomethingElseThanAFileIsNotReadAndIsKeptAside) {
  struct Case {
    const char* name;
    const char* reason;
    bool link, folder;
  };
  const Case cases[] = {
      {"a FIFO", "it is a FIFO, not a regular file", false, false},
      {"a link to a FIFO", "it is a symbolic link to a FIFO, not a regular file", true, false},
      {"a link to a folder", "it is a symbolic link to a directory, not a regular file", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDir();
    const std::string target = c.link ? PathOf("elsewhere") : SavePath();
    if (c.folder) std::filesystem::create_directory(target);
    else ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    if (c.link) std::filesystem::create_symlink("elsewhere", SavePath());
    const auto kind = std::filesystem::symlink_status(target).type();

    EXPECT_EQ(SaveSystem::Load(), SaveData{});
    EXPECT_TRUE(Logged(c.reason));
    const std::string aside = SavePath() + ".unreadable-1";
    EXPECT_EQ(std::filesystem::symlink_status(aside).type(),
              c.link ? std::filesystem::file_type::symlink : kind) << "kept as it was";
    if (c.link) {
      EXPECT_EQ(std::filesystem::symlink_status(target).type(), kind) << "what a link points at is left alone";
    }
    EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
  }
}

// A save file made a link (into a synced folder, say) stays a link: saves replace its target.
TEST_F(SaveSystemTest, SavesWriteThroughALinkToItsTarget) {
  std::filesystem::create_directory(PathOf("synced"));
  std::filesystem::create_symlink("synced/real.svd", SavePath());  // the target does not exist yet
  SaveSystem::Save(BusyRecord());
  SaveSystem::Save(EventsRecord());

  EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
  EXPECT_EQ(ReadBytes(PathOf("synced/real.svd")), VectorFile("events-record.svd"));
  EXPECT_EQ(ReadBytes(PathOf("synced/real.svd.bak")), NrbfCodec::Encode(BusyRecord()));
  EXPECT_EQ(SaveSystem::Load(), EventsRecord());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A link planted where a save used to put its new file must not make the save write elsewhere.
TEST_F(SaveSystemTest, ALinkAtTheOldTemporaryNameIsNotWrittenThrough) {
  WriteBytes(PathOf("victim"), {'k', 'e', 'e', 'p'});
  std::filesystem::create_symlink("victim", PathOf("bvl.svd.tmp"));
  EXPECT_TRUE(SaveSystem::Save(BusyRecord()));
  EXPECT_EQ(ReadBytes(PathOf("victim")), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(SaveSystem::Load(), BusyRecord());
}

}  // namespace
}  // namespace bv
