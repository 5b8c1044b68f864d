#include "BalanceShard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bv::app {
namespace {

// Every run of a sweep falls in exactly one of its N parts, whatever N (more parts than runs
// too), and the parts differ by at most one run, overall and at every level, so that no machine
// gets the long runs of the high levels alone.
TEST(BalanceShard, ThePartsOfASweepAreDisjointCoverItAndShareEveryLevel) {
  const BalanceSweep sweeps[] = {{1, 1, 1}, {1, 2, 3}, {4, 9, 7}, {1, 60, 50}};
  for (const BalanceSweep& sweep : sweeps) {
    for (const int count : {1, 2, 3, 4, 7, 16, 500}) {
      const std::string what = std::to_string(sweep.firstLevel) + "-" + std::to_string(sweep.lastLevel) + " x " +
                               std::to_string(sweep.runs) + " in " + std::to_string(count);
      std::vector<int> owners(sweep.size());
      std::map<int, std::vector<int>> perLevel;  // level: runs of each part
      std::vector<int> perPart(static_cast<size_t>(count));
      for (int index = 1; index <= count; ++index) {
        const std::optional<BalanceShard> shard = ParseShard(std::to_string(index) + "/" + std::to_string(count));
        ASSERT_TRUE(shard) << what;
        for (int level = sweep.firstLevel; level <= sweep.lastLevel; ++level) {
          perLevel[level].resize(static_cast<size_t>(count));
          for (int seed = 1; seed <= sweep.runs; ++seed) {
            const std::size_t position = sweep.Position(level, static_cast<std::uint64_t>(seed));
            ASSERT_LT(position, sweep.size()) << what;
            if (!shard->Holds(position)) continue;
            ++owners[position];
            ++perLevel[level][static_cast<size_t>(index - 1)];
            ++perPart[static_cast<size_t>(index - 1)];
          }
        }
      }
      EXPECT_TRUE(std::all_of(owners.begin(), owners.end(), [](int n) { return n == 1; })) << what;
      auto spread = [](const std::vector<int>& n) { return *std::max_element(n.begin(), n.end()) - *std::min_element(n.begin(), n.end()); };
      EXPECT_LE(spread(perPart), 1) << what;
      for (const auto& [level, parts] : perLevel) EXPECT_LE(spread(parts), 1) << what << ", level " << level;
    }
  }
  const BalanceSweep sweep{3, 5, 10};
  for (const auto& [level, seed] : std::vector<std::pair<int, std::uint64_t>>{{2, 1}, {6, 1}, {3, 0}, {3, 11}})
    EXPECT_EQ(sweep.Position(level, seed), sweep.size()) << "level " << level << ", seed " << seed << " is no run of it";
}

TEST(BalanceShard, OnlyKOfNWithKFrom1ToNNamesAPart) {
  for (const char* good : {"1/1", "3/8", "8/8", "1/100000"}) EXPECT_TRUE(ParseShard(good)) << good;
  for (const char* bad : {"", "0/4", "5/4", "1/0", "-1/4", "1/-4", "x/4", "1/x", "1/2/3", " 1/4", "1/4 ", "1/4x", "1-4",
                          "/4", "4/", "1", "99999999999/99999999999"})
    EXPECT_FALSE(ParseShard(bad)) << bad;
}

}  // namespace
}  // namespace bv::app
