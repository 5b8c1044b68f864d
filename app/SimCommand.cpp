// `brimvale sim`: runs the game scene headless at 60 frames per second from a script of
// touches and waits, and writes a JSON-lines trace of what happened.
#include "Autopilot.h"
#include "Cli.h"
#include "ScriptRunner.h"
#include "ScriptSetup.h"
#include "SimScript.h"
#include "TextIo.h"
#include "TraceWriter.h"

#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"
#include "platform/config/Settings.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PendingWrites.h"
#include "scene/GameScene.h"

#include <chrono>
#include <thread>

#include <fstream>
#include <iostream>
#include <memory>

namespace bv::app {
namespace {

struct SimOptions {
  std::string script;
  std::string trace;
  SandboxOptions sandbox;
};

constexpr float kFrameSeconds = 1.f / 60.f;

int RunSim(const SimOptions& sim, bool dataDirGiven) {
  std::string error;
  std::optional<std::vector<SimCommand>> commands = ReadSimScript(sim.script, &error);
  if (!commands) {
    std::cerr << "brimvale sim: " << error << "\n";
    return 2;
  }
  std::ofstream traceFile;
  std::ostream* out = &std::cout;
  if (!sim.trace.empty()) {
    traceFile.open(sim.trace, std::ios::trunc);
    if (!traceFile) {
      std::cerr << "brimvale sim: cannot write the trace " << sim.trace << "\n";
      return 2;
    }
    out = &traceFile;
  }
  // The trace is the output; the log goes into it rather than onto standard error.
  log::SetStderrEnabled(false);
  ApplySandboxOptions(sim.sandbox);
  // The script's own start comes over the command line's sandbox options.
  ScriptSetup setup;
  if (!setup.Apply(StartOf(*commands), dataDirGiven, &error)) {
    log::SetStderrEnabled(true);
    std::cerr << "brimvale sim: " << error << "\n";
    return 1;
  }

  int status = 0;
  std::string traceError;
  {
    World world;
    TraceWriter trace(world, *out);
    Settings::Current();  // a setting out of form is reported at the start, into the trace
    world.SetSceneRecipe(BuildGameScene);
    world.LoadSceneNow();
    HeadlessDriver driver(world, {.frameSeconds = kFrameSeconds, .seed = std::nullopt});
    Autopilot autopilot(driver);
    bool autopilotOn = false;
    ScriptHooks hooks;
    hooks.autopilot = [&](bool on) {
      if (!on) autopilot.Release();
      autopilotOn = on;
    };
    hooks.releaseFinger = [&] {
      if (autopilotOn) autopilot.Release();
    };
    // While a server is being asked the frames keep real time, so that a script's waits mean
    // the same to the server as to the game. A file:// document is no server: it is read at the
    // next frame whatever the clock says, so it never holds a frame.
    auto lastFrame = std::chrono::steady_clock::now();
    hooks.beforeFrame = [&](float frameSeconds) {
      if (net::ServerTransfersInFlight() > 0)
        std::this_thread::sleep_until(lastFrame + std::chrono::duration<double>(frameSeconds));
      lastFrame = std::chrono::steady_clock::now();
      if (autopilotOn) autopilot.BeforeFrame();
    };
    // The trace goes out frame by frame, and one that cannot be written ends the run before
    // the next frame, so that nothing more is saved: a run is only worth what its trace tells.
    hooks.stop = [&] { return !trace.Flush(&traceError); };
    status = RunScript(driver, *commands, hooks);
    if (!storage::FinishPendingWrites() && status == 0) status = 1;  // a lost save is in the trace
    trace.FlushOffThreadEvents();  // the window's last flag change comes before the save line
    if (trace.Flush(&traceError)) trace.Write({{"save", SaveDataToJson(SaveSystem::Load())}});
  }
  log::SetStderrEnabled(true);
  const bool stopped = !traceError.empty();
  if (stopped || !FlushOutput(*out, &traceError)) {
    std::cerr << "brimvale sim: cannot write the trace to " << (sim.trace.empty() ? "standard output" : sim.trace)
              << ": " << traceError << (stopped ? "; the run stopped there" : "") << "\n";
    return 1;
  }
  return status;
}

}  // namespace

void AddSimCommand(CLI::App& app, CommonOptions& options, Action& action) {
  auto sim = std::make_shared<SimOptions>();
  CLI::App* cmd = app.add_subcommand("sim", "Run the game headless from a script and print a JSON-lines trace");
  cmd->add_option("--script", sim->script, "Script file (standard input when omitted); see docs/sim.md");
  cmd->add_option("--trace", sim->trace, "Write the trace to this file instead of standard output");
  AddCommonOptions(*cmd, options);
  AddServiceOptions(*cmd, options);
  AddSandboxOptions(*cmd, sim->sandbox, "accept");
  cmd->callback([&options, &action, sim] {
    action = [&options, sim] {
      // A script starts online whatever the machine's network, so runs repeat; --offline and
      // `network off` take it away.
      net::SetReachableOverride(true);
      ApplyCommonOptions(options);
      return RunSim(*sim, !options.dataDir.empty());
    };
  });
}

}  // namespace bv::app
