#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace bv::app {

// One autopilot run of the balance report, as its trace tells it.
struct BalanceRun {
  enum class Outcome { Won, Fell, Obstacle, Stalled };
  int level = 0;
  std::uint64_t seed = 0;
  Outcome outcome = Outcome::Stalled;
  double seconds = 0;         // from the countdown's "Go" to the win or the death (or the end)
  int cheese = 0;             // cheese caught before that
  int powerups = 0;           // power-up pickups reached: paid with a key or offered for an ad
  bool reviveOffered = false;
};

const char* OutcomeName(BalanceRun::Outcome outcome);

// The script of one run: the chef starts at `level` from a fresh record and the autopilot plays
// until the game-over screen shows, at most `seconds`.
std::string BalanceScript(int level, double seconds);

// The most a run at `level` may take before it counts as stalled: a good climb takes about two
// thirds of a second a deck.
double BalanceRunLimit(int level);

// Reads a run's JSON-lines trace. False with the reason in `error` when it is no trace.
bool ReadBalanceRun(std::istream& trace, BalanceRun& run, std::string* error);

}  // namespace bv::app
