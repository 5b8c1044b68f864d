#include "DesktopGame.h"

#include "BannerTouches.h"
#include "DesktopInput.h"
#include "Feedback.h"
#include "FrameLoop.h"
#include "FramePacer.h"
#include "Gamepads.h"
#include "GameWindow.h"
#include "MixerAudio.h"
#include "PointerFeed.h"
#include "SandboxOverlay.h"
#include "SceneDrawer.h"
#include "Screenshots.h"
#include "SpriteTextures.h"
#include "TextPainter.h"

#include "Autopilot.h"
#include "ScriptRunner.h"
#include "ScriptSetup.h"
#include "SessionRecorder.h"
#include "SimScript.h"
#include "TextIo.h"
#include "TraceWriter.h"

#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"
#include "platform/audio/AudioBackend.h"
#include "platform/config/Settings.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/InstanceLock.h"
#include "platform/storage/PendingWrites.h"
#include "platform/window/Activity.h"
#include "scene/GameScene.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

namespace bv::desktop {
namespace {

constexpr float kFrameSeconds = 1.f / 60.f;

// Without XDG_RUNTIME_DIR (and no WAYLAND_DISPLAY that is a full path) no Wayland compositor can
// be reached, and Wayland's library says so on the terminal when SDL tries; SDL is then given the
// other drivers, in its own order, and the log says why once. A driver the user asked for stands.
void SkipUnreachableWayland() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (std::getenv("SDL_VIDEODRIVER") || std::getenv("XDG_RUNTIME_DIR") || (wayland && wayland[0] == '/')) return;
  std::string others;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (const char* name = SDL_GetVideoDriver(i); std::strcmp(name, "wayland") != 0)
      others += (others.empty() ? "" : ",") + std::string(name);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
  log::Info("XDG_RUNTIME_DIR is not set, so no Wayland display can be reached; looking for another one");
}

// SDL's video and SDL2_ttf for the length of a run. The sound and the gamepads start once the
// first frame is on screen (OpenSound, Gamepads::Open).
class SdlRuntime {
 public:
  SdlRuntime() {
    SkipUnreachableWayland();
    SDL_SetHint(SDL_HINT_APP_NAME, "Brimvale");
    // A tap on a touch screen is the finger, not also a made-up mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The click that brings the window to the front also presses what it lands on.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok_) {
      error_ = std::string("cannot start SDL's video: ") + SDL_GetError();
      return;
    }
    ttf_ = TTF_Init() == 0;
    if (!ttf_) {
      ok_ = false;
      error_ = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    }
  }
  ~SdlRuntime() {
    if (ttf_) TTF_Quit();
    SDL_Quit();
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false, ttf_ = false;
  std::string error_;
};

// The window's events between frames: the finger, keys and gamepads, focus, F11 and F12, closing.
class EventPump {
 public:
  EventPump(GameWindow& window, World& world, Screenshots& shots, SceneDrawer& drawer)
      : window_(window), world_(world), shots_(shots), drawer_(drawer) {}

  // Handles the pending events; with `steer` the mouse, touches and keys move the world's finger
  // (the steering keys slide it for the coming frame of `seconds`) and the UI's keys reach the
  // world for that frame.
  void Pump(bool steer, float seconds = 0) {
    SDL_Event e;
    const DesktopInput::Geometry geometry = window_.geometry();
    std::vector<SDL_Event> padKeys;
    while (SDL_PollEvent(&e)) {
      // A gamepad's buttons and stick come back, later in this same loop, as the keys they stand for.
      if (pads_.Translate(e, padKeys)) {
        for (SDL_Event& key : padKeys) SDL_PushEvent(&key);
        padKeys.clear();
        continue;
      }
      if (ToOverlay(e, geometry)) continue;
      DesktopInput::Requests r;
      input_.Handle(e, geometry, steer, r);
      if (r.quit) quit_ = true;
      if (r.focus) world_.SetFocus(*r.focus);
      if (r.toggleFullscreen) window_.ToggleFullscreen();
      UiKeys& keys = world_.keys();
      keys.focusNext |= r.keys.focusNext;
      keys.focusPrevious |= r.keys.focusPrevious;
      keys.press |= r.keys.press;
      keys.back |= r.keys.back;
      keys.pause |= r.keys.pause;
      keys.mute |= r.keys.mute;
      if (r.screenshot) {
        std::string error;
        if (auto path = shots_.TakePlayerShot(storage::PersistentDataPath(), &error)) {
          log::Info("screenshot saved to " + *path);
        } else {
          log::Info("no screenshot: " + error);
          if (!shots_.captureAllowed()) drawer_.ShowNote("Screenshots are blocked here", world_.time().unscaledTime + 2.5);
        }
      }
    }
    if (steer) input_.Steer(seconds);
  }
  bool quit() const { return quit_; }
  PointerFeed& feed() { return feed_; }
  void OpenGamepads() { pads_.Open(); }

