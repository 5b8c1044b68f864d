#include "BalanceRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bv::app {
namespace {

// The lines of a run's trace that tell its story, with the noise a real trace has between them.
TEST(BalanceRun, ATraceTellsTheOutcomeAndWhatHappenedBeforeIt) {
  const std::string go = R"({"frame":10,"t":0,"active":"go","value":true})"
                         "\n"
                         R"({"frame":11,"t":0,"spawn":"cheese","tag":"Cheese","x":0,"y":1})"
                         "\n"
                         R"({"frame":20,"t":0,"sound":"cheeseCatchSound","muted":false})"
                         "\n"
                         R"({"frame":30,"t":0,"active":"shieldScreen","value":true})"
                         "\n"
                         R"({"frame":31,"t":0,"active":"shieldScreen","value":false})"
                         "\n"
                         R"({"frame":40,"t":0,"sound":"keyUsedSound","muted":false})"
                         "\n";
  // After the outcome nothing counts: the chef may still pass cheese while the run winds down.
  const std::string after = R"({"frame":80,"t":0,"sound":"cheeseCatchSound","muted":false})"
                            "\n"
                            R"({"frame":90,"t":0,"active":"gameOverScreen","value":true})"
                            "\n";
  struct Case {
    const char* what;
    std::string ending;
    BalanceRun::Outcome outcome;
    bool revive;
    double seconds;
  };
  const Case cases[] = {
      {"won", R"({"frame":70,"t":0,"sound":"levelWonSound","muted":false})", BalanceRun::Outcome::Won, false, 1.0},
      {"obstacle", R"({"frame":40,"t":0,"active":"obstacleReviveScreen","value":true})", BalanceRun::Outcome::Obstacle,
       true, 0.5},
      {"fell", R"({"frame":130,"t":0,"active":"fallingReviveScreen","value":true})", BalanceRun::Outcome::Fell, true,
       2.0},
      {"stalled", R"({"frame":70,"t":0,"label":"ingame_cheese_text","text":"1"})", BalanceRun::Outcome::Stalled, false,
       80 / 60.0},
  };
  for (const Case& c : cases) {
    std::istringstream trace(go + c.ending + "\n" + after);
    BalanceRun run;
    std::string error;
    ASSERT_TRUE(ReadBalanceRun(trace, run, &error)) << c.what << ": " << error;
    EXPECT_EQ(run.outcome, c.outcome) << c.what;
    EXPECT_EQ(run.reviveOffered, c.revive) << c.what;
    EXPECT_NEAR(run.seconds, c.seconds, 1e-9) << c.what;
    EXPECT_EQ(run.powerups, 2) << c.what;  // an offer and a key
    EXPECT_EQ(run.cheese, c.outcome == BalanceRun::Outcome::Stalled ? 2 : 1) << c.what;
  }
}

TEST(BalanceRun, WhatIsNoTraceIsRefused) {
  for (const char* text : {"", "not json\n", "{\"frame\":1}\n[1,2]\n", "{\"t\":3}\n"}) {
    std::istringstream trace(text);
    BalanceRun run;
    std::string error;
    EXPECT_FALSE(ReadBalanceRun(trace, run, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace bv::app
