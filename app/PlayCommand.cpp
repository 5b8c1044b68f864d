// `brimvale play`, and `brimvale` with no subcommand: the game in a portrait window. Only its
// command line is here, so `brimvale --help` shows it without loading the desktop.
#include "Cli.h"

#include <cstdio>
#include <memory>

namespace bv::app {
namespace {

// "540x960" as a width and a height, each from 90 to 8192.
bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0, extra = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') && w >= 90 &&
         h >= 90 && w <= 8192 && h <= 8192;
}

// The options and the text of --window, alive as long as the command line and its action.
struct PlayArgs {
  PlayOptions options;
  std::string window;
};

}  // namespace

void AddPlayCommand(CLI::App& app, CommonOptions& options, Action& action, const PlayRunner& runPlay) {
  auto args = std::make_shared<PlayArgs>();
  PlayOptions* play = &args->options;
  const CLI::Validator size(
      [play](std::string& text) {
        return ParseSize(text, play->window.width, play->window.height) ? std::string()
                                                                        : "--window needs WIDTHxHEIGHT, e.g. 540x960";
      },
      "WxH");
  // The window's options work with and without the subcommand.
  auto windowOptions = [args, play, size](CLI::App& a) {
    a.add_flag("--fullscreen", play->window.fullscreen, "Fill the screen (F11 toggles)");
    a.add_option("--window", args->window, "Window size in points, WxH (default 540x960); the 9:16 view is letterboxed inside")
        ->check(size);
    a.add_flag("--software", play->window.software, "Draw with SDL's software renderer");
    a.add_flag("--verbose", play->verbose, "Print the log on the terminal too (it always goes to brimvale.log in the data directory)");
  };
  // The sandbox options too, with the player answering the consent question.
  AddSandboxOptions(app, play->sandbox, "ask");
  AddServiceOptions(app, options);
  windowOptions(app);

  CLI::App* cmd = app.add_subcommand("play", "Play the game in a window (also what `brimvale` alone does)");
  windowOptions(*cmd);
  AddSandboxOptions(*cmd, play->sandbox, "ask");
  cmd->add_option("--script", play->script, "Run a script of commands in the window (see docs/sim.md); exit at its end");
  cmd->add_option("--trace", play->trace, "Write a JSON-lines trace of the run to this file");
  cmd->add_option("--screenshot-dir", play->screenshotDir, "Where a script's screenshots go (default: the data directory)");
  cmd->add_flag("--unpaced", play->unpaced, "Run a script's frames as fast as they draw instead of 60 a second");
  cmd->add_option("--record", play->record,
                  "Record the session into this file as a script that brimvale sim or play --script replays exactly");
  AddCommonOptions(*cmd, options);
  AddServiceOptions(*cmd, options);

  Action run = [&options, args, runPlay] {
    args->options.common = options;
    return runPlay(args->options);
  };
  action = run;  // no subcommand: play
  cmd->callback([&action, run] { action = run; });
}

}  // namespace bv::app