 private:
  // While a sandbox ad or the consent dialog covers the screen, taps and keys are theirs and
  // the game's finger is lifted; a press begun on the banner is always the banner's.
  bool ToOverlay(const SDL_Event& e, const DesktopInput::Geometry& g) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && SandboxOverlay::Key(e.key.keysym)) return true;
    if (banner_.Take(e, g)) return true;
    if (!SandboxOverlay::Covers()) return false;
    // Keys pressed over an ad or the dialog are theirs, but for full screen and screenshots;
    // key releases still pass, so nothing stays held.
    if (e.type == SDL_KEYDOWN) return e.key.keysym.sym != SDLK_F11 && e.key.keysym.sym != SDLK_F12;
    input_.Release();
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
      SandboxOverlay::Tap(DesktopInput::ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g));
    else if (e.type == SDL_FINGERDOWN)
      SandboxOverlay::Tap(DesktopInput::ToReference(e.tfinger.x * static_cast<float>(g.windowWidth),
                                                    e.tfinger.y * static_cast<float>(g.windowHeight), g));
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
           e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
  }

  GameWindow& window_;
  World& world_;
  Screenshots& shots_;
  SceneDrawer& drawer_;
  PointerFeed feed_;
  DesktopInput input_{feed_};
  Gamepads pads_;
  bool quit_ = false;
  BannerTouches banner_;
};

// Opens the sound device for the sounds the game has asked for so far and will. Without one the
// game plays silent on the headless recorder; the line about it stays out of the trace, which
// is the same on a machine with sound.
void OpenSound(std::unique_ptr<MixerAudio>& audio) {
  std::string error;
  if (audio->Open(&error)) return;
  log::MachineInfo("no sound device (" + error + "); the game plays silent");
  AudioBackend::Install(nullptr);
  audio.reset();
}

int PlayByHand(World& world, EventPump& events, const GameWindow& window) {
  // For the start-up benchmark (bench/startup_bench.cpp): the process ends the moment the first
  // frame is on screen, so what is timed is the start and nothing of the way out.
  const bool exitAtFirstFrame = std::getenv("BRIMVALE_EXIT_AT_FIRST_FRAME") != nullptr;
  FramePacer pacer;
  double drift = 0;
  auto frame = [&] {
    const auto seconds = static_cast<float>(FramePacer::Steady(pacer.Lap(kFrameSeconds), kFrameSeconds, drift));
    events.Pump(true, seconds);
    if (events.quit()) return false;
    events.feed().BeginFrame(world.pointer());
    world.Frame(seconds);
    if (exitAtFirstFrame) std::_Exit(0);
    PointerFeed::EndFrame(world.pointer());
    world.keys() = {};
    return true;
  };
#ifdef __EMSCRIPTEN__
  (void)window;
  RunFramesInBrowser(frame);
#else
  while (frame()) {
    const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
    // With vsync the present already waits; pace a hair short so the two never fight.
    pacer.Wait((window.vsync() ? 0.97 : 1.0) / fps);
  }
  return 0;
#endif
}

