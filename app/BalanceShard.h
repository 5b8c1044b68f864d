#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bv::app {

// A balance sweep: `runs` runs (seeds 1 to runs) at each level from firstLevel to lastLevel, in
// that order, level by level and seed by seed.
struct BalanceSweep {
  int firstLevel = 0, lastLevel = 0, runs = 0;

  std::size_t size() const;
  // Where the run at `level` with `seed` stands in that order (0 for the first); size() when it
  // is no run of the sweep.
  std::size_t Position(int level, std::uint64_t seed) const;
};

// The K-th of N disjoint parts of a sweep (K from 1 to N), for spreading one over machines: the
// sweep's runs are dealt out in turn, the first to part 1, the second to part 2 and so on, so
// that every part gets its share of every level and of the long runs of the high ones.
struct BalanceShard {
  int index = 0, count = 0;  // K and N

  bool Holds(std::size_t position) const { return position % static_cast<std::size_t>(count) == static_cast<std::size_t>(index - 1); }
  std::string Name() const { return std::to_string(index) + "/" + std::to_string(count); }
};

// "K/N", two whole numbers with 1 <= K <= N; nullopt for anything else.
std::optional<BalanceShard> ParseShard(const std::string& text);

// What a part's folder says of itself in shard.json, beside its runs.csv: which sweep it is a
// part of, and what its runs were given, so that merging can refuse the parts of different
// sweeps, of different builds or of runs given different remote documents.
struct ShardRecord {
  BalanceSweep sweep;
  BalanceShard shard;
  std::string version;                 // "brimvale 1.2.0"
  std::vector<std::string> runOptions;  // what every run was given (--remote-host, --services-status)
};

inline constexpr const char* kShardFile = "shard.json";

// Writes `folder`/shard.json. False with the reason.
bool WriteShardRecord(const std::filesystem::path& folder, const ShardRecord& record, std::string* error);
// Reads `folder`/shard.json; nullopt with the reason when it is missing or not one.
std::optional<ShardRecord> ReadShardRecord(const std::filesystem::path& folder, std::string* error);

}  // namespace bv::app
