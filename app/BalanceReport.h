#pragma once

#include "BalanceRun.h"

#include <ostream>
#include <string>
#include <vector>

namespace bv::app {

// What the balance tool makes of its runs: the table of every run, a one-screen summary, and a
// picture of how the levels compare.
struct BalanceReport {
  std::vector<BalanceRun> runs;  // any order

  // runs.csv: a header, then one row per run by level and seed.
  void WriteCsv(std::ostream& out) const;
  // Adds the rows of a runs.csv that WriteCsv wrote. False with the reason, naming the line,
  // when it is not one (nothing is added then).
  bool ReadCsv(std::istream& in, std::string* error);
  // Completion, deaths by cause and cheese by level, in bands of levels when there are many; the
  // time taken and the runs a second too when wallSeconds is above 0.
  void WriteSummary(std::ostream& out, double wallSeconds) const;
  // `folder`/report.png, drawn by gnuplot (through a pipe): completion rate, deaths by cause and
  // cheese per run against the level. False with the reason when gnuplot is missing or fails.
  bool DrawPlots(const std::string& folder, std::string* error) const;

  // What a balance leaves in `folder`: runs.csv and, with `plots`, report.png (nothing else of
  // an earlier balance stays: no shard.json, no report.png of another table); then the summary
  // and where the files are on `out`, and on `err` what could not be written. False when
  // runs.csv, or the plots asked for, could not be written.
  bool WriteFolder(const std::string& folder, bool plots, double wallSeconds, std::ostream& out, std::ostream& err) const;
};

}  // namespace bv::app
