#include "platform/sdk/AttributionSdk.h"

#include "platform/log/TraceEvents.h"
#include "support/IsolatedTest.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace bv::sdk {
namespace {

class AttributionSdkTest : public testing::IsolatedTest {};

TEST_F(AttributionSdkTest, EverySentEventIsAppendedAsAJsonLineInTheDataDirectory) {
  std::vector<std::string> heard;
  const int sink = trace::AddSink([&](const nlohmann::ordered_json& e) {
    if (e.contains("attribution")) heard.push_back(e["name"].get<std::string>() + "=" + e["value"].get<std::string>());
  });
  AttributionSdk& a = AttributionSdk::GetInstance("KEY1");
  EXPECT_EQ(&a, &AttributionSdk::GetInstance("KEY1"));
  a.SendEvent("KQ_Player_Reached_2_Level", "0");
  a.SendEvent("KQ_Player_Reached_5_Level", "3");
  trace::RemoveSink(sink);

  std::ifstream in(storage::PersistentDataPath() + "/attribution-events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["name"], "KQ_Player_Reached_5_Level");
  EXPECT_EQ(lines[1]["value"], "3");
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(heard, (std::vector<std::string>{"KQ_Player_Reached_2_Level=0", "KQ_Player_Reached_5_Level=3"}));
}

}  // namespace
}  // namespace bv::sdk
