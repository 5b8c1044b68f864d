// `brimvale play` end to end, the way CI can run it: the real window on SDL's offscreen video
// driver with the software renderer and the dummy audio driver, driven by a script from the main
// menu through the countdown and a stretch of play with the autopilot to the game-over screen.
// The screenshots it takes stay in BRIMVALE_SCREENSHOT_DIR for people to look at; the test checks
// them for what must be there.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // The replay has only the recording: no --seed, no data directory (and a home of its own).
  fs::create_directories(dir / "home");
  const std::string replay = "HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" + (dir / "home").string() +
                             "' " + exe + " sim --script '" + (dir / "session.txt").string() + "' --trace '" +
                             (dir / "replayed.jsonl").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  ASSERT_EQ(Run(replay), 0) << Read(dir / "err.txt");
  EXPECT_FALSE(fs::exists(dir / "home" / "brimvale" / "bvl.svd"));

  auto lines = [&](const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      // "t" is the real time of each line, the one field a replay cannot share.
      const size_t t = line.find(",\"t\":");
      if (t != std::string::npos) line.erase(t, line.find_first_of(",}", t + 1) - t);
      out.push_back(line);
    }
    return out;
  };
  const std::vector<std::string> played = lines(dir / "played.jsonl"), replayed = lines(dir / "replayed.jsonl");
  ASSERT_GT(played.size(), 100u);
  ASSERT_EQ(played.size(), replayed.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], replayed[i]) << "line " << i + 1;
  const std::string trace = Read(dir / "played.jsonl");
  EXPECT_NE(trace.find(R"("active":"gamePlaySettingsScreen","value":true)"), std::string::npos);
  EXPECT_NE(trace.find(R"("active":"gameOverScreen","value":true)"), std::string::npos);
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
