#include "platform/sdk/AttributionSdk.h"

#include "platform/log/TraceEvents.h"
#include "support/HostileFiles.h"
#include "support/IsolatedTest.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// Whatever stands at the events file's place, an event is sent at once: the failure to record it
// is logged with the reason, nothing is written through a link, and the trace still hears it.
TEST_F(AttributionSdkTest, AnEventsFileThatIsNotAFileHoldsNothingAndIsNeverWrittenThrough) {
  const std::string path = storage::PersistentDataPath() + "/attribution-events.jsonl";
  const std::string target = storage::PersistentDataPath() + "/target.txt";
  std::vector<std::string> errors;
  const int logSink = log::AddSink([&](log::Level level, std::string_view text) {
    if (level == log::Level::Error) errors.emplace_back(text);
  });
  int sent = 0;
  const int traceSink = trace::AddSink([&](const nlohmann::ordered_json& e) { sent += e.contains("attribution"); });
  auto sendAndCheck = [&](const char* reason) {
    errors.clear();
    sent = 0;
    testing::ReturnsSoon(path, [] { AttributionSdk::GetInstance("KEY1").SendEvent("KQ_Player_Reached_2_Level", "0"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    EXPECT_EQ(sent, 1);
  };
  for (const testing::HostileCase& c : testing::kHostileFiles) {
    if (c.kind == testing::Hostile::Oversize) continue;  // an append reads nothing, so it has no cap
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    auto guard = testing::MakeHostile(c.kind, path, 0, "");
    sendAndCheck(c.reason);
  }
  std::filesystem::remove_all(path);
  std::ofstream(target) << "kept\n";
  std::filesystem::create_symlink(target, path);
  sendAndCheck("it is a symbolic link to a regular file");
  std::ifstream in(target);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "kept\n");
  log::RemoveSink(logSink);
  trace::RemoveSink(traceSink);
}

}  // namespace
}  // namespace bv::sdk