int PlayScript(World& world, EventPump& events, Screenshots& shots, const std::vector<app::SimCommand>& commands,
               const app::PlayOptions& options) {
  HeadlessDriver driver(world, {.frameSeconds = kFrameSeconds, .seed = std::nullopt});
  app::Autopilot autopilot(driver);
  bool autopilotOn = false;
  FramePacer pacer;
  const std::string shotDir = options.screenshotDir.empty() ? storage::PersistentDataPath() : options.screenshotDir;

  app::ScriptHooks hooks;
  hooks.beforeFrame = [&](float seconds) {
    events.Pump(false);  // the script holds the finger; the mouse is left out
    if (!options.unpaced) pacer.Wait(seconds);
    if (autopilotOn) autopilot.BeforeFrame();
  };
  hooks.autopilot = [&](bool on) {
    if (!on) autopilot.Release();
    autopilotOn = on;
  };
  hooks.releaseFinger = [&] {
    if (autopilotOn) autopilot.Release();
  };
  hooks.stop = [&] { return events.quit(); };
  hooks.screenshot = [&](const std::string& name, std::string* error) {
    const std::string path = (std::filesystem::path(shotDir) / (name + ".png")).string();
    if (!shots.Save(path, error)) return false;
    // Not refused even while the window is secure, but said, so a trace shows what was captured.
    const bool secure = Activity::Current().GetWindow().secure();
    log::Info("screenshot " + name + " saved to " + path + (secure ? " (the window is secure)" : ""));
    return true;
  };
  return app::RunScript(driver, commands, hooks);
}

}  // namespace

std::string NoDisplayMessage(const char* currentDriver, const char* requestedDriver, bool scripted,
                             const std::string& program) {
  const bool offscreen = currentDriver && std::strcmp(currentDriver, "offscreen") == 0;
  const bool requested = requestedDriver && *requestedDriver;
  if (!offscreen || requested || scripted) return "";
  return program + ": there is no display to open the game window on; to play on a virtual one, use `xvfb-run " +
         program + "`; to run headless, use `" + program + " sim --script FILE`, or `SDL_VIDEODRIVER=offscreen " +
         program + " play --script FILE --screenshot-dir DIR`";
}

