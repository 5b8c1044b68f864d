#pragma once

#include <string>
#include <vector>

namespace bv::app {

// `brimvale balance merge DIR... --out DIR`: joins the parts of a sweep, each the output of
// `balance --shard K/N`, into the runs.csv and report.png that one machine playing the whole
// sweep would have written, with its summary. Parts of different sweeps, a part given twice, a
// part missing and rows that are not their part's are refused (status 2) before anything is
// written. Runs missing from their part (failed or interrupted there) are left out, as on one
// machine (status 1).
int RunBalanceMerge(const std::vector<std::string>& parts, const std::string& out);

}  // namespace bv::app
