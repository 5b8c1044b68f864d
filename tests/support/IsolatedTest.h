#pragma once

#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bv::testing {

// A test with a data directory of its own and the platform log's information lines captured;
// the directory goes when the test ends.
class IsolatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    storage::SetPersistentDataPath(dir_);
    sink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Info) infoLines.emplace_back(text);
    });
  }

  void TearDown() override {
    log::RemoveSink(sink_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::vector<std::string> infoLines;

 private:
  std::string dir_;
  int sink_ = 0;
};

}  // namespace bv::testing
