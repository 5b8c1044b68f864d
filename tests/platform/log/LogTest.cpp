#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace bv {
namespace {

TEST(Log, SinksCaptureLinesFromManyThreadsWholeAndWithTheirLevel) {
  std::vector<std::pair<log::Level, std::string>> lines;
  int id = log::AddSink([&](log::Level level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
  log::SetStderrEnabled(false);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) log::Info("GAME OVER PING");
    });
  for (auto& t : threads) t.join();
  log::Error("could not load");

  log::RemoveSink(id);
  log::SetStderrEnabled(true);
  ASSERT_EQ(lines.size(), 401u);
  EXPECT_EQ(lines[0], std::make_pair(log::Level::Info, std::string("GAME OVER PING")));
  EXPECT_EQ(lines.back(), std::make_pair(log::Level::Error, std::string("could not load")));
}

TEST(Log, AFileSinkKeepsEveryLine) {
  std::string path = ::testing::TempDir() + "brimvale-log-test.log";
  std::remove(path.c_str());
  ASSERT_TRUE(log::SetLogFile(path));
  log::SetStderrEnabled(false);
  log::Info("current Level1");
  log::SetLogFile("");
  log::SetStderrEnabled(true);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[info] current Level1"), std::string::npos);

  std::string error;
  // A directory cannot be opened as the log file.
  EXPECT_FALSE(log::SetLogFile(::testing::TempDir(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(Log, AFullLogFileMovesToItsOneOlderCopySoTheDiskUseStaysBounded) {
  namespace fs = std::filesystem;
  const std::string path = ::testing::TempDir() + "brimvale-log-cap-test.log";
  fs::remove(path);
  fs::remove(path + ".1");
  ASSERT_TRUE(log::SetLogFile(path, nullptr, 4096));
  log::SetStderrEnabled(false);
  for (int i = 0; i < 1000; ++i) log::Info("NetworkCheck : eventData = null " + std::to_string(i));
  log::SetLogFile("");
  log::SetStderrEnabled(true);
  EXPECT_LE(fs::file_size(path), 4096u);
  EXPECT_LE(fs::file_size(path + ".1"), 4096u);
  EXPECT_GT(fs::file_size(path + ".1"), 3500u);
  std::ifstream in(path);
  std::string last, line;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("eventData = null 999"), std::string::npos) << "the newest lines are in the current file";
  fs::remove(path);
  fs::remove(path + ".1");
}

}  // namespace
}  // namespace bv
