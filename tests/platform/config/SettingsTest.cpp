#include "platform/config/Settings.h"

#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bv {
namespace {

const std::string kKey(86, 'a');

struct Case {
  const char* json;
  bool allowed;
  const char* namedSetting;  // the setting an error must name; empty: no error
};

// Settings out of form turn advertising off with one line that names the setting and never
// shows its value.
TEST(Settings, ValuesOutOfFormAreNamedAndTurnAdvertisingOff) {
  const std::string secret = "p-SECRET123456";  // 14 characters: one short
  const Case cases[] = {
      {"{}", true, ""},
      {R"({"consentPublisherCode": "p-abcdefghij123"})", true, ""},
      {R"({"consentPublisherCode": "p-SECRET123456"})", false, "consentPublisherCode"},
      {R"({"consentPublisherCode": "q-abcdefghij123"})", false, "consentPublisherCode"},
      {R"({"consentPublisherCode": "p-abcdefghij12!"})", false, "consentPublisherCode"},
      {R"({"adSdkKey": "short"})", false, "adSdkKey"},
      {R"({"adSdkKey": 5})", false, "adSdkKey"},
      {R"({"cmpId": 1})", false, "cmpId"},
      {R"({"cmpVersion": 4096})", false, "cmpVersion"},
      {R"({"cmpId": "300"})", false, "cmpId"},
      {"not json", false, "not valid JSON"},
  };
  const auto path = std::filesystem::temp_directory_path() / "brimvale-settings-test.json";
  for (const Case& c : cases) {
    std::ofstream(path) << c.json;
    Settings s = Settings::Load(path.string());
    EXPECT_EQ(s.advertisingAllowed, c.allowed) << c.json;
    if (*c.namedSetting) {
      ASSERT_EQ(s.errors.size(), 1u) << c.json;
      EXPECT_NE(s.errors[0].find(c.namedSetting), std::string::npos) << s.errors[0];
      EXPECT_EQ(s.errors[0].find(secret), std::string::npos) << s.errors[0];
      EXPECT_EQ(s.errors[0].find('\n'), std::string::npos);
    } else {
      EXPECT_TRUE(s.errors.empty()) << c.json;
    }
  }
  std::ofstream(path) << R"({"adSdkKey": ")" + kKey + R"(", "cmpId": 12, "cmpVersion": 3})";
  Settings s = Settings::Load(path.string());
  EXPECT_EQ(s.adSdkKey, kKey);
  EXPECT_EQ(s.cmpId, 12);
  EXPECT_EQ(s.cmpVersion, 3);
  EXPECT_EQ(s.consentPublisherCode, Settings::Defaults().consentPublisherCode);
  std::filesystem::remove(path);
}

// The file is read as the remote documents are: what follows a NUL, a key given twice or a
// nesting too deep refuses it whole, though what the parser would have kept is in form.
TEST(Settings, AFileBeyondWhatAnyJsonDocumentMayHoldIsRefusedWhole) {
  const std::string texts[] = {
      std::string(R"({"cmpId": 12})") + '\0' + "garbage",
      R"({"cmpId": 12, "cmpId": 13})",
      R"({"cmpId": 12, "other": )" + std::string(10'000, '[') + std::string(10'000, ']') + "}",
  };
  const auto path = std::filesystem::temp_directory_path() / "brimvale-settings-bounds-test.json";
  for (const std::string& text : texts) {
    std::ofstream(path, std::ios::binary) << text;
    Settings s = Settings::Load(path.string());
    EXPECT_FALSE(s.advertisingAllowed) << text.substr(0, 40);
    EXPECT_FALSE(s.attributionAllowed) << text.substr(0, 40);
    EXPECT_EQ(s.errors.size(), 1u) << text.substr(0, 40);
  }
  std::filesystem::remove(path);
}

TEST(Settings, WithoutAFileTheBuiltInDefaultsAreInForm) {
  Settings s = Settings::Load((std::filesystem::temp_directory_path() / "brimvale-no-such-settings.json").string());
  EXPECT_TRUE(s.advertisingAllowed);
  EXPECT_EQ(s.adSdkKey.size(), 86u);
  EXPECT_EQ(s.consentPublisherCode.size(), 15u);
  EXPECT_GE(s.cmpId, 2);
  EXPECT_TRUE(s.attributionAllowed);
  EXPECT_EQ(s.attributionApiKey.size(), 32u);
}

// The attribution key out of form turns only the level-progress events off, named and unshown.
TEST(Settings, AnAttributionKeyOutOfFormTurnsAttributionOffAndNothingElse) {
  const auto path = std::filesystem::temp_directory_path() / "brimvale-settings-attribution-test.json";
  for (const char* key : {"\"abcdefghijklmnopqrstuvwxyz012345\"", "\"ABC\"", "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234!\"", "42"}) {
    std::ofstream(path) << "{\"attributionApiKey\": " << key << "}";
    Settings s = Settings::Load(path.string());
    EXPECT_FALSE(s.attributionAllowed) << key;
    EXPECT_TRUE(s.advertisingAllowed) << key;
    ASSERT_EQ(s.errors.size(), 1u) << key;
    EXPECT_NE(s.errors[0].find("attributionApiKey"), std::string::npos);
    EXPECT_EQ(s.errors[0].find("abcdefghijklmnop"), std::string::npos) << "the key is never shown";
  }
  std::ofstream(path) << R"({"attributionApiKey": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})";
  Settings s = Settings::Load(path.string());
  EXPECT_TRUE(s.attributionAllowed);
  EXPECT_EQ(s.attributionApiKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  std::filesystem::remove(path);
}

// Whatever stands at the settings file's place, the start goes on at once with one line naming the
// file and what is wrong with it, and what the file may hold (the keys) stays off. A link to a
// settings file kept elsewhere is read.
TEST(Settings, AFileThatCannotBeReadIsReportedAndTurnsAdvertisingAndAttributionOff) {
  const auto dir = std::filesystem::temp_directory_path() / ("brimvale-settings-hostile-" + std::to_string(::getpid()));
  const std::string path = (dir / "settings.json").string();
  for (const testing::HostileCase& c : testing::kHostileFiles) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto guard = testing::MakeHostile(c.kind, path, Settings::kMaxFileBytes);
    Settings s = testing::ReturnsSoon(path, [&] { return Settings::Load(path); });
    guard.reset();
    EXPECT_FALSE(s.advertisingAllowed);
    EXPECT_FALSE(s.attributionAllowed);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find(path), std::string::npos) << s.errors[0];
    EXPECT_NE(s.errors[0].find(c.reason), std::string::npos) << s.errors[0];
  }
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "elsewhere");
  std::ofstream(dir / "elsewhere" / "settings.json") << R"({"cmpId": 12})";
  std::filesystem::create_symlink("elsewhere/settings.json", path);
  Settings linked = Settings::Load(path);
  EXPECT_EQ(linked.cmpId, 12);
  EXPECT_TRUE(linked.errors.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv
