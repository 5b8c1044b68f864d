/*
 * Numbers the runs of a sweep, parses a part's name, and stores a part's identity as JSON beside
 * its rows. Position gives each run one place in the sweep, and a part holds the places that leave
 * its remainder. WriteShardRecord and the ReadFields overloads must agree on the keys, and
 * ReadShardRecord returns only records whose numbers describe a real sweep and part.
 */
#include "BalanceShard.h"

#include "platform/json/JsonRecord.h"
#include "platform/storage/DurableFile.h"

#include <charconv>
#include <fstream>

namespace bv::app {

std::size_t BalanceSweep::size() const {
  // Both factors are widened before they are multiplied, so the product is not limited to int.
  return lastLevel < firstLevel ? 0 : static_cast<std::size_t>(lastLevel - firstLevel + 1) * static_cast<std::size_t>(runs);
}

std::size_t BalanceSweep::Position(int level, std::uint64_t seed) const {
  // Seeds start at 1, so 0 is outside too. The result size() is one past the last valid place, and
  // callers compare with it.
  if (level < firstLevel || level > lastLevel || seed < 1 || seed > static_cast<std::uint64_t>(runs)) return size();
  // In a sweep from level 5 with 10 runs each, level 6 seed 3 stands at 1 * 10 + 2 = 12.
  return static_cast<std::size_t>(level - firstLevel) * static_cast<std::size_t>(runs) + (seed - 1);
}

std::optional<BalanceShard> ParseShard(const std::string& text) {
  BalanceShard shard;
  const char* end = text.data() + text.size();
  const auto [slash, problem] = std::from_chars(text.data(), end, shard.index);
  // The end is tested before the character is read, so "3" alone is refused without looking past
  // the text.
  if (problem != std::errc() || slash == end || *slash != '/') return std::nullopt;
  const auto [stop, countProblem] = std::from_chars(slash + 1, end, shard.count);
  // Nothing may follow the count, so "2/8x" fails. An index from 1 up to the count also means the
  // count is at least 1, which Holds needs as its divisor.
  if (countProblem != std::errc() || stop != end || shard.index < 1 || shard.index > shard.count) return std::nullopt;
  return shard;
}

void ReadFields(const nlohmann::json& o, BalanceSweep& r) {
  json::Field(o, "firstLevel", r.firstLevel);
  json::Field(o, "lastLevel", r.lastLevel);
  json::Field(o, "runs", r.runs);
}

void ReadFields(const nlohmann::json& o, BalanceShard& r) {
  json::Field(o, "index", r.index);
  json::Field(o, "count", r.count);
}

void ReadFields(const nlohmann::json& o, ShardRecord& r) {
  json::Field(o, "sweep", r.sweep);
  json::Field(o, "shard", r.shard);
  json::Field(o, "version", r.version);
  json::Field(o, "runOptions", r.runOptions);
}

bool WriteShardRecord(const std::filesystem::path& folder, const ShardRecord& record, std::string* error) {
  // ordered_json keeps the keys in the order given here, where the plain json type would sort
  // them.
  const nlohmann::ordered_json text = {
      {"sweep", {{"firstLevel", record.sweep.firstLevel}, {"lastLevel", record.sweep.lastLevel}, {"runs", record.sweep.runs}}},
      {"shard", {{"index", record.shard.index}, {"count", record.shard.count}}},
      {"version", record.version},
      {"runOptions", record.runOptions}};
  std::ofstream out(folder / kShardFile, std::ios::trunc);
  out << text.dump(2) << "\n";
  if (!out.flush()) {
    if (error) *error = "cannot write " + (folder / kShardFile).string();
    return false;
  }
  return true;
}

std::optional<ShardRecord> ReadShardRecord(const std::filesystem::path& folder, std::string* error) {
  const std::string path = (folder / kShardFile).string();
  const storage::FileRead file = storage::ReadSmallFile(storage::FollowLinks(path), 64 * 1024);
  if (file.outcome != storage::ReadOutcome::Ok) {
    if (error)
      *error = file.outcome == storage::ReadOutcome::Missing
                   ? folder.string() + " holds no " + kShardFile + ": it is not the output of balance --shard"
                   : "cannot read " + path + ": " + file.reason;
    return std::nullopt;
  }
  try {
    ShardRecord record = json::Read<ShardRecord>(std::string(file.bytes.begin(), file.bytes.end()));
    const BalanceSweep& s = record.sweep;
    // Merging relies on these bounds: the sweep has at least one run and the part count is not
    // zero. The zeros the structs start with fail them as well.
    if (s.firstLevel < 1 || s.lastLevel < s.firstLevel || s.runs < 1 || record.shard.index < 1 ||
        record.shard.index > record.shard.count)
      throw json::ReadError("no sweep or no part of one");
    return record;
  } catch (const json::ReadError& e) {
    if (error) *error = path + " is not one that balance --shard writes: " + e.what();
    return std::nullopt;
  }
}

}  // namespace bv::app
