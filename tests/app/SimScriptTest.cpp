#include "SimScript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bv::app {
namespace {

std::optional<std::vector<SimCommand>> Parse(const std::string& text, std::string* error) {
  std::istringstream in(text);
  return ParseSimScript(in, error);
}

TEST(SimScript, ASessionsStartAndUnevenFramesAreRead) {
  std::string error;
  auto c = Parse(
      "seed 18446744073709551615\n"
      "save {\"eventData\":[5],\"isEventOnce\":[false],\"rvWatched\":0,\"firstGameLaunch\":false,"
      "\"userSoundMutePrefrence\":false,\"currentLevel\":12,\"totalCheese\":5,\"purchasedSkins\":1,"
      "\"currentSkinIndex\":0,\"lastAvailableSelectedSkin\":0,\"skinPrices\":[0,1,2,3,4],\"keys\":2,"
      "\"perLevelPlatformMultiplier\":3}\n"
      "frame 0.03141590021550655\n"
      "focus off\n"
      "touch down 0.3333333432674408 1916.8584073\n",
      &error);
  ASSERT_TRUE(c) << error;
  const ScriptStart start = StartOf(*c);
  EXPECT_EQ(start.seed, 18446744073709551615u);
  ASSERT_TRUE(start.save);
  EXPECT_EQ((*start.save)["currentLevel"], 12);
  EXPECT_EQ(static_cast<float>((*c)[2].seconds), 0.0314159f);
  EXPECT_FALSE((*c)[3].on);
  EXPECT_EQ(static_cast<float>((*c)[4].x), 1.f / 3);
}

TEST(SimScript, ABadStartOrFrameNamesTheLine) {
  struct Case {
    const char* script;
    const char* problem;
  };
  const Case cases[] = {
      {"wait 1\nseed 3\n", "line 2: seed must come before"},
      {"press startButton\nsave {}\n", "line 2: save must come before"},
      {"seed -1\n", "line 1: seed needs"},
      {"seed 1.5\n", "line 1: seed needs"},
      {"seed 18446744073709551616\n", "line 1: seed needs"},
      {"save {\"currentLevel\": 3\n", "line 1: save needs the save record as one line of JSON: not JSON"},
      {"save {\"currentLevel\": 3}\n", "line 1: save needs the save record as one line of JSON: "},
      {"frame 2\n", "line 1: frame needs"},
      {"frame -0.01\n", "line 1: frame needs"},
      {"focus maybe\n", "line 1: focus needs on or off"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.script, &error)) << c.script;
    EXPECT_EQ(error.rfind(c.problem, 0), 0u) << c.script << " gave: " << error;
  }
}

}  // namespace
}  // namespace bv::app
