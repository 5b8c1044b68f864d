/*
 * Checks what the log hands to its sinks, its file and stderr, and the escaping that keeps a
 * record on one line. These settings outlive a test, so one that adds a sink, opens a file or
 * silences stderr undoes it before ending. Output files are deleted before logging, since lines
 * from an earlier run could satisfy or spoil the checks.
 */
#include "platform/log/Log.h"
#include "platform/log/Quoted.h"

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
  // The vector is filled without a lock, so this relies on the log calling a sink from one thread
  // at a time. The lambda holds a reference, so the sink must be removed before the vector goes
  // away.
  int id = log::AddSink([&](log::Level level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
  log::SetStderrEnabled(false);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) log::Info("GAME OVER PING");
    });
  // Joining first makes the error the last line, as lines.back() expects.
  for (auto& t : threads) t.join();
  log::Error("could not load");

  log::RemoveSink(id);
  log::SetStderrEnabled(true);
  // Four threads of 100 lines plus the one error make 401.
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
  // The message text alone passes 32,000 bytes, well over seven times the cap, so the file has to
  // move repeatedly and replace its older copy.
  for (int i = 0; i < 1000; ++i) log::Info("NetworkCheck : eventData = null " + std::to_string(i));
  log::SetLogFile("");
  log::SetStderrEnabled(true);
  EXPECT_LE(fs::file_size(path), 4096u);
  EXPECT_LE(fs::file_size(path + ".1"), 4096u);
  // More than 3500 of 4096 bytes shows that the file moved only when nearly full.
  EXPECT_GT(fs::file_size(path + ".1"), 3500u);
  std::ifstream in(path);
  std::string last, line;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("eventData = null 999"), std::string::npos) << "the newest lines are in the current file";
  fs::remove(path);
  fs::remove(path + ".1");
}

// A record may carry a server's text. In the file and on the terminal it stays one line with no
// control character, so it can neither forge a record nor send the terminal an escape code; a
// sink (the trace, whose JSON escapes it) gets it as written.
TEST(Log, OutsideTextStaysOneRecordALineWithoutControlCharacters) {
  const std::string forged = "Success: x\n2030-01-01 00:00:00.000 [error] SaveSystem : FORGED LINE \x1b[31m";
  const std::string path = ::testing::TempDir() + "brimvale-log-forged-test.log";
  std::remove(path.c_str());
  std::string sunk;
  const int id = log::AddSink([&](log::Level, std::string_view text) { sunk = text; });
  ASSERT_TRUE(log::SetLogFile(path));
  ::testing::internal::CaptureStderr();
  log::Info(forged);
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  log::SetLogFile("");
  log::RemoveSink(id);
  EXPECT_EQ(sunk, forged);

  const std::string escaped = R"(Success: x\n2030-01-01 00:00:00.000 [error] SaveSystem : FORGED LINE \x1b[31m)";
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  // Whatever precedes the level in the file is left unchecked; the terminal line is compared
  // whole.
  EXPECT_TRUE(lines[0].ends_with("[info] " + escaped)) << lines[0];
  EXPECT_EQ(terminal, "[info] " + escaped + "\n");
  std::remove(path.c_str());
}

// Newline and tab become \n and \t, other control characters \x and two hex digits. C1 controls
// are the byte C2 followed by 80 to 9F in UTF-8, so both bytes of C2 9B are escaped while C2 A0
// stays, as does a C2 that ends the text.
TEST(Log, OneLineEscapesControlCharactersAndKeepsOtherText) {
  const struct {
    std::string text, line;
  } cases[] = {
      {"plain text, \"quotes\" and a \\ stay", "plain text, \"quotes\" and a \\ stay"},
      {"a\r\nb\tc", R"(a\x0d\nb\tc)"},
      {"\x1b[2J\x07\x7f", R"(\x1b[2J\x07\x7f)"},
      {"C1 CSI \xc2\x9b" "31m, NEL \xc2\x85", R"(C1 CSI \xc2\x9b31m, NEL \xc2\x85)"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0", "caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0"},  // é, an em dash, a no-break space
      {"ends in \xc2", "ends in \xc2"},
  };
  for (const auto& c : cases) EXPECT_EQ(log::OneLine(c.text), c.line) << c.text;
}

}  // namespace
}  // namespace bv
