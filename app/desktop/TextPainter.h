#pragma once

#include "platform/math/Color.h"
#include "platform/ui/TextLabel.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace bv::desktop {

class SpriteTextures;

// Draws label texts with SDL2_ttf in DejaVu Sans: centred lines (split at '\n', and wrapped at
// spaces to the box's width), inline sprite runs as their painted icons, a contrasting outline so
// a text reads on any panel; a word too wide for the box shrinks the whole text. Layouts and glyph
// runs are cached like sprites. On the software renderer a run is kept stretched to the whole
// pixels it covers, as the renderer would stretch it at every copy, and only its inked part is
// blended: the same bytes for a fraction of the work.
class TextPainter {
 public:
  // Finds and loads the fonts (TTF_Init must have run). Null with the reason in `error`.
  static std::unique_ptr<TextPainter> Open(SDL_Renderer* renderer, SpriteTextures& icons, std::string* error);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  struct Style {
    float pixelSize = 32;  // the font size in output pixels
    Color color;
    bool bold = true;
  };
  // Draws `runs` centred in `box` (output pixels).
  void Draw(const std::vector<TextLabel::Run>& runs, const SDL_FRect& box, const Style& style);
  // For a text hidden this frame: its inline icons are counted with the sprite cache as drawing
  // would (SpriteTextures::Unseen); nothing is rendered.
  void Unseen(const std::vector<TextLabel::Run>& runs, const SDL_FRect& box, const Style& style);
  // Call once per drawn frame.
  void EndFrame();

 private:
  struct Piece {
    bool icon;
    std::string text;
  };
  using Line = std::vector<Piece>;
  struct Layout {
    float px = 0;  // the font size drawn, output pixels
    int size = 0;  // the font size rendered (px rounded up to a cache step)
    std::vector<Line> lines;
    std::vector<float> widths;
    long lastUsed = 0;
  };
  // A glyph run as SDL_ttf drew it, and the texture it is copied from: the run itself, or the
  // run stretched to the size it is drawn at.
  struct Picture {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // the texture's size
    std::vector<SDL_Rect> ink;  // where the texture has pixels that are not fully transparent
  };
  struct Rendered {
    Picture fill, outline;
    int outlinePx = 0;
    long lastUsed = 0;
  };
  TextPainter(SDL_Renderer* renderer, SpriteTextures& icons);
  TTF_Font* Font(bool bold, int size, int outline);
  Rendered* Render(const std::string& text, bool bold, int size);
  static void Release(Rendered& r);
  float Width(const Line& line, bool bold, int size, float factor, float iconHeight);
  const Layout& LayoutOf(const std::vector<TextLabel::Run>& runs, float maxWidth, const Style& style);
  void Copy(Picture& picture, const SDL_FRect& box, SDL_Color color, Uint8 alpha);
  void Fit(Picture& picture, int w, int h);

  SDL_Renderer* renderer_;
  bool stretchesOnCopy_ = false;  // a software renderer that scales copies linearly
  SpriteTextures& icons_;
  std::vector<unsigned char> regularBytes_, boldBytes_;
  std::string regularFile_;  // until the regular weight is read
  struct Shared {
    TTF_Font* font = nullptr;
    bool tried = false;  // opened, or failed to
    int size = 0, outline = 0;
  };
  std::map<std::pair<bool, bool>, Shared> fonts_;  // by bold, outlined
  std::unordered_map<std::string, Rendered> cache_;
  std::unordered_map<std::string, Layout> layouts_;
  long frame_ = 0;
};

}  // namespace bv::desktop
