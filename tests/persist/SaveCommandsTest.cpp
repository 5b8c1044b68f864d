#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bv {
namespace {

using testing::ReadBytes;
using testing::VectorFile;
using testing::WriteBytes;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
    std::string io = dir_ + ".io";
    std::filesystem::create_directory(io);
    std::ofstream(io + "/in") << input;
    std::string line = std::string("'") + BRIMVALE_EXE + "' --data-dir '" + dir_ + "' " + command + " <'" + io +
                       "/in' >'" + io + "/out' 2>'" + io + "/err'";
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
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(nlohmann::json::parse(o.out), nlohmann::json::parse(kEventsJson));

  std::filesystem::remove(SavePath());
  o = Run("save dump");
  EXPECT_EQ(o.status, 0) << o.err;
  nlohmann::json fresh = nlohmann::json::parse(o.out);
  EXPECT_TRUE(fresh["eventData"].is_null());
  EXPECT_TRUE(fresh["isEventOnce"].is_null());
  EXPECT_EQ(fresh["currentLevel"], 1);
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
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = events;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{\"keys\": ", "not JSON"},
      {"a number outside 32 bits", with("\"totalCheese\": 0", "\"totalCheese\": 4294967296"), "totalCheese"},
      {"an unknown key", with("\"keys\": 0", "\"keys\": 0, \"gems\": 3"), "gems"},
      {"a missing field", with("\"keys\": 0,", ""), "keys"},
      {"a wrongly typed field", with("\"firstGameLaunch\": false", "\"firstGameLaunch\": \"no\""), "firstGameLaunch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDir();
    WriteBytes(SavePath(), VectorFile("default-record.svd"));
    Outcome o = Run("save write", c.input);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(ReadBytes(SavePath()), VectorFile("default-record.svd"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"bvl.svd"}));
  }
}

}  // namespace
}  // namespace bv
