/*
 * Joins the outputs of a split sweep into one folder. ReadParts loads each folder's record and
 * rows and tests them against the first part's sweep, and RunBalanceMerge then pools the rows in
 * one BalanceReport, which writes the files. An empty list from ReadParts means refusal, with the
 * reason in `error`. Nothing is written until the parts have passed, so a refused merge leaves the
 * output folder as it was.
 */
#include "BalanceMerge.h"

#include "BalanceReport.h"
#include "BalanceShard.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

namespace bv::app {
namespace {

namespace fs = std::filesystem;

struct Part {
  fs::path dir;
  ShardRecord record;
  BalanceReport report;
};

std::string Describe(const Part& p) {
  const ShardRecord& r = p.record;
  std::string text = p.dir.string() + " is part " + r.shard.Name() + " of levels " + std::to_string(r.sweep.firstLevel) +
                     "-" + std::to_string(r.sweep.lastLevel) + " with " + std::to_string(r.sweep.runs) +
                     " runs each, played by " + r.version;
  for (const std::string& option : r.runOptions) text += " " + option;
  return text;
}

// The shard's index is left out because it is what tells the parts of one sweep apart; its count
// must agree, since 1/3 and 1/4 deal the runs out differently.
bool SameSweep(const ShardRecord& a, const ShardRecord& b) {
  return a.sweep.firstLevel == b.sweep.firstLevel && a.sweep.lastLevel == b.sweep.lastLevel && a.sweep.runs == b.sweep.runs &&
         a.shard.count == b.shard.count && a.version == b.version && a.runOptions == b.runOptions;
}

// The parts, read and checked against each other; empty with the reason when they do not make
// one sweep.
std::vector<Part> ReadParts(const std::vector<std::string>& dirs, std::string& error) {
  std::vector<Part> parts;
  // Part number to the folder that brought it: it names the earlier folder when a part comes
  // twice, and shows the gaps at the end.
  std::map<int, fs::path> seen;
  for (const std::string& dir : dirs) {
    Part part{dir, {}, {}};
    std::error_code ec;
    if (!fs::is_directory(part.dir, ec)) {
      error = "there is no folder " + dir;
      return {};
    }
    std::optional<ShardRecord> record = ReadShardRecord(part.dir, &error);
    if (!record) return {};
    part.record = *record;
    std::ifstream csv(part.dir / "runs.csv");
    if (!csv) {
      error = "cannot read " + (part.dir / "runs.csv").string();
      return {};
    }
    if (!part.report.ReadCsv(csv, &error)) {
      error = (part.dir / "runs.csv").string() + ", " + error;
      return {};
    }
    // Comparing with the first part is enough, since equality carries over to the others. It comes
    // before the duplicate test, whose message speaks of one sweep.
    if (!parts.empty() && !SameSweep(part.record, parts.front().record)) {
      error = Describe(part) + ", but " + Describe(parts.front()) + ": they are parts of different sweeps";
      return {};
    }
    if (auto [it, fresh] = seen.emplace(part.record.shard.index, part.dir); !fresh) {
      error = part.dir.string() + " and " + it->second.string() + " are both part " + part.record.shard.Name() +
              " of the sweep: give each part once";
      return {};
    }
    // Every row is a run of this part, once, so the parts together hold each run at most once.
    std::set<std::size_t> rows;
    for (const BalanceRun& run : part.report.runs) {
      // With levels 1 to 10 and 5 runs each, level 3 seed 2 stands at 2 * 5 + 1 = 11, which of
      // four parts belongs to 4/4, as 11 % 4 = 3.
      const std::size_t position = part.record.sweep.Position(run.level, run.seed);
      const std::string name = "level " + std::to_string(run.level) + ", seed " + std::to_string(run.seed);
      // size() marks a run outside the sweep and has to be tested by itself: in a sweep of 50 it
      // would pass Holds for part 3/4, as 50 % 4 = 2.
      if (position == part.record.sweep.size() || !part.record.shard.Holds(position)) {
        error = (part.dir / "runs.csv").string() + " holds " + name + ", which is no run of part " +
                part.record.shard.Name() + " of its sweep";
        return {};
      }
      if (!rows.insert(position).second) {
        error = (part.dir / "runs.csv").string() + " holds " + name + " twice";
        return {};
      }
    }
    parts.push_back(std::move(part));
  }
  // Folders for parts 1 and 3 of 4 give "2, 4".
  std::string missing;
  for (int k = 1; k <= parts.front().record.shard.count; ++k)
    if (!seen.count(k)) missing += (missing.empty() ? "" : ", ") + std::to_string(k);
  if (!missing.empty()) {
    error = "parts missing from the sweep of " + std::to_string(parts.front().record.shard.count) + ": " + missing +
            "; give the folders of every part";
    return {};
  }
  return parts;
}

}  // namespace

int RunBalanceMerge(const std::vector<std::string>& dirs, const std::string& out) {
  std::error_code ec;
  for (const std::string& dir : dirs)
    if (fs::equivalent(dir, out, ec)) {
      std::cerr << "brimvale balance merge: --out " << out << " is one of the parts; give the merged sweep a folder of its own\n";
      return 2;
    }
  std::string error;
  const std::vector<Part> parts = ReadParts(dirs, error);
  if (parts.empty()) {
    std::cerr << "brimvale balance merge: " << error << "\n";
    return 2;
  }
  BalanceReport merged;
  // The order of the parts does not matter, as WriteCsv sorts the rows and the tallies go by
  // level.
  for (const Part& part : parts) merged.runs.insert(merged.runs.end(), part.report.runs.begin(), part.report.runs.end());
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "brimvale balance merge: cannot make " << out << ": " << ec.message() << "\n";
    return 1;
  }
  // A time of 0 keeps the duration and the rate out of the summary.
  const bool written = merged.WriteFolder(out, true, 0, std::cout, std::cerr);
  // The parts share one sweep and no run is held twice, so the merged rows can fall short of this
  // number but not exceed it.
  const std::size_t expected = parts.front().record.sweep.size();
  if (merged.runs.size() < expected)
    std::cerr << "brimvale balance merge: " << expected - merged.runs.size() << " of " << expected
              << " runs are missing from their parts (they failed or were interrupted there) and are left out\n";
  return written && merged.runs.size() == expected ? 0 : 1;
}

}  // namespace bv::app
