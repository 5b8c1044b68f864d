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

// What `brimvale play` (and `brimvale` alone) was asked for. The command line reads it without
// the desktop; the window's executable runs it, applying `common` and `sandbox` first.
struct PlayOptions {
  CommonOptions common;
  SandboxOptions sandbox;
  struct Window {
    // --window, in points; 0 × 0: the size the player last left the window at (at first 540 × 960).
    // Either way shrunk to the screen when it is smaller.
    int width = 0, height = 0;
    bool fullscreen = false;  // --fullscreen; else as the player last left the window
    bool software = false;  // SDL's software renderer
  } window;
  std::string script;         // a script of commands (docs/sim.md); empty: the player plays
  std::string trace;          // a JSON-lines trace of the run into this file; empty: none
  std::string screenshotDir;  // where a script's screenshots go; empty: the data directory
  bool unpaced = false;       // a script's frames as fast as they draw, not at 60 a second
  bool verbose = false;       // the log on the terminal too, not only in brimvale.log
  std::string record;         // the session as a replayable script into this file; empty: none
  std::string program;        // the command as the player started it (argv[0]), for messages
};

// "540x960" as a width and a height in points, each from 90 to 8192: --window and the size the
// window is remembered at.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// A subcommand's action: returns the process exit status.
using Action = std::function<int()>;
// Runs `play` once its command line is read: the game in a window (brimvale-play), or, in the
// headless `brimvale`, a hand-over of the whole command line to the executable that has one.
using PlayRunner = std::function<int(const PlayOptions&)>;

// Each group of subcommands registers itself on the app and sets `action` when chosen.
void AddSaveCommands(CLI::App& app, CommonOptions& options, Action& action);
void AddSimCommand(CLI::App& app, CommonOptions& options, Action& action);
void AddBalanceCommand(CLI::App& app, CommonOptions& options, Action& action);
// `play` (the desktop game); also the action when no subcommand is given.
void AddPlayCommand(CLI::App& app, CommonOptions& options, Action& action, const PlayRunner& play);

// Adds --data-dir and --seed, which refuse an empty folder and a seed outside 0 to 2^64 - 1.
void AddCommonOptions(CLI::App& app, CommonOptions& options);
// --data-dir alone, for subcommands that take no seed (the save inspector and writer).
void AddDataDirOption(CLI::App& app, CommonOptions& options);

// Applies --data-dir, --seed and the service options to the platform. Call at the start of
// every action.
void ApplyCommonOptions(const CommonOptions& options);

// Reads the command line and runs what it asks; `play` with `play`.
int RunCli(int argc, char** argv, const PlayRunner& play);

}  // namespace bv::app
