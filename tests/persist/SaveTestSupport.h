#pragma once

#include "persist/SaveData.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bv::testing {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a regular file; nullopt for anything else.
inline std::optional<Bytes> ReadBytes(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A test vector: a file the .NET binary formatter wrote (tests/persist/data). A missing file
// fails the test with its path instead of handing an empty buffer to code that indexes it.
inline Bytes VectorFile(const std::string& name) {
  std::string path = std::string(BRIMVALE_VECTOR_DIR) + "/" + name;
  std::optional<Bytes> bytes = ReadBytes(path);
  if (!bytes) throw std::runtime_error("missing test vector " + path);
  return *bytes;
}

// The record of events-record.svd.
inline SaveData EventsRecord() {
  SaveData d;
  d.eventData = std::vector<std::int32_t>{2, 5, 10};
  d.isEventOnce = std::vector<bool>{false, false, false};
  d.firstGameLaunch = false;
  d.perLevelPlatformMultiplier = 4;
  return d;
}

// A record that differs from the defaults in every field.
inline SaveData BusyRecord() {
  SaveData d;
  d.eventData = std::vector<std::int32_t>{2, 5, 10, 20};
  d.isEventOnce = std::vector<bool>{true, true, false, false};
  d.rvWatched = 7;
  d.firstGameLaunch = false;
  d.userSoundMutePrefrence = true;
  d.currentLevel = 12;
  d.totalCheese = 4321;
  d.purchasedSkins = 3;
  d.currentSkinIndex = 2;
  d.lastAvailableSelectedSkin = 1;
  d.skinPrices = std::vector<std::int32_t>{5, 6, 7};
  d.keys = 4;
  d.perLevelPlatformMultiplier = 5;
  return d;
}

// Gives each test its own persistent data directory and collects the error lines it logs.
class SaveDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::AddSink([this](log::Level level, std::string_view text) {
      if (level == log::Level::Error) errors_.emplace_back(text);
    });
    NewDir();
  }

  void TearDown() override {
    log::RemoveSink(sink_);
    RemoveDir();
  }

  // Starts over in an empty directory, for tests that run a table of cases.
  void NewDir() {
    RemoveDir();
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    storage::SetPersistentDataPath(dir_);
    errors_.clear();
  }

  std::string PathOf(std::string_view name) const { return dir_ + "/" + std::string(name); }
  std::string SavePath() const { return PathOf("bvl.svd"); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(PathOf(name)); }

  // The file names in the data directory, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::vector<std::string> errors_;

 private:
  void RemoveDir() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  int sink_ = 0;
};

}  // namespace bv::testing
