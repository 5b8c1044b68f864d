/*
 * Checks when the capture guard marks the window as secure, given a remote threshold and the
 * player's level. Each test writes a JSON document into a local folder that stands in for the
 * remote host, saves a level, loads a scene holding just the guard and reads the window flag. The
 * threshold is static and so outlives a guard, while the flag on the window is changed through the
 * UI thread, which the helpers wait for before they look.
 */
#include "presentation/PreventScreenCapture.h"

#include "persist/RemoteDocument.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/storage/DataDir.h"
#include "platform/window/Activity.h"
#include "support/IsolatedTest.h"

#include <filesystem>
#include <fstream>

namespace bv {
namespace {

// The guard alone in a scene, with its document served from a folder of the test's own.
class PreventScreenCaptureTest : public testing::IsolatedTest {
 protected:
  // The host has to point at the local folder before a scene loads, since a guard fetches its
  // document from there soon after it is created.
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    host = storage::PersistentDataPath() + "/remote";
    std::filesystem::create_directories(host + "/Brimvale");
    SetRemoteHost("file://" + host);
    world.SetSceneRecipe([](World& w) { w.CreateObject("PreventScreenCapture").AddComponent<PreventScreenCapture>(); });
  }
  void TearDown() override {
    // Work posted to the UI thread must finish before the base class takes the test's surroundings
    // down.
    Activity::Current().WaitForUiThread();
    IsolatedTest::TearDown();
  }

  void Serve(const std::string& body) { std::ofstream(host + "/Brimvale/BrimvaleUnsecureEvent.json") << body; }
  void SaveLevel(int level) {
    // Loading first keeps the other fields of the record; only the level changes.
    SaveData d = SaveSystem::Load();
    d.currentLevel = level;
    SaveSystem::Save(d);
  }
  // Loads the scene and lets the document arrive.
  PreventScreenCapture& Start() {
    world.LoadSceneNow();
    for (int i = 0; i < 3; ++i) world.Frame(1.f / 60);
    return *PreventScreenCapture::Instance();
  }
  static bool Secure() {
    Activity::Current().WaitForUiThread();
    return Activity::Current().GetWindow().secure();
  }
  // Changes the window behind the guard's back, to see whether the guard calls it.
  static void ForceWindow(bool secure) {
    Activity& a = Activity::Current();
    a.RunOnUiThread([&a, secure] {
      secure ? a.GetWindow().AddFlags(Window::FLAG_SECURE) : a.GetWindow().ClearFlags(Window::FLAG_SECURE);
    });
    a.WaitForUiThread();
  }

  std::string host;
  World world;
};

TEST_F(PreventScreenCaptureTest, WithThresholdFiveCaptureIsAllowedBelowLevelFiveAndBlockedFromIt) {
  // The first entry decides: the threshold becomes 5, and the 1 in the second entry is ignored.
  Serve(R"({"CaptureDisabler":[{"name":"x","Value":5},{"Value":1}]})");
  SaveLevel(3);
  PreventScreenCapture& guard = Start();
  EXPECT_EQ(PreventScreenCapture::unsecureValue, 5);
  EXPECT_FALSE(Secure()) << "the saved level 3 is judged when the document arrives";
  // The last step drops from 9 to 2, so the block is shown to lift again as well as to set in.
  for (auto [level, secure] : {std::pair{1, false}, {4, false}, {5, true}, {9, true}, {2, false}}) {
    guard.MenuDisplayChangedCheckHoaxedEvent(level);
    EXPECT_EQ(Secure(), secure) << "level " << level;
    EXPECT_EQ(guard.flagSecureSet, secure);
  }
}

TEST_F(PreventScreenCaptureTest, OnlyAChangeOfDecisionTouchesTheWindowAndFocusReappliesIt) {
  Serve(R"({"CaptureDisabler":[{"Value":5}]})");
  SaveLevel(1);
  PreventScreenCapture& guard = Start();
  ForceWindow(true);
  guard.MenuDisplayChangedCheckHoaxedEvent(2);  // the same decision: allowed
  EXPECT_TRUE(Secure()) << "no call to the window without a change of decision";
  world.SetFocus(false);
  EXPECT_TRUE(Secure());
  world.SetFocus(true);
  EXPECT_FALSE(Secure()) << "regaining focus applies the decision again";
}

TEST_F(PreventScreenCaptureTest, CaptureStaysBlockedWithoutAUsableThreshold) {
  const char* documents[] = {
      R"({"CaptureDisabler":[{"Value":0}]})",
      R"({"CaptureDisabler":[{"Value":-3}]})",
      R"({"CaptureDisabler":[{"name":"no value"}]})",
      R"({"CaptureDisabler":[]})",
      R"({"Other":1})",
      R"({"CaptureDisabler":[{"Value":"5"}]})",
      "not json",
      nullptr,  // no document at all: the request fails
  };
  for (const char* body : documents) {
    std::filesystem::remove(host + "/Brimvale/BrimvaleUnsecureEvent.json");
    if (body) Serve(body);
    SaveLevel(1);
    // The static threshold would otherwise carry over from one round to the next and hide a
    // document that sets nothing.
    PreventScreenCapture::unsecureValue = 0;
    PreventScreenCapture& guard = Start();
    guard.MenuDisplayChangedCheckHoaxedEvent(1);
    EXPECT_TRUE(Secure()) << (body ? body : "no document");
    EXPECT_TRUE(guard.flagSecureSet);
    // Zero and negative values both count as no threshold, hence a bound and not an exact value.
    EXPECT_LE(PreventScreenCapture::unsecureValue, 0);
  }
}

TEST_F(PreventScreenCaptureTest, ANewGuardBlocksAtOnceAndKeepsTheProcessThreshold) {
  Serve(R"({"CaptureDisabler":[{"Value":5}]})");
  SaveLevel(2);
  Start();
  EXPECT_FALSE(Secure());
  // With the document gone the second guard has nothing to fetch, so a threshold can only come
  // from the first one.
  std::filesystem::remove(host + "/Brimvale/BrimvaleUnsecureEvent.json");
  // No frame runs after this load, so the check sees the guard's starting state.
  world.LoadSceneNow();
  EXPECT_TRUE(Secure()) << "every new guard starts with capture blocked";
  PreventScreenCapture::Instance()->MenuDisplayChangedCheckHoaxedEvent(2);
  EXPECT_FALSE(Secure()) << "the threshold of the earlier fetch still applies";
}

}  // namespace
}  // namespace bv
