#include "Cli.h"

#include "platform/engine/Random.h"
#include "platform/storage/DataDir.h"

#include <charconv>
#include <iostream>

namespace bv::app {
namespace {

// A seed is a plain decimal number that fits in 64 bits; anything else would be read as some
// other seed without a word.
std::string CheckSeed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  if (text.empty() || problem != std::errc() || stop != end)
    return "needs a whole number from 0 to 18446744073709551615";
  return {};
}

// An empty folder name would mean the player's own data folder, which a tool must never touch
// by mistake.
std::string CheckDataDir(const std::string& text) {
  return text.empty() ? "needs a folder name; it cannot be empty" : std::string();
}

}  // namespace

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  app.add_option("--data-dir", options.dataDir, "Directory that holds the save file")
      ->check(CLI::Validator(CheckDataDir, "DIR"));
  app.add_option("--seed", options.seed, "Seed the shared random generator so a run repeats exactly")
      ->check(CLI::Validator(CheckSeed, "UINT64"));
}

void ApplyCommonOptions(const CommonOptions& options) {
  if (!options.dataDir.empty()) storage::SetPersistentDataPath(options.dataDir);
  if (options.seed) Random::Seed(*options.seed);
}

int RunCli(int argc, char** argv) {
  CLI::App app{"Brimvale: a one-finger arcade climb"};
  app.set_version_flag("--version", std::string("brimvale ") + BRIMVALE_VERSION);
  app.require_subcommand(0, 1);
  app.footer(
      "Playing: hold the left mouse button (or a finger) and slide to steer, or hold Left/Right or A/D.\n"
      "Escape pauses and goes back, M mutes, Tab and Shift+Tab pick a button, Enter or Space presses it,\n"
      "F11 toggles full screen, F12 saves a screenshot into the data directory.");

  CommonOptions options;
  AddCommonOptions(app, options);

  Action action;
  AddSaveCommands(app, options, action);
  AddSimCommand(app, options, action);
  AddBalanceCommand(app, options, action);
  AddPlayCommand(app, options, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  // Without a subcommand the action is `play`.
  try {
    return action();
  } catch (const std::exception& e) {
    std::cerr << "brimvale: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bv::app
