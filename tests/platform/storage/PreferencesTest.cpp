#include "platform/storage/Preferences.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "support/IsolatedTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bv::storage {
namespace {

class PreferencesTest : public testing::IsolatedTest {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    errorSink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    log::RemoveSink(errorSink_);
    IsolatedTest::TearDown();
  }
  std::string File() const { return PersistentDataPath() + "/prefs.json"; }
  // A new process: the store forgets what it holds in memory and reads the file again.
  void Restart() { StaticReset::RunAll(); }

  std::vector<std::string> errors;
  int errorSink_ = 0;
};

TEST_F(PreferencesTest, ASavedValueIsOnDiskAndReadByTheNextProcess) {
  EXPECT_FALSE(Preferences::GetString("IABTCF_TCString"));
  Preferences::SetString("IABTCF_TCString", "CQabc");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
  Restart();
  EXPECT_EQ(Preferences::GetString("IABTCF_TCString"), "CQabc");
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const char* bad : {"{not json", "[1, 2]", R"({"a": 5})"}) {
    std::filesystem::remove_all(PersistentDataPath());
    std::filesystem::create_directories(PersistentDataPath());
    Restart();
    errors.clear();
    std::ofstream(File()) << bad;
    EXPECT_FALSE(Preferences::GetString("a")) << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("prefs.json.unreadable-1"), std::string::npos) << errors[0];
    std::ifstream kept(File() + ".unreadable-1");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), bad);
    // The store goes on: a new value is saved in a fresh file.
    Preferences::SetString("a", "b");
    EXPECT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("a"), "b");
  }
}

}  // namespace
}  // namespace bv::storage
