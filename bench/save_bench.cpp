// The save file's costs beside the floor of the same I/O done bare: Load against opening and
// reading the same bytes, Save against writing them with fsync, rename and a directory fsync.
// Load runs several times a frame in places, so it must stay far below a millisecond.
#include "persist/NrbfCodec.h"
#include "persist/SaveSystem.h"
#include "platform/storage/DataDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A record as the game holds it once the remote thresholds have arrived.
bv::SaveData TypicalRecord() {
  bv::SaveData d;
  d.eventData = std::vector<std::int32_t>{2, 5, 10, 20, 50};
  d.isEventOnce = std::vector<bool>{true, true, false, false, false};
  d.firstGameLaunch = false;
  d.currentLevel = 7;
  d.totalCheese = 1830;
  d.purchasedSkins = 2;
  d.currentSkinIndex = 1;
  d.keys = 2;
  return d;
}

// One data directory for the whole run, on the same storage as the temp directory.
const std::string& BenchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    bv::storage::SetPersistentDataPath(pattern);
    std::atexit([] { std::filesystem::remove_all(bv::storage::PersistentDataPath()); });
    return pattern;
  }();
  return dir;
}

std::string SavePath() { return BenchDir() + "/bvl.svd"; }

void BM_Load(benchmark::State& state) {
  BenchDir();
  bv::SaveSystem::Save(TypicalRecord());
  for (auto _ : state) benchmark::DoNotOptimize(bv::SaveSystem::Load());
}
BENCHMARK(BM_Load);

// The floor of Load: open, read and close the same file, no decoding.
void BM_FloorRead(benchmark::State& state) {
  bv::SaveSystem::Save(TypicalRecord());
  std::string path = SavePath();
  std::array<std::uint8_t, 4096> buffer;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_FloorRead);

void BM_Save(benchmark::State& state) {
  BenchDir();
  bv::SaveData record = TypicalRecord();
  for (auto _ : state) {
    ++record.totalCheese;
    bv::SaveSystem::Save(record);
  }
}
BENCHMARK(BM_Save)->UseRealTime();

// The floor of Save: the same bytes written to a new file, flushed, renamed over the old one,
// and the directory flushed so the rename is durable. No encoding, no backup.
void BM_FloorWrite(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = bv::NrbfCodec::Encode(TypicalRecord());
  std::string path = BenchDir() + "/floor.svd";
  std::string temp = path + ".tmp";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    int dir = ::open(BenchDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
}
BENCHMARK(BM_FloorWrite)->UseRealTime();

void BM_Encode(benchmark::State& state) {
  bv::SaveData record = TypicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(bv::NrbfCodec::Encode(record));
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = bv::NrbfCodec::Encode(TypicalRecord());
  for (auto _ : state) benchmark::DoNotOptimize(bv::NrbfCodec::Decode(bytes));
}
BENCHMARK(BM_Decode);

}  // namespace

BENCHMARK_MAIN();
