// The text painter shares its font objects between sizes and outlines; a text must come out the
// same whatever was drawn before it.
#include "SpriteTextures.h"
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bv {
namespace {

using desktop::SpriteTextures;
using desktop::TextPainter;

constexpr int kW = 400, kH = 200;

// A painter drawing onto a plain surface through the software renderer.
struct Canvas {
  Canvas() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer || (!TTF_WasInit() && TTF_Init() != 0)) return;
    sprites = std::make_unique<SpriteTextures>(renderer);
    text = TextPainter::Open(renderer, *sprites, &error);
  }
  ~Canvas() {
    text.reset();
    sprites.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  std::vector<Uint8> Draw(const std::string& words, float pixelSize, bool bold) {
    SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
    SDL_RenderClear(renderer);
    text->Draw({{false, words}}, {0, 0, kW, kH}, {.pixelSize = pixelSize, .color = {1, 0.9f, 0.3f, 1}, .bold = bold});
    SDL_RenderFlush(renderer);
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    return {pixels, pixels + static_cast<size_t>(surface->pitch) * kH};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SpriteTextures> sprites;
  std::unique_ptr<TextPainter> text;
  std::string error = "no renderer or no font library";
};

TEST(DesktopTextPainter, ATextLooksTheSameWhateverWasDrawnBefore) {
  struct Case {
    std::string words;
    float pixelSize;
    bool bold;
  } cases[] = {
      {"Your privacy", 40, true}, {"Accept all", 30, true}, {"small print", 14, false},
      {"Your privacy", 72, true}, {"and more text", 22, false}, {"Accept all", 30, true},
  };
  Canvas shared;
  ASSERT_TRUE(shared.text) << shared.error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words + " at " + std::to_string(c.pixelSize));
    const std::vector<Uint8> after = shared.Draw(c.words, c.pixelSize, c.bold);
    Canvas alone;
    ASSERT_TRUE(alone.text) << alone.error;
    EXPECT_TRUE(after == alone.Draw(c.words, c.pixelSize, c.bold));
  }
}

}  // namespace
}  // namespace bv
