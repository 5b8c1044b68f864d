// `brimvale play` end to end, the way CI can run it: the real window on SDL's offscreen video
// driver with the software renderer and the dummy audio driver, driven by a script from the main
// menu through the countdown and a stretch of play with the autopilot to the game-over screen.
// The screenshots it takes stay in BRIMVALE_SCREENSHOT_DIR for people to look at; the test checks
// them for what must be there. Sessions recorded in the window, by a script and by hand, replay
// headless.
#include "Cli.h"
#include "DesktopGame.h"
#include "SandboxOverlay.h"
#include "Viewport.h"

#include "persist/SaveSystem.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/FramePump.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/UiRect.h"
#include "scene/GameScene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<SDL_Color> px;
  SDL_Color at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture Load(const fs::path& file) {
  Picture p;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return p;
  p.w = s->w, p.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) p.px.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], 255});
  }
  SDL_FreeSurface(s);
  return p;
}

// The jacket of the berry pastry chef (skin 1), in light and in shade: a pink that nothing else
// in the kitchen has.
bool ChefPink(SDL_Color c) { return c.r > 170 && c.g < 150 && c.b > 100 && c.r - c.g > 70 && c.b - c.g > 25; }

class DesktopPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brimvale-play-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The rendered sounds are kept in a cache of the test's own, never the user's.
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    shots = BRIMVALE_SCREENSHOT_DIR;
    fs::create_directories(shots);
  }
  // Only the test that takes the screenshots clears them: the tests may run side by side.
  void ClearScreenshots() {
    for (const char* name : {"consent", "menu", "countdown", "play", "gameover"}) fs::remove(shots / (std::string(name) + ".png"));
  }
  void TearDown() override { fs::remove_all(dir); }

  int Run(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replays session.txt with brimvale sim into replayed.jsonl. The replay has only the
  // recording: no --seed, no data directory (and a home of its own), none of the sandbox options.
  void ReplayHeadless() {
    fs::create_directories(dir / "home");
    const std::string replay = "HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" + (dir / "home").string() +
                               "' '" + BRIMVALE_EXE + "' sim --script '" + (dir / "session.txt").string() +
                               "' --trace '" + (dir / "replayed.jsonl").string() + "' 2> '" +
                               (dir / "err.txt").string() + "'";
    ASSERT_EQ(Run(replay), 0) << Read(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "home" / "brimvale" / "bvl.svd"));
  }
  static std::vector<std::string> TraceLines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      // "t" is the real time of each line, the one field a replay cannot share.
      const size_t t = line.find(",\"t\":");
      if (t != std::string::npos) line.erase(t, line.find_first_of(",}", t + 1) - t);
      out.push_back(line);
    }
    return out;
  }
  static void ExpectSameTrace(const std::vector<std::string>& played, const std::vector<std::string>& replayed) {
    for (size_t i = 0; i < std::min(played.size(), replayed.size()); ++i)
      ASSERT_EQ(played[i], replayed[i]) << "line " << i + 1;
    ASSERT_EQ(played.size(), replayed.size());
  }

  fs::path dir, shots;
};

