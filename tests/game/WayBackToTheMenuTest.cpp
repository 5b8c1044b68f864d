#include "ads/AdsScene.h"

#include "HeadlessPress.h"
#include "game/GameManager.h"
#include "platform/physics/Body2D.h"
#include "progress/PointSystem.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bv {
namespace {

using testing::AdsScene;

// How the rewarded ad of an offer ends, when the player takes it.
enum class Outcome { Watched, ClosedEarly, DisplayFailure, ReloadFails, NoFill };
const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Watched: return "Watched";
    case Outcome::ClosedEarly: return "ClosedEarly";
    case Outcome::DisplayFailure: return "DisplayFailure";
    case Outcome::ReloadFails: return "ReloadFails";
    case Outcome::NoFill: return "NoFill";
  }
  return "";
}

class WayBackToTheMenuTest;

struct Case {
  std::string screen;
  std::function<void(WayBackToTheMenuTest&)> open;
  std::string offer;  // the rewarded offer the player meets there; empty: none
  Outcome outcome = Outcome::Watched;
  double pressAfter = 0;  // seconds the player waits with the offer in sight before taking it
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.screen; }

// The buttons a player who wants the main menu back presses, most specific first: the closing
// buttons of overlays, the declines of offers, the game-over screen's way back, then leaving a
// run through its settings.
const char* const kWayBack[] = {
    "menuManualCloseButton", "menuSettingsCloseButton", "keyInformationCloseButton", "errorCloseButton",
    "shopBackButton",        "gameManualCloseButton",   "dontCheeseJetButton",       "dontShieldButton",
    "dontWrenchButton",      "dontObstacleReviveButton", "dontFallingReviveButton",  "noThanksButton",
    "backToMainMenuButton",  "exitGameButton",          "gamePlaySettingsButton"};

class WayBackToTheMenuTest : public AdsScene, public ::testing::WithParamInterface<Case> {
 public:
  GameManager& gm() { return *GameManager::Instance(); }
  void StartRun() {
    Press("startButton");
    Seconds(2.0);
    PointSystem::Instance()->duringCheese = 5;  // so that game over offers the triple
  }
  // The chef stays where it is while the level completes around it.
  void HoldChefStill() {
    auto& body = Get<Body2D>("player");
    body.SetGravityScale(0);
    body.SetVelocity({0, 0});
  }

 protected:
  bool Visible(const std::string& name) const {
    SceneObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  bool AtMainMenu() const {
    return Shown("mainMenuScreen") && Input("mainMenuScreen") && !Shown("shop") && !Shown("menuSettingsScreen");
  }
  // An interstitial or a leftover ad: closed with its X once it offers one, as a player would.
  void CloseAnyAd() {
    for (int i = 0; i < 100 && ads().shownAd(); ++i) {
      if (ads().shownAd()->closable()) ads().Close();
      Seconds(0.1);
    }
  }
  bool WaitFor(const std::string& name, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      CloseAnyAd();
      if (Visible(name)) return true;
      Seconds(0.1);
    }
    return Visible(name);
  }
  void TakeOffer(const Case& c) {
    if (c.offer.empty()) return;
    if (c.outcome == Outcome::NoFill) {
      Seconds(3);
      EXPECT_FALSE(Visible(c.offer)) << "no ad ever loads, so the offer never shows";
      return;
    }
    ASSERT_TRUE(WaitFor(c.offer, 7)) << c.offer;
    Seconds(c.pressAfter);
    CloseAnyAd();
    if (c.outcome == Outcome::DisplayFailure) ads().SetFailDisplay(true);
    Press(c.offer);
    if (c.outcome == Outcome::DisplayFailure) {
      Seconds(0.1);
      ads().SetFailDisplay(false);
      return;
    }
    ASSERT_TRUE(ads().shownAd());
    if (c.outcome == Outcome::ReloadFails) ads().options().fillRate = 0;
    if (c.outcome == Outcome::ClosedEarly)
      ads().Close();
    else
      ads().Watch();
    Seconds(0.1);
  }
  // Presses the way back until the main menu is open; false if the player finds no way.
  bool WalkBackToTheMenu() {
    for (int step = 0; step < 200; ++step) {
      CloseAnyAd();
      if (AtMainMenu()) return true;
      bool pressed = false;
      for (const char* name : kWayBack)
        if (Visible(name) && app::HeadlessPress(*driver, name)) {
          pressed = true;
          break;
        }
      if (!pressed) Seconds(0.5);  // a way back still to be revealed
    }
    return false;
  }
};

TEST_P(WayBackToTheMenuTest, APlayerCanAlwaysGoBackToTheMainMenu) {
  const Case& c = GetParam();
  if (c.outcome == Outcome::NoFill) ads().options().fillRate = 0;
  StartAds();
  GameManager::gamesTillInterCounter = 1;  // an interstitial at every game over, when one is ready
  c.open(*this);
  TakeOffer(c);
  EXPECT_TRUE(WalkBackToTheMenu()) << c.screen << ", ad " << Name(c.outcome) << ", taken after " << c.pressAfter << " s";
}

std::vector<Case> Cases() {
  using T = WayBackToTheMenuTest;
  struct Screen {
    const char* name;
    std::function<void(T&)> open;
    const char* offer;
  };
  const Screen screens[] = {
      {"gameOver", [](T& t) { t.StartRun(), t.gm().ExitGame(); }, "tripleButton"},
      {"obstacleRevive", [](T& t) { t.StartRun(), t.gm().ShowObstacleReviveOption(); }, "obstacleReviveButton"},
      {"fallingRevive", [](T& t) { t.StartRun(), t.gm().ShowFallingReviveOption(); }, "fallingReviveButton"},
      {"cheeseJetOffer", [](T& t) { t.StartRun(), t.gm().ShowHideCheeseJetScreen(true); }, "cheeseJetScreenWatchAdButton"},
      {"shieldOffer", [](T& t) { t.StartRun(), t.gm().ShowHideShieldScreen(true); }, "shieldScreenWatchAdButton"},
      {"wrenchOffer", [](T& t) { t.StartRun(), t.gm().ShowHideWrenchScreen(true); }, "wrenchScreenWatchAdButton"},
      {"levelComplete", [](T& t) { t.StartRun(), t.HoldChefStill(), t.gm().LevelCompleteTransition(); }, "tripleButton"},
      {"shop", [](T& t) { t.gm().ShowHideShop(true); }, "buyCheeseItem"},
      {"runSettings", [](T& t) { t.StartRun(), t.gm().ShowHideGamePlaySettingsScreen(true); }, ""},
      {"menuSettings", [](T& t) { t.gm().ShowHideMenuSettingsScreen(true); }, ""},
  };
  std::vector<Case> out;
  for (const Screen& s : screens) {
    for (Outcome o : {Outcome::Watched, Outcome::ClosedEarly, Outcome::DisplayFailure, Outcome::ReloadFails,
                      Outcome::NoFill})
      for (double after : {0.2, 3.0}) {
        const bool offerTaken = *s.offer && o != Outcome::NoFill;
        if (!offerTaken && (after > 0.2 || (o != Outcome::NoFill && o != Outcome::Watched))) continue;
        out.push_back({std::string(s.name) + "_" + Name(o) + (after > 1 ? "_late" : "_early"), s.open, s.offer, o, after});
      }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndAdOutcome, WayBackToTheMenuTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.screen; });

}  // namespace
}  // namespace bv
