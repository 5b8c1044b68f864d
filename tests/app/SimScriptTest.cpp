#include "SimScript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace bv::app {
namespace {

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
  std::istringstream edge("touch down -1000000 1000000\n");
  EXPECT_TRUE(ParseSimScript(edge, nullptr));
}

TEST(SimScript, EchoesUnknownWordsQuotedAndCut) {
  for (const std::string& verb : {std::string(10'000'000, 'v'), std::string("\x1b[2J\x01\xff") + "x"}) {
    std::string error = ErrorOf(verb + "\n");
    EXPECT_LT(error.size(), 120u);
    EXPECT_NE(error.find("unknown command \""), std::string::npos) << error;
    for (char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << error;
  }
}

TEST(SimScript, AScriptThatCannotBeReadFailsWithTheReason) {
  std::string error;
  EXPECT_FALSE(ReadSimScript(::testing::TempDir(), &error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(ReadSimScript("/nonexistent/script.txt", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace bv::app
