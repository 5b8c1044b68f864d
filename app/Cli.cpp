/*
 * Defines the options that subcommands share and runs the command line from parsing to exit
 * status. Registration ties each option to a field of a struct, parsing fills those fields and
 * lets the chosen subcommand set `action`, and only then does RunCli call that action. The Apply
 * functions copy the fields into process-wide state (data path, random generator, network,
 * sandboxes), so an action has to call them before it uses any of these.
 */
#include "Cli.h"

#include "persist/RemoteDocument.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/Random.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AppServices.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/PendingWrites.h"

#include <charconv>
#include <iostream>

namespace bv::app {
namespace {

// A seed is a plain decimal number that fits in 64 bits; anything else would be read as some
// other seed without a word.
std::string CheckSeed(const std::string& text) {
  // from_chars takes no leading space or plus sign, and none of the text may be left over: "12x"
  // stops at the x and is refused, "-1" has no digits where an unsigned number must start, and
  // 18446744073709551616 is one past the range, so `problem` is set.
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
  // CLI11 takes an empty string from a validator as acceptance and any other as the error text.
  return text.empty() ? "needs a folder name; it cannot be empty" : std::string();
}

}  // namespace

void AddDataDirOption(CLI::App& app, CommonOptions& options) {
  app.add_option("--data-dir", options.dataDir,
                 "Directory that holds the save file (else $BRIMVALE_DATA_DIR, else $XDG_DATA_HOME/brimvale)")
      ->check(CLI::Validator(CheckDataDir, "DIR"));
}

void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  AddDataDirOption(app, options);
  app.add_option("--seed", options.seed, "Seed the shared random generator so a run repeats exactly")
      ->check(CLI::Validator(CheckSeed, "UINT64"));
}

void AddRemoteHostOption(CLI::App& cmd, CommonOptions& options) {
  cmd.add_option("--remote-host", options.remoteHost,
                 "Where the remote documents are (http://, https:// or file:// URL; default: the ones shipped with the game)")
      ->check(CLI::Validator(
          [](std::string& url) { return CheckRemoteHost(url).value_or(std::string()); }, "URL"));
}

void AddServiceOptions(CLI::App& cmd, CommonOptions& options) {
  AddRemoteHostOption(cmd, options);
  cmd.add_flag("--offline", options.offline, "Start as if the device had no network");
  cmd.add_option("--services-status", options.servicesStatus,
                 "The status the app-services check completes with (default: available)");
}

void ApplyCommonOptions(const CommonOptions& options) {
  // Options that were not given are skipped, so whatever the platform already has stays in force;
  // --offline can only switch the network off, never force it on.
  if (!options.dataDir.empty()) storage::SetPersistentDataPath(options.dataDir);
  if (options.seed) Random::Seed(*options.seed);
  if (!options.remoteHost.empty()) SetRemoteHost(options.remoteHost);
  if (options.offline) net::SetReachableOverride(false);
  if (!options.servicesStatus.empty()) sdk::AppServices::SetDependencyStatus(options.servicesStatus);
}

void AddSandboxOptions(CLI::App& cmd, SandboxOptions& sandbox, const std::string& consent) {
  // Set before the options are added, because capture_default_str reads the field's current value
  // for the help text, and the field keeps this value when --consent is absent.
  sandbox.consent = consent;
  cmd.add_option("--consent", sandbox.consent, "How a first start's consent question is answered: ask, accept or reject")
      ->check(CLI::IsMember({"ask", "accept", "reject"}))
      ->capture_default_str();
  cmd.add_option("--ad-fill", sandbox.adFill, "The sandbox ad network's fill rate")->check(CLI::Range(0.0, 1.0))->capture_default_str();
  cmd.add_option("--ad-latency", sandbox.adLatency, "Seconds until an ad load completes")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  cmd.add_option("--ad-length", sandbox.adLength, "Seconds an interstitial or rewarded ad runs before it can be closed")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
}

void ApplySandboxOptions(const SandboxOptions& sandbox) {
  SandboxAdNetwork::Options& ads = SandboxAdNetwork::Shared().options();
  ads.fillRate = sandbox.adFill;
  ads.latency = sandbox.adLatency;
  // One option sets both lengths, so interstitial and rewarded ads run equally long.
  ads.adLength = ads.rewardedLength = sandbox.adLength;
  // IsMember has already limited the text typed for --consent; Ask is the fallback for a name that
  // ModeNamed does not know.
  SandboxCmp::Shared().SetMode(SandboxCmp::ModeNamed(sandbox.consent).value_or(SandboxCmp::Mode::Ask));
}

int RunCli(int argc, char** argv, const PlayRunner& play) {
  CLI::App app{"Brimvale: a one-finger arcade climb"};
  app.set_version_flag("--version", std::string("brimvale ") + BRIMVALE_VERSION);
  app.require_subcommand(0, 1);
  app.footer(
      "Playing: hold the left mouse button (or a finger) and slide to steer, or hold Left/Right or A/D.\n"
      "Escape pauses and goes back, M mutes, Tab and Shift+Tab (or Up and Down) pick a button, Enter or\n"
      "Space presses it, F11 toggles full screen, F12 saves a screenshot into the data directory.\n"
      "A gamepad: the left stick or the d-pad steers, the d-pad's up and down pick a button, A presses it,\n"
      "B goes back, Start pauses and resumes.");

  // The subcommands keep references to `options` and `action` in their callbacks, so both live
  // here until the action has returned.
  CommonOptions options;
  AddCommonOptions(app, options);

  Action action;
  AddSaveCommands(app, options, action);
  AddSimCommand(app, options, action);
  AddBalanceCommand(app, options, action);
  AddPlayCommand(app, options, action, play);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as parse errors too; exit prints the text and returns 0
    // for them. Every other code becomes 2, which keeps a bad command line apart from the 1
    // returned below for a failed run.
    int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  // Without a subcommand the action is `play`.
  try {
    // An exception from the action or from the pending writes ends as a message and status 1.
    const int status = action();
    // A save still waiting for another process's lock (`save write`, say) gets a last chance.
    if (!storage::FinishPendingWrites() && status == 0) return 1;
    // A status other than 0 from the action is passed on even if a pending write failed as well.
    return status;
  } catch (const std::exception& e) {
    std::cerr << "brimvale: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bv::app
