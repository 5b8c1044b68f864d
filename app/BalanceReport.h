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
  // Completion, deaths by cause and cheese by level, in bands of levels when there are many.
  void WriteSummary(std::ostream& out, double wallSeconds) const;
  // `folder`/report.png, drawn by gnuplot (through a pipe): completion rate, deaths by cause and
  // cheese per run against the level. False with the reason when gnuplot is missing or fails.
  bool DrawPlots(const std::string& folder, std::string* error) const;
};

}  // namespace bv::app