TEST_F(DesktopPlay, AScriptedRunFromTheMenuToGameOverDrawsEveryScreen) {
  ClearScreenshots();
  // A player who owns and wears the pink skin, past the first launch.
  std::ofstream(dir / "save.json") << R"({"eventData": null, "isEventOnce": null, "rvWatched": 0,
    "firstGameLaunch": false, "userSoundMutePrefrence": false, "currentLevel": 1, "totalCheese": 0,
    "purchasedSkins": 2, "currentSkinIndex": 1, "lastAvailableSelectedSkin": 0,
    "skinPrices": [0, 1000, 2000, 3000, 4000], "keys": 0, "perLevelPlatformMultiplier": 3})";
  const std::string exe = std::string("'") + BRIMVALE_EXE + "'";
  ASSERT_EQ(Run(exe + " --data-dir '" + (dir / "data").string() + "' save write < '" + (dir / "save.json").string() +
                "' > /dev/null"),
            0);

  std::ofstream(dir / "script.txt") << "wait 0.5\n"
                                       "screenshot consent\n"
                                       "consent accept\n"
                                       "wait 1.5\n"
                                       "screenshot menu\n"
                                       "press startButton\n"
                                       "wait 1\n"
                                       "screenshot countdown\n"
                                       "wait 1.3\n"
                                       "autopilot on\n"
                                       "wait 1.5\n"
                                       "screenshot play\n"
                                       "autopilot off\n"
                                       "press gamePlaySettingsButton\n"
                                       "press exitGameButton\n"
                                       "wait 0.3\n"
                                       "screenshot gameover\n";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + exe +
                          " play --software --unpaced --window 540x960 --seed 4 --data-dir '" +
                          (dir / "data").string() + "' --script '" + (dir / "script.txt").string() +
                          "' --screenshot-dir '" + shots.string() + "' --trace '" + (dir / "trace.jsonl").string() +
                          "' 2> '" + (dir / "err.txt").string() + "'";
  ASSERT_EQ(Run(cmd), 0) << Read(dir / "err.txt");
  const std::string trace = Read(dir / "trace.jsonl");
  EXPECT_NE(trace.find(R"("active":"gameOverScreen","value":true)"), std::string::npos);
  // The log's lines go to the trace and brimvale.log; the terminal has them only with --verbose.
  EXPECT_NE(trace.find(R"("log":"info")"), std::string::npos);
  EXPECT_EQ(Read(dir / "err.txt").find("[info]"), std::string::npos) << Read(dir / "err.txt");

  const Picture menu = Load(shots / "menu.png");
  const Picture countdown = Load(shots / "countdown.png");
  const Picture play = Load(shots / "play.png");
  const Picture over = Load(shots / "gameover.png");
  for (const Picture* p : {&menu, &countdown, &play, &over}) {
    ASSERT_EQ(p->w, 540);
    ASSERT_EQ(p->h, 960);
  }

  // The main menu is not blank: many colours, and the orange of its buttons.
  std::set<int> colours;
  int orange = 0;
  for (const SDL_Color& c : menu.px) {
    colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
    orange += c.r > 220 && c.g > 90 && c.g < 190 && c.b < 90;
  }
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(orange, 2000);

  // In the run, the chef's pink is there, in one chef-sized patch, where the camera keeps the
  // chef: across the middle of the view. The menu has none of it.
  int pink = 0, left = play.w, right = 0, top = play.h, bottom = 0;
  for (int y = 0; y < play.h; ++y)
    for (int x = 0; x < play.w; ++x)
      if (ChefPink(play.at(x, y))) {
        ++pink;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_GT(pink, 300);
  EXPECT_LT(right - left, 160);
  EXPECT_LT(bottom - top, 180);
  EXPECT_GT(top, play.h / 5);
  EXPECT_LT(bottom, play.h * 19 / 20);
  // (The title above a third of the height cycles through every hue, pink included.)
  EXPECT_EQ(std::count_if(menu.px.begin() + static_cast<long>(menu.px.size() / 3), menu.px.end(), ChefPink), 0);

  // The game-over screen is its own picture, not the menu again.
  int differing = 0;
  for (size_t i = 0; i < menu.px.size(); ++i) {
    const SDL_Color a = menu.px[i], b = over.px[i];
    differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
  }
  EXPECT_GT(differing, static_cast<int>(menu.px.size() / 30));
}

// A session played in the window and recorded, replayed headless: the same trace line for line
// (but for the real seconds), from the recording alone. The replay gets a data directory of its
// own, so the player's save is never written over by someone else's record.
TEST_F(DesktopPlay, ARecordedWindowSessionReplaysHeadlessWithTheSameTrace) {
  const std::string exe = std::string("'") + BRIMVALE_EXE + "'";
  std::ofstream(dir / "script.txt") << "wait 0.5\n"
                                       "press startButton\n"
                                       "wait 2.3\n"
                                       "autopilot on\n"
                                       "wait 4\n"
                                       "touch down 900 1500\n"  // the player takes over mid-flight
                                       "frames 2\n"
                                       "touch move 200.25 1500\n"
                                       "frames 20\n"
                                       "touch up\n"
                                       "focus off\n"  // the window loses focus: the run pauses
                                       "wait 0.3\n"
                                       "focus on\n"
                                       "press exitGameButton\n"
                                       "wait 0.3\n";
  const std::string data = (dir / "data").string();
  const std::string play = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + exe +
                           " play --software --unpaced --window 270x480 --seed 11 --consent accept --data-dir '" + data + "' --script '" +
                           (dir / "script.txt").string() + "' --record '" + (dir / "session.txt").string() +
                           "' --trace '" + (dir / "played.jsonl").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  ASSERT_EQ(Run(play), 0) << Read(dir / "err.txt");
  ReplayHeadless();

  const std::vector<std::string> played = TraceLines(dir / "played.jsonl");
  ASSERT_GT(played.size(), 100u);
  ExpectSameTrace(played, TraceLines(dir / "replayed.jsonl"));
  const std::string trace = Read(dir / "played.jsonl");
  EXPECT_NE(trace.find(R"("active":"gamePlaySettingsScreen","value":true)"), std::string::npos);
  EXPECT_NE(trace.find(R"("active":"gameOverScreen","value":true)"), std::string::npos);
}

