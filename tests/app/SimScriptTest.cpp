/*
 * Checks how a script of simulator commands is read, from text or from a path. Good scripts must
 * give commands and a start state with exact values; bad ones must fail with a message that names
 * the line or the path and the cause. Most tests wrap a string in a stream for ParseSimScript,
 * while one puts awkward files on disk and calls ReadSimScript. The tests share no state beyond
 * two small helpers.
 */
#include "SimScript.h"

#include "TextIo.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace bv::app {
namespace {

// Parses a script that must be refused and hands its message back for closer checks. Only the
// first 80 characters are printed on failure, since one caller passes a word of ten million.
// EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
std::string ErrorOf(const std::string& script) {
  std::istringstream in(script);
  std::string error;
  EXPECT_FALSE(ParseSimScript(in, &error)) << script.substr(0, 80);
  return error;
}

// Numbers a float cannot hold, or no screen has, are refused with the number as written.
TEST(SimScript, RefusesNumbersOutOfRangeNamingThem) {
  struct Case {
    const char* line;
    const char* mentions;
  };
  const Case cases[] = {
      {"touch down 1e39 500", "\"1e39\""},   {"touch move 10 -1000001", "\"-1000001\""},
      {"touch down nan 5", "\"nan\""},       {"touch down 5 inf", "\"inf\""},
      {"wait 86401", "\"86401\""},           {"wait -1", "\"-1\""},
      {"frames 2.5", "\"2.5\""},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(std::string("wait 1\n") + c.line + "\n");
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // Both ends of the coordinate range are allowed: -1000000 passes here while -1000001 is refused
  // above. With a null error pointer, a good script still parses.
  std::istringstream edge("touch down -1000000 1000000\n");
  EXPECT_TRUE(ParseSimScript(edge, nullptr));
}

TEST(SimScript, EchoesUnknownWordsQuotedAndCut) {
  for (const std::string& verb : {std::string(10'000'000, 'v'), std::string("\x1b[2J\x01\xff") + "x"}) {
    std::string error = ErrorOf(verb + "\n");
    // The limit covers the whole message, so the ten-million-letter word has to be cut rather than
    // echoed in full.
    EXPECT_LT(error.size(), 120u);
    EXPECT_NE(error.find("unknown command \""), std::string::npos) << error;
    // Only printable ASCII may remain. The 0xff byte fails this check whether char is signed (it
    // is negative) or unsigned (it is above 0x7F).
    for (char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << error;
  }
}

// A script that is not a regular file of at most kMaxTextBytes is refused at once with the reason,
// before any of it is held in memory.
TEST(SimScript, AScriptThatCannotBeReadFailsAtOnceWithTheReason) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("brimvale-script-" + std::to_string(::getpid()));
  const std::string path = (dir / "script.txt").string();
  for (const testing::HostileCase& c : testing::kHostileFiles) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory, so what the previous case left at the same path
    // cannot affect it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto guard = testing::MakeHostile(c.kind, path, kMaxTextBytes, "wait 1\n");
    std::string error;
    EXPECT_FALSE(testing::ReturnsSoon(path, [&] { return ReadSimScript(path, &error); }));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
  std::string error;
  // This device never reaches an end, so reading until end of file would not return. The message
  // shows that the kind of file decides.
  EXPECT_FALSE(testing::ReturnsSoon("", [&] { return ReadSimScript("/dev/zero", &error); }));
  EXPECT_NE(error.find("it is a character device, not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(ReadSimScript("/nonexistent/script.txt", &error));
  EXPECT_NE(error.find("it does not exist"), std::string::npos) << error;
}

// Unlike ErrorOf, leaves success or failure for the caller to judge and keeps the commands, so it
// serves good and bad scripts alike.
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
      "sandbox consent ask\n"
      "sandbox ad-fill 0.7\n"
      "sandbox ad-latency 0.1\n"
      "sandbox ad-length 0\n"
      "offline\n"
      "frame 0.03141590021550655\n"
      "focus off\n"
      "touch down 0.3333333432674408 1916.8584073\n",
      &error);
  ASSERT_TRUE(c) << error;
  // Every script line, start settings included, yields one command in order, so the frame, focus
  // and touch lines are at indexes 7, 8 and 9 below.
  const ScriptStart start = StartOf(*c);
  // The largest unsigned 64-bit value must survive exactly; one more is refused in the next test.
  EXPECT_EQ(start.seed, 18446744073709551615u);
  ASSERT_TRUE(start.save);
  EXPECT_EQ((*start.save)["currentLevel"], 12);
  EXPECT_EQ(start.consent, SandboxCmp::Mode::Ask);
  EXPECT_EQ(start.adFill, 0.7);
  EXPECT_EQ(start.adLatency, 0.1);
  EXPECT_EQ(start.adLength, 0);
  EXPECT_TRUE(start.offline);
  // The script holds the float's value written out as a double, so narrowing it must give back the
  // identical float. The touch position does the same for one third.
  EXPECT_EQ(static_cast<float>((*c)[7].seconds), 0.0314159f);
  EXPECT_FALSE((*c)[8].on);
  EXPECT_EQ(static_cast<float>((*c)[9].x), 1.f / 3);
}

// Start settings must precede ordinary commands, and values just outside a range, such as 3601 for
// a limit of 3600, are refused. Valid JSON is not enough for a save: a record with only
// currentLevel fails too. Each expected text is a prefix, so a case can stop before the full
// wording.
TEST(SimScript, ABadStartOrFrameNamesTheLine) {
  struct Case {
    const char* script;
    const char* problem;
  };
  const Case cases[] = {
      {"wait 1\nseed 3\n", "line 2: seed must come before"},
      {"press startButton\nsave {}\n", "line 2: save must come before"},
      {"consent accept\nsandbox consent accept\n", "line 2: sandbox must come before"},
      {"sandbox consent maybe\n", "line 1: sandbox consent needs ask, accept or reject, found \"maybe\""},
      {"sandbox ad-fill 1.5\n", "line 1: sandbox ad-fill needs a number from 0 to 1, found \"1.5\""},
      {"sandbox ad-latency -1\n", "line 1: sandbox ad-latency needs a number from 0 to 3600"},
      {"sandbox ad-length 3601\n", "line 1: sandbox ad-length needs a number from 0 to 3600"},
      {"sandbox ad-length\n", "line 1: sandbox ad-length needs"},
      {"sandbox offline\n", "line 1: sandbox needs consent, ad-fill, ad-latency or ad-length, found \"offline\""},
      {"network on\noffline\n", "line 2: offline must come before"},
      {"offline now\n", "line 1: unexpected text after the offline command"},
      {"seed -1\n", "line 1: seed needs"},
      {"seed 1.5\n", "line 1: seed needs"},
      {"seed 18446744073709551616\n", "line 1: seed needs"},
      {"save {\"currentLevel\": 3\n", "line 1: save needs the save record as one line of JSON: not JSON"},
      {"save {\"currentLevel\": 3}\n", "line 1: save needs the save record as one line of JSON: "},
      {"frame 2\n", "line 1: frame needs"},
      {"frame -0.01\n", "line 1: frame needs"},
      {"focus maybe\n", "line 1: focus needs on or off"},
      {"key\n", "line 1: key needs"},
      {"key 0.5\n", "line 1: key needs"},
      {"key tab 2\n", "line 1: key needs"},
      {"key tab 0.1 m\n", "line 1: key needs"},
      {"key tab enter space\n", "line 1: key needs"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.script, &error)) << c.script;
    EXPECT_EQ(error.rfind(c.problem, 0), 0u) << c.script << " gave: " << error;
  }
}

}  // namespace
}  // namespace bv::app