int RunDesktopGame(const app::PlayOptions& options) {
  app::ApplyCommonOptions(options.common);
  app::ApplySandboxOptions(options.sandbox);
  std::optional<std::vector<app::SimCommand>> commands;
  if (!options.script.empty()) {
    std::string error;
    commands = app::ReadSimScript(options.script, &error);
    if (!commands) {
      std::cerr << "brimvale play: " << error << "\n";
      return 2;
    }
  }
  app::ScriptSetup setup;
  std::optional<std::uint64_t> seed = options.common.seed;
  if (commands) {
    const app::ScriptStart start = app::StartOf(*commands);
    if (start.seed) seed = start.seed;
    std::string error;
    if (!setup.Apply(start, !options.common.dataDir.empty(), &error)) {
      std::cerr << "brimvale play: " << error << "\n";
      return 1;
    }
  }
  std::ofstream recordFile;
  if (!options.record.empty()) {
    recordFile.open(options.record, std::ios::trunc);
    if (!recordFile) {
      std::cerr << "brimvale play: cannot write the recording " << options.record << "\n";
      return 2;
    }
    // A recording names its seed, so one is chosen here when none was given.
    if (!seed) {
      seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
      Random::Seed(*seed);
    }
  }
  std::ofstream traceFile;
  if (!options.trace.empty()) {
    traceFile.open(options.trace, std::ios::trunc);
    if (!traceFile) {
      std::cerr << "brimvale play: cannot write the trace " << options.trace << "\n";
      return 2;
    }
    // Into a terminal or the browser's console, each line goes out as it is written.
    std::error_code device;
    if (std::filesystem::is_character_file(options.trace, device)) traceFile << std::unitbuf;
  }
  std::string claimError;
  if (!storage::ClaimDataDir(storage::PersistentDataPath(), &claimError)) {
    std::cerr << "brimvale: " << claimError << "; close it first, or play with another --data-dir\n";
    return 1;
  }
  if (!claimError.empty()) log::Error(claimError);
  // Started from a desktop menu, standard error goes nowhere; the log file stays behind. The
  // previous session's is kept as brimvale.log.1, so the file never grows without bound.
  const std::string logPath = storage::PersistentDataPath() + "/brimvale.log";
  std::error_code ec;
  std::filesystem::rename(logPath, logPath + ".1", ec);
  std::string logError;
  // The log file keeps every line; the terminal gets them only when asked.
  log::SetStderrEnabled(options.verbose);
  if (!log::SetLogFile(logPath, &logError)) std::cerr << "brimvale: no log file: " << logError << "\n";
  struct RestoreLog {
    ~RestoreLog() {
      log::SetLogFile("");
      log::SetStderrEnabled(true);
    }
  } restoreLog;

  int status = 1;
  {
    SdlRuntime sdl;
    if (!sdl.ok()) {
      std::cerr << "brimvale: " << sdl.error() << "\n";
      return 1;
    }
    if (const std::string noDisplay =
            NoDisplayMessage(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"), commands.has_value(), options.program);
        !noDisplay.empty()) {
      std::cerr << noDisplay << "\n";
      return 1;
    }
    std::string error;
    const app::PlayOptions::Window& asked = options.window;
    const bool sizeAsked = asked.width > 0 && asked.height > 0;
    GameWindow::Def def{.fullscreen = asked.fullscreen, .software = asked.software};
    if (sizeAsked) {
      def.width = asked.width;
      def.height = asked.height;
    }
    // The player's window comes back as they left it; a script's window is its own.
    if (!commands) def = GameWindow::Remembered(def, sizeAsked);
    std::unique_ptr<GameWindow> window = GameWindow::Open(def, &error);
    if (!window) {
      std::cerr << "brimvale: " << error << "\n";
      return 1;
    }
    SpriteTextures sprites(window->renderer());
    std::unique_ptr<TextPainter> text = TextPainter::Open(window->renderer(), sprites, &error);
    if (!text) {
      std::cerr << "brimvale: " << error << "\n";
      return 1;
    }
    SceneDrawer drawer(window->renderer(), sprites, text.get());
    SandboxOverlay overlay(window->renderer(), text.get(), &sprites);
    drawer.SetOverlay([&overlay](const Viewport& v) { overlay.Draw(v); });
    // The sounds the game asks for are held until the device is open.
    auto audio = std::make_unique<MixerAudio>(MixerAudio::Def{.cacheDir = SoundCache::DefaultDir()});
    AudioBackend::Install(audio.get());

    {
      World world;
      // The recording's record is read before the trace starts, as a replay writes it before.
      std::unique_ptr<app::SessionRecorder> recorder;
      if (recordFile.is_open())
        recorder = std::make_unique<app::SessionRecorder>(world, recordFile, *seed, SaveSystem::Load(), kFrameSeconds);
      std::unique_ptr<app::TraceWriter> trace;
      if (traceFile.is_open()) trace = std::make_unique<app::TraceWriter>(world, traceFile);
      Settings::Current();  // a setting out of form is reported at the start, into the log file and the trace
      world.SetSceneRecipe(BuildGameScene);
      world.SetDrawer(&drawer);
      Feedback feedback(world);
      drawer.SetFeedback(&feedback);
      world.LoadSceneNow();
      Screenshots shots(window->renderer(), [&] { drawer.Render(world); });
      // The player's screenshot key honours the window's secure flag, as the phone's system does;
      // a script's screenshots are a test tool and always taken.
      shots.SetCaptureAllowed([] { return !Activity::Current().GetWindow().secure(); });
      EventPump events(*window, world, shots, drawer);
      // What the first frame does not need waits until it is on screen.
      drawer.AfterFirstPresent([&] {
        window->ShowIcon();
        events.OpenGamepads();
        OpenSound(audio);
      });
      status = commands ? PlayScript(world, events, shots, *commands, options) : PlayByHand(world, events, *window);
      if (!storage::FinishPendingWrites() && status == 0) status = 1;  // logged while the log file is open
      if (trace) trace->FlushOffThreadEvents();  // the window's last flag change comes before the save line
      if (trace) trace->Write({{"save", SaveDataToJson(SaveSystem::Load())}});
      world.SetDrawer(nullptr);
      drawer.SetFeedback(nullptr);
      drawer.AfterFirstPresent(nullptr);
    }  // the world's sounds are forgotten while the mixer is still there
    AudioBackend::Install(nullptr);
    // Once the trace has ended: a replay has no window to remember.
    if (!commands) window->Remember();
  }
  std::string traceError;
  if (traceFile.is_open() && !app::FlushOutput(traceFile, &traceError)) {
    std::cerr << "brimvale play: cannot write the trace to " << options.trace << ": " << traceError << "\n";
    return 1;
  }
  std::string recordError;
  if (recordFile.is_open() && !app::FlushOutput(recordFile, &recordError)) {
    std::cerr << "brimvale play: cannot write the recording to " << options.record << ": " << recordError << "\n";
    return 1;
  }
  return status;
}

}  // namespace bv::desktop