// Where the named buttons are, in reference pixels, read off a scene built for the purpose in a
// child process: this one starts the session as fresh as `brimvale play` does.
std::map<std::string, bv::Vec2> ButtonCentres(const std::vector<std::string>& names, const fs::path& scratch) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    bv::log::SetStderrEnabled(false);
    bv::storage::SetPersistentDataPath(scratch.string());
    bv::World world;
    world.SetSceneRecipe(bv::BuildGameScene);
    world.LoadSceneNow();
    for (const std::string& name : names) {
      const bv::SceneObject* button = world.FindByName(name, true);
      const bv::UiRect* rect = button ? button->GetComponent<bv::UiRect>() : nullptr;
      const bv::Vec2 at = rect ? rect->center() : bv::Vec2{-1, -1};
      if (::write(fds[1], &at, sizeof at) != sizeof at) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::map<std::string, bv::Vec2> at;
  bv::Vec2 centre;
  for (const std::string& name : names)
    if (::read(fds[0], &centre, sizeof centre) == sizeof centre && centre.x >= 0) at[name] = centre;
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return at;
}

// A first start played by hand in the window, recorded: real mouse events go into the window's
// event queue as a player's clicks would, each when what it aims at is on screen. The player
// accepts the consent dialog, opens the shop, watches the +200 cheese ad to its end, closes it
// with its X, goes back and starts a run. Replayed headless from the recording alone, the
// session gives the same trace, and both pay the reward.
TEST_F(DesktopPlay, AHandPlayedFirstStartWithAWatchedAdReplaysHeadlessWithTheSameTrace) {
  const fs::path data = dir / "data";
  const std::map<std::string, bv::Vec2> at =
      ButtonCentres({"shopButton", "buyCheeseItem", "shopBackButton", "startButton"}, dir / "layout");
  ASSERT_EQ(at.size(), 4u);
  bv::storage::SetPersistentDataPath(data.string());
  bv::SaveData start;
  start.firstGameLaunch = false;
  start.totalCheese = 100;
  ASSERT_TRUE(bv::SaveSystem::Save(start));

  constexpr int kWidth = 270, kHeight = 480;
  auto click = [](bv::Vec2 reference) {
    const bv::Vec2 p = bv::desktop::Viewport::Fit(kWidth, kHeight).ToOutput(reference);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    SDL_Event e{};
    e.motion = {.type = SDL_MOUSEMOTION, .x = x, .y = y};
    SDL_PushEvent(&e);
    e = {};
    e.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .state = SDL_PRESSED, .clicks = 1, .x = x, .y = y};
    SDL_PushEvent(&e);
    e.button.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  bool cheeseLoaded = false;
  const int traceSink = bv::trace::AddSink([&](const nlohmann::ordered_json& event) {
    cheeseLoaded |= event.value("ad", "") == "loaded" && event.value("unit", "") == "test-rewarded-cheese";
  });
  // The clicks, each once what it aims at is on screen.
  int sinceLast = 0;  // frames since the last click
  auto after = [&](int frames) { return [&sinceLast, frames] { return sinceLast >= frames; }; };
  struct Step {
    std::function<bool()> ready;
    bv::Vec2 aim;
  };
  const std::vector<Step> steps = {
      {[] { return bv::SandboxCmp::Shared().dialogShown(); }, bv::desktop::SandboxOverlay::kAcceptCenter},
      {[&] { return cheeseLoaded; }, at.at("shopButton")},
      {after(30), at.at("buyCheeseItem")},
      {[] {
         const auto& ad = bv::SandboxAdNetwork::Shared().shownAd();
         return ad && ad->closable();
       },
       bv::desktop::SandboxOverlay::kCloseCenter},
      {after(30), at.at("shopBackButton")},
      {after(30), at.at("startButton")},
  };
  size_t step = 0;
  int frames = 0;
  constexpr int kMostFrames = 2400;
  // Once a frame, inside it, the player looks at the screen; a click reaches the game through the
  // event queue before the next frame. The run goes on for a while after the last click, then
  // the window is closed (and in any case after 40 s).
  const int pump = bv::FramePump::Add([&](double) {
    ++sinceLast;
    if (++frames >= kMostFrames || (step == steps.size() && sinceLast >= 150)) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    } else if (step < steps.size() && steps[step].ready()) {
      click(steps[step++].aim);
      sinceLast = 0;
    }
  });

  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<std::string> args = {"brimvale", "play", "--software", "--window", "270x480", "--seed", "23",
                                         "--data-dir", data.string(), "--ad-latency", "0.25", "--ad-length", "1.5",
                                         "--record", (dir / "session.txt").string(),
                                         "--trace", (dir / "played.jsonl").string()};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  const int status = bv::app::RunCli(static_cast<int>(argv.size()), argv.data(), bv::desktop::RunDesktopGame);
  bv::FramePump::Remove(pump);
  bv::trace::RemoveSink(traceSink);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(step, steps.size()) << "the session did not get through its clicks";

  ReplayHeadless();
  const std::vector<std::string> played = TraceLines(dir / "played.jsonl");
  ExpectSameTrace(played, TraceLines(dir / "replayed.jsonl"));
  const std::string trace = Read(dir / "played.jsonl");
  EXPECT_NE(trace.find(R"("consent":"acceptAll")"), std::string::npos);
  EXPECT_NE(trace.find(R"("ad":"reward","kind":"rewarded","unit":"test-rewarded-cheese")"), std::string::npos);
  EXPECT_NE(trace.find(R"("active":"gamePlayScreen","value":true)"), std::string::npos);
  ASSERT_FALSE(played.empty());
  const nlohmann::json end = nlohmann::json::parse(played.back())["save"];
  EXPECT_EQ(end["totalCheese"], 300);
  EXPECT_EQ(end["rvWatched"], 1);
}

