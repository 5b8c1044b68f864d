// The sandbox consent dialog from the keyboard, drawn by a software renderer on a plain surface.
#include "SandboxOverlay.h"
#include "SpriteTextures.h"

#include "support/IsolatedTest.h"

#include "platform/consent/SandboxCmp.h"
#include "platform/engine/StaticReset.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bv::desktop {
namespace {

class DesktopSandboxDialog : public testing::IsolatedTest {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    SandboxCmp& cmp = SandboxCmp::Shared();
    cmp.SetMode(SandboxCmp::Mode::Ask);
    cmp.SetAnswerListener([this](bool accept) { answer = accept; });
    cmp.Start("", false);
    ASSERT_TRUE(cmp.dialogShown());
  }
  void TearDown() override {
    SandboxCmp::Shared().SetAnswerListener({});
    StaticReset::RunAll();
    IsolatedTest::TearDown();
  }
  static bool Press(SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Keysym key{};
    key.sym = sym;
    key.mod = mod;
    return SandboxOverlay::Key(key);
  }
  std::optional<bool> answer;
};

// Tab, Shift+Tab, Up and Down move the focus between the two choices, Enter or Space presses the
// focused one; from no focus a press only shows it, as on the game's screens.
TEST_F(DesktopSandboxDialog, TheKeyboardAloneAnswersTheDialog) {
  struct Case {
    std::vector<std::pair<SDL_Keycode, Uint16>> keys;
    bool accept;
  };
  for (const Case& c : {Case{{{SDLK_TAB, 0}, {SDLK_RETURN, 0}}, true},
                        {{{SDLK_TAB, 0}, {SDLK_TAB, 0}, {SDLK_SPACE, 0}}, false},
                        {{{SDLK_TAB, KMOD_LSHIFT}, {SDLK_KP_ENTER, 0}}, false},
                        {{{SDLK_DOWN, 0}, {SDLK_UP, 0}, {SDLK_UP, 0}, {SDLK_RETURN, 0}}, true},
                        {{{SDLK_RETURN, 0}, {SDLK_DOWN, 0}, {SDLK_RETURN, 0}}, false}}) {
    answer.reset();
    SandboxCmp::Shared().ForceDisplayUI();
    ASSERT_FALSE(SandboxOverlay::dialogFocus().has_value());
    for (auto [sym, mod] : c.keys) {
      EXPECT_FALSE(answer.has_value()) << "answered before " << SDL_GetKeyName(sym);
      EXPECT_TRUE(Press(sym, mod)) << SDL_GetKeyName(sym);
    }
    EXPECT_EQ(answer, c.accept) << SDL_GetKeyName(c.keys.front().first);
    EXPECT_FALSE(SandboxCmp::Shared().dialogShown());
    EXPECT_FALSE(Press(SDLK_TAB));  // with the dialog gone, keys are the game's again
  }
  // Escape is no answer: the dialog waits for a choice.
  SandboxCmp::Shared().ForceDisplayUI();
  EXPECT_FALSE(Press(SDLK_ESCAPE));
  EXPECT_TRUE(SandboxCmp::Shared().dialogShown());
}

// The focused choice wears the game's focus ring, and only that one.
TEST_F(DesktopSandboxDialog, TheFocusedChoiceHasTheFocusRing) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    SpriteTextures sprites(renderer);
    SandboxOverlay overlay(renderer, nullptr, &sprites);
    // Whether the ring's bright blue shows on the column through the middle, just outside the
    // choice centred at `y` (reference pixels, origin bottom left).
    auto ringAt = [&](float y) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      overlay.Draw(Viewport::Fit(1080, 1920));
      SDL_RenderFlush(renderer);
      const int top = 1920 - static_cast<int>(y + SandboxOverlay::kChoiceSize.y / 2);
      for (int row = top - 20; row < top; ++row) {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + row * surface->pitch + 540 * 4;
        if (p[0] < 140 && p[1] > 180 && p[2] > 220) return true;
      }
      return false;
    };
    const float accept = SandboxOverlay::kAcceptCenter.y, reject = SandboxOverlay::kRejectCenter.y;
    EXPECT_FALSE(ringAt(accept) || ringAt(reject));
    Press(SDLK_TAB);
    EXPECT_TRUE(ringAt(accept));
    EXPECT_FALSE(ringAt(reject));
    Press(SDLK_TAB);
    EXPECT_FALSE(ringAt(accept));
    EXPECT_TRUE(ringAt(reject));
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The dialog dims the view around its panel in bands: at any window size every pixel of the view
// is dimmed or under the panel, none is left bright at a seam or dimmed twice where bands meet.
TEST_F(DesktopSandboxDialog, TheDimmingMeetsThePanelWithoutASeam) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, {601, 1013}, {777, 1301}, {1000, 1000}, {333, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    const Viewport view = Viewport::Fit(w, h);
    SandboxOverlay(renderer, nullptr, nullptr).Draw(view);
    SDL_RenderFlush(renderer);
    int bright = 0, twice = 0;
    // The view's own edge pixels are left out: it is cut to whole pixels there.
    for (int y = static_cast<int>(view.y()) + 1; y < static_cast<int>(view.y() + view.height()) - 1; ++y)
      for (int x = static_cast<int>(view.x()) + 1; x < static_cast<int>(view.x() + view.width()) - 1; ++x) {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        bright += p[0] == 255 && p[1] == 255 && p[2] == 255;
        twice += p[0] < 60 && p[1] < 60 && p[2] < 60;
      }
    EXPECT_EQ(bright, 0);
    EXPECT_EQ(twice, 0);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
}

}  // namespace
}  // namespace bv::desktop
