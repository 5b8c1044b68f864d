/*
 * Drives the built command-line program through a shell and checks what a caller would see: exit
 * status, standard output, standard error and the files left behind. A test puts bytes at
 * SavePath(), calls Run or RunWith, and compares the returned Outcome and the folder with a known
 * record. Status 0 means success, 1 a failure while reading or writing data, and 2 arguments or
 * input that were refused. The helpers share the fixture's dir_, so the table tests call NewDir()
 * before each case to keep one case's files out of the next.
 */
#include "SaveTestSupport.h"
#include "persist/NrbfCodec.h"
#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace bv {
namespace {

using testing::ReadBytes;
using testing::VectorFile;
using testing::WriteBytes;

// A status of -1 means the shell did not exit normally, which matches no status the tests expect.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string; RunWith relies on this when standard output
// goes elsewhere and its own "out" file is never created.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The same record as events-record.svd, in JSON. The bad-input cases edit it by exact text such as
// "keys": 0, so a change in spacing or values here breaks their searches.
constexpr const char* kEventsJson = R"({
  "eventData": [2, 5, 10],
  "isEventOnce": [false, false, false],
  "rvWatched": 0,
  "firstGameLaunch": false,
  "userSoundMutePrefrence": false,
  "currentLevel": 1,
  "totalCheese": 0,
  "purchasedSkins": 1,
  "currentSkinIndex": 0,
  "lastAvailableSelectedSkin": 0,
  "skinPrices": [0, 1000, 2000, 3000, 4000],
  "keys": 0,
  "perLevelPlatformMultiplier": 4
})";

