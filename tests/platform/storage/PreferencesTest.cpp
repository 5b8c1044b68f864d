#include "platform/storage/Preferences.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "support/HostileFiles.h"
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
  static std::string Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void NewDir() {
    std::filesystem::remove_all(PersistentDataPath());
    std::filesystem::create_directories(PersistentDataPath());
    Restart();
    errors.clear();
  }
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
    NewDir();
    std::ofstream(File()) << bad;
    EXPECT_FALSE(Preferences::GetString("a")) << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("prefs.json.unreadable-1"), std::string::npos) << errors[0];
    EXPECT_EQ(Text(File() + ".unreadable-1"), bad);
    // The store goes on: a new value is saved in a fresh file.
    Preferences::SetString("a", "b");
    EXPECT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("a"), "b");
  }
}

// Whatever stands at the file's place, the start goes on at once and no answer is lost: what
// cannot be used is kept aside as it was, and a file that cannot be read for the moment is left
// as it is and not saved over, so the next start has the player's consent answer back.
TEST_F(PreferencesTest, WhateverStandsAtItsPlaceTheStoreGoesOnAndNoAnswerIsLost) {
  const std::string answer = R"({"IABTCF_TCString": "CQabc"})";
  for (const testing::HostileCase& c : testing::kHostileFiles) {
    SCOPED_TRACE(c.name);
    NewDir();
    auto guard = testing::MakeHostile(c.kind, File(), Preferences::kMaxFileBytes, answer);
    const auto kind = std::filesystem::symlink_status(File()).type();
    EXPECT_FALSE(testing::ReturnsSoon(File(), [] { return Preferences::GetString("IABTCF_TCString"); }));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    Preferences::SetString("IABTCF_TCString", "CQnew");
    if (c.kind == testing::Hostile::NoPermission) {
      EXPECT_FALSE(Preferences::Save());
      guard.reset();
      EXPECT_EQ(Text(File()), answer);
      Restart();
      EXPECT_EQ(Preferences::GetString("IABTCF_TCString"), "CQabc");
    } else {
      EXPECT_EQ(std::filesystem::symlink_status(File() + ".unreadable-1").type(), kind);
      EXPECT_TRUE(Preferences::Save());
      Restart();
      EXPECT_EQ(Preferences::GetString("IABTCF_TCString"), "CQnew");
    }
  }
}

// Like the save file, a prefs.json linked into another folder stays a link: saves replace its target.
TEST_F(PreferencesTest, APrefsFileThatIsALinkIsReadAndSavedThroughIt) {
  std::filesystem::create_directory(PersistentDataPath() + "/synced");
  std::ofstream(PersistentDataPath() + "/synced/prefs.json") << R"({"a": "b"})";
  std::filesystem::create_symlink("synced/prefs.json", File());
  EXPECT_EQ(Preferences::GetString("a"), "b");
  Preferences::SetString("a", "c");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  Restart();
  EXPECT_EQ(Preferences::GetString("a"), "c");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace bv::storage
