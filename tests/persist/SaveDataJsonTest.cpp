/*
 * Checks the conversion between SaveData and JSON in both directions, without files or the
 * executable. Valid records, including odd array shapes, must come back equal after passing
 * through JSON text. Invalid input starts as a valid record with one edit, and must give no record
 * and a one-line error that opens with the field at fault.
 */
#include "persist/SaveDataJson.h"

#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace bv {
namespace {

using Json = nlohmann::ordered_json;

TEST(SaveDataJson, ListsTheFieldsInDeclaredOrderWithNullArrays) {
  Json j = SaveDataToJson(SaveData{});
  std::vector<std::string> keys;
  // Json is the ordered kind, which iterates in insertion order; the plain nlohmann::json would
  // sort the keys and hide a wrong order.
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"eventData", "isEventOnce", "rvWatched", "firstGameLaunch",
                                             "userSoundMutePrefrence", "currentLevel", "totalCheese", "purchasedSkins",
                                             "currentSkinIndex", "lastAvailableSelectedSkin", "skinPrices", "keys",
                                             "perLevelPlatformMultiplier"}));
  EXPECT_TRUE(j["eventData"].is_null());
  EXPECT_TRUE(j["isEventOnce"].is_null());
  // JSON false does not equal 0, so this also fails if the flags are written as numbers.
  EXPECT_EQ(SaveDataToJson(testing::EventsRecord())["isEventOnce"], Json::parse("[false, false, false]"));
}

TEST(SaveDataJson, RoundTripsRecords) {
  SaveData extremes = testing::BusyRecord();
  extremes.totalCheese = INT32_MAX;
  extremes.rvWatched = INT32_MIN;
  SaveData empties;
  // An array that is present but empty must stay distinct from a null one.
  empties.eventData.emplace();
  empties.isEventOnce.emplace();
  empties.skinPrices->clear();
  // Shapes a save file may hold, so that a dump written back gives the same file.
  SaveData nulls;
  nulls.skinPrices.reset();
  SaveData flagsOnly;
  flagsOnly.isEventOnce = std::vector<bool>{true};
  SaveData oneFlagShort = testing::EventsRecord();
  oneFlagShort.isEventOnce->pop_back();
  for (const SaveData& record :
       {SaveData{}, testing::EventsRecord(), extremes, empties, nulls, flagsOnly, oneFlagShort}) {
    std::string error;
    // Going through text matters: the parser stores a non-negative number as unsigned even if it
    // was written from a signed one, so the reader has to accept both kinds.
    std::optional<SaveData> back = SaveDataFromJson(Json::parse(SaveDataToJson(record).dump()), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, record);
  }
}

TEST(SaveDataJson, RejectsBadInputNamingTheField) {
  struct Case {
    const char* name;
    const char* field;  // the error starts with it
    std::function<void(Json&)> change;
  };
  // The limits are tried one step outside: 2147483648 is INT32_MAX + 1 and -2147483649 is
  // INT32_MIN - 1. 18446744073709551615 would turn into -1 if read as signed 64-bit, and so pass a
  // range check made afterwards.
  const std::vector<Case> cases = {
      {"a missing field", "keys", [](Json& j) { j.erase("keys"); }},
      {"an unknown key", "\"keyz\"", [](Json& j) { j["keyz"] = 1; }},
      {"text for a number", "totalCheese", [](Json& j) { j["totalCheese"] = "100"; }},
      {"a fraction", "totalCheese", [](Json& j) { j["totalCheese"] = 1.5; }},
      {"above 32 bits", "totalCheese", [](Json& j) { j["totalCheese"] = 2147483648LL; }},
      {"below 32 bits", "rvWatched", [](Json& j) { j["rvWatched"] = -2147483649LL; }},
      {"far above 32 bits", "keys", [](Json& j) { j["keys"] = 18446744073709551615ULL; }},
      {"a number for a boolean", "firstGameLaunch", [](Json& j) { j["firstGameLaunch"] = 1; }},
      {"an object for an array", "eventData", [](Json& j) { j["eventData"] = Json::object(); }},
      {"a bad array element", "skinPrices[1]", [](Json& j) { j["skinPrices"][1] = true; }},
      {"a number among the flags", "isEventOnce[2]", [](Json& j) { j["isEventOnce"][2] = 0; }},
      {"two missing fields, named together", "keys, perLevelPlatformMultiplier",
       [](Json& j) {
         // The expected message names keys first, following the declared order of the fields,
         // although it is erased second here.
         j.erase("perLevelPlatformMultiplier");
         j.erase("keys");
       }},
      {"an unknown key with control bytes, quoted and escaped", "\"a\\nb\\x1b\"",
       [](Json& j) { j["a\nb\x1b"] = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json j = SaveDataToJson(testing::EventsRecord());
    c.change(j);
    std::string error;
    EXPECT_FALSE(SaveDataFromJson(j, &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: a
    // missing keys must give an error beginning "keys: ".
    EXPECT_EQ(error.rfind(std::string(c.field) + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  // An array at the top level has no field to name, so the error speaks of the expected JSON
  // object instead.
  std::string error;
  EXPECT_FALSE(SaveDataFromJson(Json::array(), &error));
  EXPECT_NE(error.find("JSON object"), std::string::npos) << error;
}

}  // namespace
}  // namespace bv