// Without a sound card the sound library's own errors stay off the terminal; the log says once
// that the game plays silent, and the trace does not, so it reads as on a machine with sound. An
// ALSA configuration with no devices stands for the missing card.
TEST_F(DesktopPlay, WithoutASoundCardTheTerminalStaysQuietAndTheLogSaysTheGamePlaysSilent) {
  std::ofstream(dir / "no-devices.conf") << "";
  std::ofstream(dir / "script.txt") << "wait 0.2\n";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" +
                          (dir / "no-devices.conf").string() + "' '" + BRIMVALE_EXE +
                          "' --software --unpaced --window 270x480 --data-dir '" + (dir / "data").string() +
                          "' --script '" + (dir / "script.txt").string() + "' --trace '" +
                          (dir / "trace.jsonl").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  ASSERT_EQ(Run(cmd), 0) << Read(dir / "err.txt");
  EXPECT_EQ(Read(dir / "err.txt"), "");
  const std::string log = Read(dir / "data" / "brimvale.log");
  const size_t silent = log.find("the game plays silent");
  EXPECT_NE(silent, std::string::npos) << log;
  EXPECT_EQ(log.find("the game plays silent", silent + 1), std::string::npos) << log;
  const std::string trace = Read(dir / "trace.jsonl");
  EXPECT_NE(trace.find(R"("active":"mainMenuScreen","value":true)"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("plays silent"), std::string::npos) << trace;
}

// A game started from the desktop menu has no terminal: a setting out of form is reported in
// brimvale.log, and on the terminal only with --verbose.
TEST_F(DesktopPlay, ASettingOutOfFormIsReportedInTheLogFileAndWithVerboseOnTheTerminal) {
  const std::string exe = std::string("'") + BRIMVALE_EXE + "'";
  std::ofstream(dir / "data" / "settings.json") << R"({"cmpId": 99999})";
  std::ofstream(dir / "script.txt") << "wait 0.2\n";
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "without --verbose");
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + exe +
                            " play --software --unpaced --window 270x480 --data-dir '" + (dir / "data").string() +
                            "' --script '" + (dir / "script.txt").string() + "'" + (verbose ? " --verbose" : "") +
                            " 2> '" + (dir / "err.txt").string() + "'";
    ASSERT_EQ(Run(cmd), 0) << Read(dir / "err.txt");
    const std::string reported = "settings: \"cmpId\" in " + (dir / "data" / "settings.json").string();
    EXPECT_NE(Read(dir / "data" / "brimvale.log").find(reported), std::string::npos) << Read(dir / "data" / "brimvale.log");
    EXPECT_EQ(Read(dir / "err.txt").find(reported) != std::string::npos, verbose) << Read(dir / "err.txt");
  }
}

}  // namespace
