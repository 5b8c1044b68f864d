#include "ScriptRunner.h"

#include "HeadlessPress.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/log/Quoted.h"
#include "platform/net/Reachability.h"

#include <cmath>
#include <iostream>

namespace bv::app {
namespace {

// Script touches are in reference pixels from the top left; the engine's y points up. The flip is
// done in double precision, where it is exact, so a recorded position comes back bit for bit.
Vec2 FromScript(double x, double y, const Screen& screen) {
  return {static_cast<float>(x), static_cast<float>(static_cast<double>(screen.height) - y)};
}

}  // namespace

int RunScript(HeadlessDriver& driver, const std::vector<SimCommand>& commands, const ScriptHooks& hooks) {
  World& world = driver.world();
  auto stopped = [&] { return hooks.stop && hooks.stop(); };
  auto frame = [&](float seconds) {
    if (stopped()) return;
    if (hooks.beforeFrame) hooks.beforeFrame(seconds);
    driver.AdvanceOne(seconds);
  };
  auto frames = [&](long count) {
    for (long i = 0; i < count && !stopped(); ++i) frame(driver.frameSeconds());
  };
  // The reason goes into the trace with the log, and onto standard error, where a person running
  // the script looks when the exit status says it failed.
  auto fail = [](const SimCommand& c, const std::string& what) {
    const std::string text = "script line " + std::to_string(c.line) + ": " + what;
    log::Error(text);
    std::cerr << "brimvale: " << text << "\n";
    return 1;
  };
  for (const SimCommand& c : commands) {
    if (stopped()) return 0;
    switch (c.kind) {
      case SimCommand::Kind::Wait:
        frames(static_cast<long>(std::ceil(c.seconds / driver.frameSeconds() - 1e-6)));
        break;
      case SimCommand::Kind::WaitFor: {
        // Looked up once, and again only after a scene load freed it.
        Ref<SceneObject> target = world.FindByName(c.name, true);
        if (!target) return fail(c, "no object named \"" + c.name + "\" to wait for");
        const long most = static_cast<long>(std::ceil(c.seconds / driver.frameSeconds() - 1e-6));
        for (long i = 0; i < most && !stopped(); ++i) {
          if (!target) target = world.FindByName(c.name, true);
          if (target && target->activeInHierarchy()) break;
          frames(1);
        }
        break;
      }
      case SimCommand::Kind::Frames: frames(c.frames); break;
      case SimCommand::Kind::Frame: frame(static_cast<float>(c.seconds)); break;
      case SimCommand::Kind::Focus: world.SetFocus(c.on); break;
      case SimCommand::Kind::Seed:
      case SimCommand::Kind::Save:
      case SimCommand::Kind::Sandbox:
      case SimCommand::Kind::Offline: break;  // applied before the scene loaded (ScriptStart)
      case SimCommand::Kind::TouchDown: driver.PointerDown(FromScript(c.x, c.y, world.screen())); break;
      case SimCommand::Kind::TouchMove: driver.PointerMove(FromScript(c.x, c.y, world.screen())); break;
      case SimCommand::Kind::TouchUp: driver.PointerUp(); break;
      case SimCommand::Kind::Press:
        if (SandboxAdNetwork::Shared().shownAd()) return fail(c, "an ad covers the screen; use ads watch or ads close first");
        if (SandboxCmp::Shared().dialogShown())
          return fail(c, "the consent dialog covers the screen; use consent accept or consent reject first");
        // A finger lifts before it taps: a press while the autopilot or a `touch down` holds the
        // finger would otherwise only move the held finger and press nothing.
        if (world.pointer().held) {
          if (hooks.releaseFinger) hooks.releaseFinger();
          driver.PointerUp();
          driver.Advance(1);
        }
        if (!HeadlessPress(driver, c.name))
          return fail(c, "no active element named " + log::Quoted(c.name) + " to press");
        break;
      case SimCommand::Kind::Screenshot: {
        if (!hooks.screenshot) return fail(c, "screenshot needs the game window (brimvale play)");
        std::string error;
        if (!hooks.screenshot(c.name, &error)) return fail(c, "screenshot " + log::Quoted(c.name) + ": " + error);
        break;
      }
      case SimCommand::Kind::Network: net::SetReachableOverride(c.on); break;
      case SimCommand::Kind::Consent: {
        SandboxCmp& cmp = SandboxCmp::Shared();
        if (c.name == "error") cmp.ReportError(c.text);
        else if (!cmp.Answer(c.name == "accept")) return fail(c, "consent " + c.name + ": the consent dialog is not shown");
        break;
      }
      case SimCommand::Kind::Ads: {
        SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
        if (c.name == "fill") ads.options().fillRate = c.value;
        else if (c.name == "fail-display") ads.SetFailDisplay(c.on);
        else if (c.name == "reinit") ads.Reinitialize();
        else if (!(c.name == "watch" ? ads.Watch() : ads.Close())) return fail(c, "ads " + c.name + ": no ad is shown");
        break;
      }
      case SimCommand::Kind::Key:
        if (SandboxAdNetwork::Shared().shownAd() || SandboxCmp::Shared().dialogShown())
          return fail(c, "an ad or the consent dialog covers the screen; close or answer it first");
        world.keys() = c.keys;
        frame(c.seconds < 0 ? driver.frameSeconds() : static_cast<float>(c.seconds));
        world.keys() = {};
        break;
      case SimCommand::Kind::Autopilot:
        if (!hooks.autopilot) return fail(c, "this front end has no autopilot");
        hooks.autopilot(c.on);
        break;
    }
  }
  return 0;
}

}  // namespace bv::app
