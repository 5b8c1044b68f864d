// `brimvale play`, and `brimvale` with no subcommand: the game in a portrait window. Only its
// command line is here, so `brimvale --help` shows it without loading the desktop.
#include "Cli.h"

#include <cstdio>
#include <memory>

namespace bv::app {
namespace {

// The options and the text of --window, alive as long as the command line and its action.
struct PlayArgs {
  PlayOptions options;
  std::string window;
};

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  char x = 0, extra = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) == 3 && (x == 'x' || x == 'X') &&
         width >= 90 && height >= 90 && width <= 8192 && height <= 8192;
}

void AddPlayCommand(CLI::App& app, CommonOptions& options, Action& action, const PlayRunner& runPlay) {
  auto args = std::make_shared<PlayArgs>();
  PlayOptions* play = &args->options;
  const CLI::Validator size(
      [play](std::string& text) {
        return ParseWindowSize(text, play->window.width, play->window.height) ? std::string()
                                                                        : "--window needs WIDTHxHEIGHT, e.g. 540x960";
      },
      "WxH");
  // Every option of `play` works with and without the subcommand.
  auto playOptions = [args, play, size, &options](CLI::App& a) {
    a.add_flag("--fullscreen", play->window.fullscreen, "Fill the screen (F11 toggles; default: as the window was last left)");
    a.add_option("--window", args->window,
                 "Open a window of this size in points, WxH (default: as the window was last left, at first 540x960); "
                 "the 9:16 view is letterboxed inside")
        ->check(size);
    a.add_flag("--software", play->window.software, "Draw with SDL's software renderer");
    a.add_flag("--verbose", play->verbose, "Print the log on the terminal too (it always goes to brimvale.log in the data directory)");
    // The player answers the consent question.
    AddSandboxOptions(a, play->sandbox, "ask");
    AddServiceOptions(a, options);
    a.add_option("--script", play->script, "Run a script of commands in the window (see docs/sim.md); exit at its end");
    a.add_option("--trace", play->trace, "Write a JSON-lines trace of the run to this file");
    a.add_option("--screenshot-dir", play->screenshotDir, "Where a script's screenshots go (default: the data directory)");
    a.add_flag("--unpaced", play->unpaced, "Run a script's frames as fast as they draw instead of 60 a second");
    a.add_option("--record", play->record,
                 "Record the session into this file as a script that brimvale sim or play --script replays exactly");
  };
  playOptions(app);
  CLI::App* cmd = app.add_subcommand("play", "Play the game in a window (also what `brimvale` alone does)");
  playOptions(*cmd);
  AddCommonOptions(*cmd, options);

  Action run = [&app, &options, args, runPlay] {
    args->options.common = options;
    args->options.program = app.get_name();  // argv[0], once the command line is read
    return runPlay(args->options);
  };
  action = run;  // no subcommand: play
  cmd->callback([&action, run] { action = run; });
}

}  // namespace bv::app
