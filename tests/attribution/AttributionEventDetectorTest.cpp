/*
 * Checks which saved level thresholds are reported as attribution events, and that none is
 * reported twice. The fixture stores thresholds in the save, raises the saved level one step at a
 * time with a call to the detector after each, and reads the events back from a JSON-lines file in
 * the data directory. Thresholds therefore have to be saved before levels are completed.
 */
#include "attribution/AttributionEventDetector.h"

#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/storage/DataDir.h"
#include "support/IsolatedTest.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace bv {
namespace {

class AttributionEventDetectorTest : public testing::IsolatedTest {
 protected:
  // The detector is created last, after the static reset and the base class's set-up have both
  // run.
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    detector = &world.CreateObject("AttributionEventDetector").AddComponent<AttributionEventDetector>();
  }

  // Changes only the thresholds and their flags, so a level saved earlier stays. The flags are
  // sized before the move, which may leave the argument empty.
  void SaveThresholds(std::vector<std::int32_t> thresholds) {
    SaveData d = SaveSystem::Load();
    d.isEventOnce = std::vector<bool>(thresholds.size(), false);
    d.eventData = std::move(thresholds);
    SaveSystem::Save(d);
  }

  // Completes levels until the saved level is `level`, as the point system does, and returns
  // the events recorded meanwhile as "name=value".
  std::vector<std::string> CompleteUpTo(int level) {
    const std::size_t before = Recorded().size();
    // The save is loaded afresh each turn because the detector records its sent flags there;
    // saving an older copy would wipe them. If the level is already reached, the detector is not
    // called at all.
    for (SaveData d = SaveSystem::Load(); d.currentLevel < level; d = SaveSystem::Load()) {
      ++d.currentLevel;
      SaveSystem::Save(d);
      detector->Check_If_User_Reached_Event();
    }
    std::vector<std::string> all = Recorded();
    return {all.begin() + static_cast<long>(before), all.end()};
  }

  // Reads the whole file each time, so callers wanting only new events must skip the earlier ones.
  // A file that does not exist gives an empty list.
  static std::vector<std::string> Recorded() {
    std::vector<std::string> out;
    std::ifstream in(storage::PersistentDataPath() + "/attribution-events.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      out.push_back(j["name"].get<std::string>() + "=" + j["value"].get<std::string>());
    }
    return out;
  }

  World world;
  AttributionEventDetector* detector = nullptr;
};

TEST_F(AttributionEventDetectorTest, EachThresholdIsSentOnceWhenItsLevelIsReached) {
  SaveThresholds({2, 5, 10});
  EXPECT_EQ(CompleteUpTo(2), (std::vector<std::string>{"KQ_Player_Reached_2_Level=0"}));
  EXPECT_EQ(CompleteUpTo(4), (std::vector<std::string>{}));
  EXPECT_EQ(CompleteUpTo(5), (std::vector<std::string>{"KQ_Player_Reached_5_Level=0"}));
  EXPECT_EQ(CompleteUpTo(10), (std::vector<std::string>{"KQ_Player_Reached_10_Level=0"}));
  EXPECT_EQ(CompleteUpTo(14), (std::vector<std::string>{}));
  EXPECT_EQ(SaveSystem::Load().isEventOnce, (std::vector<bool>{true, true, true}));
}

TEST_F(AttributionEventDetectorTest, ALatecomerGetsEveryReachedThresholdInArrayOrderAndUnsortedOnesStandAlone) {
  SaveData d = SaveSystem::Load();
  d.currentLevel = 12;
  // This count comes back as the value of the events, hence the "=3" below.
  d.rvWatched = 3;
  SaveSystem::Save(d);
  SaveThresholds({10, 5, 20});
  // One step from 12 to 13 sends both reached thresholds, 10 before 5 as stored, and leaves 20
  // unsent.
  EXPECT_EQ(CompleteUpTo(13), (std::vector<std::string>{"KQ_Player_Reached_10_Level=3", "KQ_Player_Reached_5_Level=3"}));

  SaveData fresh;
  SaveSystem::Save(fresh);
  // At level 5 the unreached 10 in front does not hold back the 5 behind it.
  SaveThresholds({10, 5});
  EXPECT_EQ(CompleteUpTo(5), (std::vector<std::string>{"KQ_Player_Reached_5_Level=0"}));
}

TEST_F(AttributionEventDetectorTest, WithoutEventDataNothingIsSentOrSaved) {
  SaveSystem::Load();  // writes the defaults
  const auto path = storage::PersistentDataPath() + "/bvl.svd";
  const auto written = std::filesystem::last_write_time(path);
  detector->Check_If_User_Reached_Event();
  EXPECT_TRUE(Recorded().empty());
  // An unchanged write time shows that the detector did not save.
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
  EXPECT_EQ(infoLines.back(), "AttributionEventDetector : Can't send event, event data is not present in save file");
}

// Threshold 2 is already flagged, so only 3 is sent, and the saved flags grow to match the
// thresholds.
TEST_F(AttributionEventDetectorTest, AFlagListShorterThanTheThresholdsCountsTheMissingFlagsAsNotSent) {
  SaveData d = SaveSystem::Load();
  d.eventData = std::vector<std::int32_t>{2, 3};
  d.isEventOnce = std::vector<bool>{true};
  d.currentLevel = 3;
  SaveSystem::Save(d);
  detector->Check_If_User_Reached_Event();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"KQ_Player_Reached_3_Level=0"}));
  EXPECT_EQ(SaveSystem::Load().isEventOnce, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace bv