// Runs the built executable on the test's data directory; the command's files sit beside it.
class SaveCommandsTest : public testing::SaveDirTest {
 protected:
  Outcome Run(const std::string& command, const std::string& input = "") {
    return RunWith("--data-dir '" + dir_ + "' " + command, input);
  }
  // `arguments` as given; standard output goes to `out` when it is set.
  Outcome RunWith(const std::string& arguments, const std::string& input, const std::string& out = "") {
    // A sibling of dir_, not a child, so that Files() lists only what the command itself left
    // there.
    std::string io = dir_ + ".io";
    std::filesystem::create_directory(io);
    // The temporary stream is closed at the end of this statement, so the input is on disk before
    // the command starts.
    std::ofstream(io + "/in", std::ios::binary) << input;
    // Single quotes keep spaces in paths from splitting arguments; a path that itself holds a
    // single quote would end the quoting early.
    std::string line = std::string("'") + BRIMVALE_EXE + "' " + arguments + " <'" + io + "/in' >'" +
                       (out.empty() ? io + "/out" : out) + "' 2>'" + io + "/err'";
    int raw = std::system(line.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Slurp(io + "/out");
    o.err = Slurp(io + "/err");
    std::filesystem::remove_all(io);
    return o;
  }
};

TEST_F(SaveCommandsTest, DumpPrintsTheRecordAsJson) {
  WriteBytes(SavePath(), VectorFile("events-record.svd"));
  Outcome o = Run("save dump");
  // Comparing parsed values keeps the test independent of the dump's spacing and key order.
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(nlohmann::json::parse(o.out), nlohmann::json::parse(kEventsJson));

  // A bad file is shown as Load would take it (its backup), and left where it is.
  WriteBytes(PathOf("bvl.svd.bak"), VectorFile("events-record.svd"));
  WriteBytes(SavePath(), {'x'});
  o = Run("save dump");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(nlohmann::json::parse(o.out), nlohmann::json::parse(kEventsJson));
  EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd", "bvl.svd.bak"}));
}

// Dump only reads: with no file it shows the record a new game starts with and creates nothing.
TEST_F(SaveCommandsTest, DumpWritesNothing) {
  // The second folder does not exist. Files() lists dir_, so the last check also shows that the
  // dump did not create "mistyped".
  for (std::string dir : {dir_, dir_ + "/mistyped"}) {
    SCOPED_TRACE(dir);
    Outcome o = RunWith("--data-dir '" + dir + "' save dump", "");
    EXPECT_EQ(o.status, 0) << o.err;
    nlohmann::json fresh = nlohmann::json::parse(o.out);
    EXPECT_TRUE(fresh["eventData"].is_null());
    EXPECT_EQ(fresh["currentLevel"], 1);
    EXPECT_NE(o.err.find("no save file at"), std::string::npos) << o.err;
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(SaveCommandsTest, FailuresEndWithTheirReasonAndAFailingStatus) {
  struct Case {
    const char* name;
    // Run inside the loop, after NewDir(), so that dir_ and the paths built from it belong to the
    // fresh folder and not to the one present when the table was built.
    std::function<Outcome()> run;
    int status;
    const char* mentions;
  };
  // /dev/full opens normally but fails each write for lack of space, so that case tests the check
  // on output. 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold.
  const std::vector<Case> cases = {
      {"dump with the data folder a file", [&] {
         WriteBytes(PathOf("a-file"), {});
         return RunWith("--data-dir '" + PathOf("a-file") + "' save dump", "");
       }, 1,
       "Not a directory"},
      {"dump with nothing readable", [&] {
         WriteBytes(SavePath(), {'x'});
         return Run("save dump");
       }, 1, "nothing could be read"},
      {"dump to a full device", [&] { return RunWith("--data-dir '" + dir_ + "' save dump", "", "/dev/full"); }, 1,
       "cannot write standard output"},
      {"an empty data folder", [&] { return RunWith("--data-dir '' save write", kEventsJson); }, 2,
       "--data-dir: needs a folder name"},
      {"an unknown save subcommand", [&] { return Run("save bogus"); }, 2, "no subcommand \"bogus\""},
      {"a negative seed", [&] { return Run("--seed -1 save dump"); }, 2, "--seed: needs a whole number"},
      {"a seed beyond 64 bits", [&] { return Run("--seed 18446744073709551616 save dump"); }, 2,
       "--seed: needs a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDir();
    Outcome o = c.run();
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    // The two names allowed are the ones the cases create themselves; a lock, backup or set-aside
    // file would mean a failed command had changed the folder.
    for (const std::string& name : Files()) EXPECT_TRUE(name == "bvl.svd" || name == "a-file") << name;
  }
}

TEST_F(SaveCommandsTest, WriteSavesTheRecordFromStandardInput) {
  Outcome o = Run("save write", kEventsJson);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
}

TEST_F(SaveCommandsTest, BadInputIsRefusedAndTheFileUntouched) {
  struct Case {
    const char* name;
    std::string input;
    const char* mentions;
  };
  std::string events = kEventsJson;
  // Returns an edited copy and leaves events whole. The text to replace must occur in events, or
  // replace throws; only its first occurrence changes.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = events;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The newline and escape are written as JSON escapes, so the input is valid JSON and the control
  // bytes appear only once the key is decoded. The case then joins this to the record without its
  // opening brace.
  const std::string hugeKey = "\"" + std::string(100000, 'k') + "\\n\\u001b[2J\": 1, ";
  SaveData tooLarge;  // just past the size a save file may have
  // An element takes 4 bytes in the save file, so this many exceed the limit with the array alone.
  tooLarge.eventData = std::vector<std::int32_t>(SaveSystem::kMaxFileBytes / 4 + 1, 1);
  const std::vector<Case> cases = {
      {"not JSON", "{\"keys\": ", "not JSON"},
      {"a number too large for a double", with("\"totalCheese\": 0", "\"totalCheese\": 1e400"), "\"totalCheese\""},
      {"a thousand-digit number", with("\"keys\": 0", "\"keys\": " + std::string(1000, '9')), "\"keys\""},
      {"a NUL byte and more after the record", events + std::string("\0junk", 5), "NUL byte"},
      {"a huge unknown key with control bytes", "{" + hugeKey + events.substr(1), "unknown field"},
      {"a huge string value", with("\"keys\": 0", "\"keys\": \"" + std::string(100000, 'x') + "\""), "keys"},
      {"a record too large for a save file", SaveDataToJson(tooLarge).dump(), "more than the"},
      {"two missing fields", with("\"keys\": 0,", "").replace(events.find("\"rvWatched\""), 15, ""),
       "rvWatched, keys: missing"},
      {"a number outside 32 bits", with("\"totalCheese\": 0", "\"totalCheese\": 4294967296"), "totalCheese"},
      {"an unknown key", with("\"keys\": 0", "\"keys\": 0, \"gems\": 3"), "gems"},
      {"a missing field", with("\"keys\": 0,", ""), "keys"},
      {"a wrongly typed field", with("\"firstGameLaunch\": false", "\"firstGameLaunch\": \"no\""), "firstGameLaunch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDir();
    // The default record differs from the one being sent, so a write that slipped through would
    // show in the bytes.
    WriteBytes(SavePath(), VectorFile("default-record.svd"));
    Outcome o = Run("save write", c.input);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    // One newline means one line of error, even when the offending key contains a line break.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_LT(o.err.size(), 400u) << "outside text is cut, not echoed whole";
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
    // A save leaves bvl.svd.lock behind, so its absence shows that the input was refused before a
    // save began.
    EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd"}));
  }
}

// Whatever Load accepts, a dump gives back exactly when written: the shapes a peer may write.
TEST_F(SaveCommandsTest, DumpThenWriteGivesTheSameFile) {
  SaveData nulls;
  nulls.skinPrices.reset();
  SaveData oddFlags = testing::EventsRecord();
  // One flag beside three events: the arrays need not match in length, and the dump must not pad
  // or trim them.
  oddFlags.isEventOnce = std::vector<bool>{true};
  for (const SaveData& record : {nulls, oddFlags}) {
    NewDir();
    const testing::Bytes file = NrbfCodec::Encode(record);
    WriteBytes(SavePath(), file);
    Outcome dumped = Run("save dump");
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // Without this, a write that did nothing would still find the original bytes and pass.
    std::filesystem::remove(SavePath());
    Outcome written = Run("save write", dumped.out);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadBytes(SavePath()), file);
  }
}

// Each save subcommand's help names the option that picks its folder, and the option works after
// the subcommand as well as before it.
TEST_F(SaveCommandsTest, EverySaveSubcommandTakesAndListsTheDataDirectory) {
  for (const char* sub : {"dump", "write"}) {
    Outcome help = RunWith(std::string("save ") + sub + " --help", "");
    EXPECT_EQ(help.status, 0) << sub;
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos) << sub;
    EXPECT_NE(help.out.find("BRIMVALE_DATA_DIR"), std::string::npos) << sub;
  }
  // RunWith is needed here because Run puts --data-dir before the subcommand.
  EXPECT_EQ(RunWith("save write --data-dir '" + dir_ + "'", kEventsJson).status, 0);
  EXPECT_EQ(ReadBytes(SavePath()), VectorFile("events-record.svd"));
}

}  // namespace
}  // namespace bv
