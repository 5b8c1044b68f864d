#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace bv::app {

// Options every subcommand shares, filled by CLI11 before a subcommand's action runs.
struct CommonOptions {
  std::string dataDir;               // --data-dir; empty: the platform default
  std::optional<std::uint64_t> seed;  // --seed; unset: the shared generator seeds itself
};

// A subcommand's action: returns the process exit status.
using Action = std::function<int()>;

// Each group of subcommands registers itself on the app and sets `action` when chosen.
void AddSaveCommands(CLI::App& app, CommonOptions& options, Action& action);
void AddSimCommand(CLI::App& app, CommonOptions& options, Action& action);
void AddBalanceCommand(CLI::App& app, CommonOptions& options, Action& action);
// `play` (the desktop game); also the action when no subcommand is given.
void AddPlayCommand(CLI::App& app, CommonOptions& options, Action& action);

// Adds --data-dir and --seed, which refuse an empty folder and a seed outside 0 to 2^64 - 1.
void AddCommonOptions(CLI::App& app, CommonOptions& options);

// Applies --data-dir and --seed to the platform. Call at the start of every action.
void ApplyCommonOptions(const CommonOptions& options);

int RunCli(int argc, char** argv);

}  // namespace bv::app
