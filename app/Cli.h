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
  std::string remoteHost;             // --remote-host; empty: the documents shipped with the game
  bool offline = false;               // --offline: the device counts as unreachable
  std::string servicesStatus;         // --services-status; empty: "available"
};

// Adds --remote-host, --offline and --services-status to a subcommand that runs the game.
void AddServiceOptions(CLI::App& cmd, CommonOptions& options);
// --remote-host alone (the balance tool hands it on to its runs).
void AddRemoteHostOption(CLI::App& cmd, CommonOptions& options);

// How the sandbox ad network and consent SDK behave in a run (`--consent`, `--ad-*`).
struct SandboxOptions {
  std::string consent;  // "ask", "accept" or "reject"
  double adFill = 1.0;
  double adLatency = 0.5;
  double adLength = 5.0;
};
// Registers the sandbox options on a subcommand, with `consent` as its default.
void AddSandboxOptions(CLI::App& cmd, SandboxOptions& sandbox, const std::string& consent);
// Hands the options to the sandboxes. Call at the start of the action.
void ApplySandboxOptions(const SandboxOptions& sandbox);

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
// --data-dir alone, for subcommands that take no seed (the save inspector and writer).
void AddDataDirOption(CLI::App& app, CommonOptions& options);

// Applies --data-dir, --seed and the service options to the platform. Call at the start of
// every action.
void ApplyCommonOptions(const CommonOptions& options);

int RunCli(int argc, char** argv);

}  // namespace bv::app
