// The painter on the software renderer keeps each glyph run stretched to the pixels it covers and
// copies only its inked parts: the screen's bytes must be those of the renderer's own scaled copies.
#include "SpriteTextures.h"
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bv::desktop {
namespace {

// A software renderer on its own surface, with a painter whose textures scale linearly as the
// window's do. `stretchAhead` false makes a painter that leaves every scaling to the renderer.
class Screen {
 public:
  Screen(bool stretchAhead) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_ || (!TTF_WasInit() && TTF_Init() != 0)) return;
    sprites_ = std::make_unique<SpriteTextures>(renderer_);
    // The painter learns at its start how the renderer scales; its textures take the mode when made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, stretchAhead ? "1" : "0");
    text_ = TextPainter::Open(renderer_, *sprites_, &error_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  }
  ~Screen() {
    text_.reset();
    sprites_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ready() const { return text_ != nullptr; }
  const std::string& error() const { return error_; }

  // Draws `runs` over a background of every shade, twice (the second time from the caches).
  std::vector<Uint8> Draw(const std::vector<TextLabel::Run>& runs, const SDL_FRect& box,
                          const TextPainter::Style& style, const std::optional<SDL_Rect>& clip) {
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < surface_->w; ++x)
        static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] =
            0xff000000u | static_cast<Uint32>((x * 7 + y) & 255) << 16 | static_cast<Uint32>((x * y) & 255) << 8 |
            static_cast<Uint32>((y * 5 - x) & 255);
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    for (int pass = 0; pass < 2; ++pass) {
      text_->Draw(runs, box, style);
      SDL_RenderFlush(renderer_);
      text_->EndFrame();
    }
    const auto* p = static_cast<const Uint8*>(surface_->pixels);
    return {p, p + static_cast<size_t>(surface_->pitch) * surface_->h};
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteTextures> sprites_;
  std::unique_ptr<TextPainter> text_;
  std::string error_ = "no renderer or no font library";
};

TEST(DesktopTextPainter, StretchedAheadItsTextsGiveTheRenderersOwnBytes) {
  const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  const std::string kept = before ? before : "";
  {
    Screen ahead(true), renderer(false);
    ASSERT_TRUE(ahead.ready()) << ahead.error();
    ASSERT_TRUE(renderer.ready()) << renderer.error();
    const Color ink{40 / 255.f, 28 / 255.f, 20 / 255.f, 1}, white{1, 1, 1, 1};
    struct Case {
      const char* text;
      SDL_FRect box;
      TextPainter::Style style;
      std::optional<SDL_Rect> clip;
    };
    const Case cases[] = {
        {"Your privacy", {13.3f, 20.7f, 430, 60}, {.pixelSize = 40, .color = ink}, {}},
        {"Accept all", {50.5f, 100.25f, 350, 70}, {.pixelSize = 30, .color = white}, {}},
        {"We and our ad partners would like to use data about this device to choose the ads",
         {7.9f, 30.1f, 385, 160}, {.pixelSize = 20, .color = ink, .bold = false}, {}},
        {"Half seen", {100.6f, 200.4f, 300, 80}, {.pixelSize = 37.3f, .color = {1, 0.8f, 0.2f, 0.5f}}, {}},
        {"Exact size", {60, 60, 300, 40}, {.pixelSize = 12, .color = ink}, {}},
        {"Over the edge", {-40.5f, -9.5f, 300, 60}, {.pixelSize = 33, .color = white}, {}},
        {"Inside the clip", {20.2f, 40.8f, 400, 80}, {.pixelSize = 45, .color = ink}, SDL_Rect{0, 0, 540, 300}},
        {"Cut by the clip", {20.2f, 40.8f, 400, 80}, {.pixelSize = 45, .color = ink}, SDL_Rect{0, 70, 540, 300}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const std::vector<TextLabel::Run> runs{{false, c.text}};
      EXPECT_TRUE(ahead.Draw(runs, c.box, c.style, c.clip) == renderer.Draw(runs, c.box, c.style, c.clip));
    }
  }
  if (before)
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, kept.c_str());
  else
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

}  // namespace
}  // namespace bv::desktop
