// What drawing a frame costs beside the frame's logic and physics: a run at levels 1 and 200,
// played by the autopilot at 60 frames a second, drawn by the desktop drawer with SDL's software
// renderer into a 540 × 960 window on the offscreen video driver (no display needed). Each
// iteration is one frame: the world's step (logic and physics, drawer detached), then the
// drawing and present of that frame (the autopilot's steering between frames is left out), with
// the game's answers to the player (dust, "+1"s, flashes) as the window draws them.
// Every process plays the same 1,200 frames of each level (a fixed count, not a time), so two
// runs, or two builds, compare the same pictures. Counters: the mean of each, the median frame's
// drawing, and drawing over logic.
#include "ClimbingRun.h"
#include "Feedback.h"
#include "GameWindow.h"
#include "SceneDrawer.h"
#include "SpriteTextures.h"
#include "TextPainter.h"

#include "platform/engine/World.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace bv;
using bench::ClimbingRun;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;

// The window, the caches and the drawer, once for the process.
struct Screen {
  std::unique_ptr<desktop::GameWindow> window;
  std::unique_ptr<desktop::SpriteTextures> sprites;
  std::unique_ptr<desktop::TextPainter> text;
  std::unique_ptr<desktop::SceneDrawer> drawer;
  std::string error;

  Screen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
      error = SDL_GetError();
      return;
    }
    window = desktop::GameWindow::Open({.width = 540, .height = 960, .software = true, .vsync = false}, &error);
    if (!window) return;
    sprites = std::make_unique<desktop::SpriteTextures>(window->renderer());
    text = desktop::TextPainter::Open(window->renderer(), *sprites, &error);
    if (!text) return;
    drawer = std::make_unique<desktop::SceneDrawer>(window->renderer(), *sprites, text.get());
  }
  static Screen& Get() {
    static Screen screen;
    return screen;
  }
};

ClimbingRun NewRun(int level) { return ClimbingRun(level, kFrame, 150); }

void BM_Frame(benchmark::State& state) {
  static bool quiet = (log::SetStderrEnabled(false), true);
  (void)quiet;
  Screen& screen = Screen::Get();
  if (!screen.drawer) {
    state.SkipWithError(("no offscreen window: " + screen.error).c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  auto run = std::make_unique<ClimbingRun>(NewRun(level));
  auto feedback = std::make_unique<desktop::Feedback>(*run->world);
  screen.drawer->SetFeedback(feedback.get());
  screen.drawer->Draw(*run->world);  // paints this level's sprites into the caches
  double logic = 0, draw = 0;
  long frames = 0;
  std::vector<double> draws;
  draws.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    if (!run->InPlay()) {
      state.PauseTiming();
      feedback.reset();
      run = std::make_unique<ClimbingRun>(NewRun(level));
      feedback = std::make_unique<desktop::Feedback>(*run->world);
      screen.drawer->SetFeedback(feedback.get());
      state.ResumeTiming();
    }
    state.PauseTiming();
    run->Steer();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    run->Step();
    const auto t1 = Clock::now();
    screen.drawer->Draw(*run->world);
    const auto t2 = Clock::now();
    logic += std::chrono::duration<double, std::micro>(t1 - t0).count();
    draws.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    draw += draws.back();
    ++frames;
  }
  screen.drawer->SetFeedback(nullptr);
  if (frames == 0) return;
  state.counters["logic_us"] = logic / static_cast<double>(frames);
  state.counters["draw_us"] = draw / static_cast<double>(frames);
  // The median frame: what a frame costs when no other process took the core meanwhile.
  std::nth_element(draws.begin(), draws.begin() + static_cast<long>(draws.size() / 2), draws.end());
  state.counters["draw_median_us"] = draws[draws.size() / 2];
  state.counters["draw_per_logic"] = logic > 0 ? draw / logic : 0;
  state.counters["sprites"] = screen.drawer->spritesDrawn();
  state.counters["objects"] = static_cast<double>(run->world->objects().size());
}

BENCHMARK(BM_Frame)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
