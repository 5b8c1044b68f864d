#include "TextPainter.h"

#include "FontFiles.h"
#include "ProceduralArt.h"
#include "SpriteTextures.h"

#include "platform/log/Log.h"
#include "platform/storage/DurableFile.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace bv::desktop {
namespace {

constexpr float kIconHeight = 1.1f;   // of the font size
constexpr float kFitWidth = 0.94f;    // of the box
constexpr float kOutline = 0.07f;     // of the font size
constexpr long kKeepFrames = 600;

bool ReadAll(const std::string& path, std::vector<unsigned char>& out) {
  // A font folder may hold links to the files (BRIMVALE_FONT_DIR, a distribution's alternatives).
  storage::FileRead file = storage::ReadSmallFile(storage::FollowLinks(path), 64u << 20);
  out = std::move(file.bytes);
  return file.outcome == storage::ReadOutcome::Ok && !out.empty();
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// The whole pixels the software renderer covers for `box`: it truncates the corner and the size.
SDL_Rect Pixels(const SDL_FRect& box) {
  return {static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w), static_cast<int>(box.h)};
}

bool Inside(const SDL_Rect& r, const SDL_Rect& bounds) {
  return r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w && r.y + r.h <= bounds.y + bounds.h;
}

// Whether the clip rectangle leaves `pixels` whole: a scaled copy that it cuts the software
// renderer cuts at the source too, so that one is left to it. (One over the output's edge it
// stretches whole, then cuts the stretched pixels, as here.)
bool Uncut(SDL_Renderer* r, const SDL_Rect& pixels) {
  if (!SDL_RenderIsClipEnabled(r)) return true;
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  return Inside(pixels, clip);
}

// A blended copy costs about as much as blending this many pixels, whatever its size.
constexpr long kPixelsPerCopy = 32;

// The parts of `s` to blend: boxes round its inked columns, one per run of them, neighbours joined
// where a copy of its own would skip fewer pixels than it costs. Every pixel with some alpha is in
// one; the rest would leave the view as it is.
std::vector<SDL_Rect> Ink(const SDL_Surface* s) {
  const Uint32 mask = s->format->Amask;
  auto row = [s](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
  std::vector<Uint32> columns(static_cast<size_t>(s->w), 0);
  Uint32* any = columns.data();
  for (int y = 0; y < s->h; ++y) {
    const Uint32* pixels = row(y);
    for (int x = 0; x < s->w; ++x) any[x] |= pixels[x];
  }
  // A run of inked columns, from its first to its last inked row.
  auto runOf = [&](int from, int to) {
    auto inked = [&](int y) {
      return std::any_of(row(y) + from, row(y) + to, [mask](Uint32 p) { return (p & mask) != 0; });
    };
    int top = 0, bottom = s->h - 1;
    while (!inked(top)) ++top;
    while (!inked(bottom)) --bottom;
    return SDL_Rect{from, top, to - from, bottom - top + 1};
  };
  auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
  std::vector<SDL_Rect> boxes;
  for (int x = 0; x < s->w;) {
    if (!(columns[x] & mask)) {
      ++x;
      continue;
    }
    int end = x;
    while (end < s->w && (columns[end] & mask)) ++end;
    const SDL_Rect run = runOf(x, end);
    x = end;
    if (!boxes.empty()) {
      SDL_Rect joined;
      SDL_UnionRect(&boxes.back(), &run, &joined);
      if (area(joined) - area(boxes.back()) - area(run) < kPixelsPerCopy) {
        boxes.back() = joined;
        continue;
      }
    }
    boxes.push_back(run);
  }
  return boxes;
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, SpriteTextures& icons) : renderer_(renderer), icons_(icons) {
  // The software renderer stretches a scaled copy linearly into a surface of the copy's size each
  // time, then blends all of it; a probe texture tells how this renderer scales.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return;
  if (SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    stretchesOnCopy_ = SDL_GetTextureScaleMode(probe, &mode) == 0 && mode != SDL_ScaleModeNearest;
    SDL_DestroyTexture(probe);
  }
}

std::unique_ptr<TextPainter> TextPainter::Open(SDL_Renderer* renderer, SpriteTextures& icons, std::string* error) {
  auto files = FontFiles::Find(error);
  if (!files) return nullptr;
  std::unique_ptr<TextPainter> painter(new TextPainter(renderer, icons));
  // The regular weight is read when a text first needs it: the first screen has none.
  painter->regularFile_ = files->regular;
  if (!ReadAll(files->bold, painter->boldBytes_)) {
    if (error) *error = "cannot read the font file " + files->bold;
    return nullptr;
  }
  if (!painter->Font(true, 32, 0)) {
    if (error) *error = std::string("cannot open the font ") + files->bold + ": " + TTF_GetError();
    return nullptr;
  }
  return painter;
}

TextPainter::~TextPainter() {
  for (auto& [key, r] : cache_) Release(r);
  for (auto& [key, shared] : fonts_) TTF_CloseFont(shared.font);
}

TTF_Font* TextPainter::Font(bool bold, int size, int outline) {
  // One font object per weight, plain or outlined, set to each size as it is asked for: opening
  // one per size made FreeType and harfbuzz set the same face up again each time.
  Shared& shared = fonts_[{bold, outline > 0}];
  if (!shared.font && !shared.tried) {
    shared.tried = true;
    if (!bold && !regularFile_.empty()) {
      if (!ReadAll(regularFile_, regularBytes_)) log::Error("cannot read the font file " + regularFile_);
      regularFile_.clear();  // tried once
    }
    const auto& bytes = bold ? boldBytes_ : regularBytes_;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    shared.font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!shared.font) return nullptr;
    shared.size = size;
    TTF_SetFontHinting(shared.font, TTF_HINTING_LIGHT);
  }
  if (!shared.font) return nullptr;
  if (shared.size != size) {
    if (TTF_SetFontSize(shared.font, size) != 0) return nullptr;
    shared.size = size;
  }
  if (shared.outline != outline) {
    TTF_SetFontOutline(shared.font, outline);
    shared.outline = outline;
  }
  return shared.font;
}

TextPainter::Rendered* TextPainter::Render(const std::string& text, bool bold, int size) {
  std::string key = std::to_string(size) + (bold ? "b:" : "r:") + text;
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  Rendered r;
  r.outlinePx = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * kOutline)));
  const SDL_Color white{255, 255, 255, 255};
  TTF_Font* fill = Font(bold, size, 0);
  TTF_Font* outline = Font(bold, size, r.outlinePx);
  if (!fill || !outline) return nullptr;
  r.fill.surface = TTF_RenderUTF8_Blended(fill, text.c_str(), white);
  r.outline.surface = TTF_RenderUTF8_Blended(outline, text.c_str(), white);
  if (!r.fill.surface) {
    log::Error("cannot draw the text \"" + text + "\": " + TTF_GetError());
    SDL_FreeSurface(r.outline.surface);
    return nullptr;
  }
  r.lastUsed = frame_;
  return &(cache_[key] = r);
}

void TextPainter::Release(Rendered& r) {
  for (Picture* p : {&r.fill, &r.outline}) {
    SDL_DestroyTexture(p->texture);
    SDL_FreeSurface(p->surface);
  }
}

void TextPainter::Fit(Picture& p, int w, int h) {
  SDL_DestroyTexture(p.texture);
  p.w = p.h = 0;
  p.ink.clear();
  if (w == p.surface->w && h == p.surface->h) {
    p.texture = SDL_CreateTextureFromSurface(renderer_, p.surface);
    if (p.texture && stretchesOnCopy_) p.ink = Ink(p.surface);
  } else {
    // What the software renderer does with a scaled copy, done once, into the texture's own pixels.
    const Uint32 format = p.surface->format->format;
    p.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* sized = p.texture && SDL_LockTexture(p.texture, nullptr, &pixels, &pitch) == 0
                             ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format)
                             : nullptr;
    const bool stretched = sized && SDL_SoftStretchLinear(p.surface, nullptr, sized, nullptr) == 0;
    if (stretched) p.ink = Ink(sized);
    SDL_FreeSurface(sized);
    if (pixels) SDL_UnlockTexture(p.texture);
    if (!stretched) {
      log::Error("cannot stretch a text to " + std::to_string(w) + "x" + std::to_string(h) + ": " + SDL_GetError());
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
    }
  }
  if (!p.texture) return;
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  p.w = w, p.h = h;
}

void TextPainter::Copy(Picture& p, const SDL_FRect& box, SDL_Color color, Uint8 alpha) {
  // Stretched ahead to the pixels the renderer would cover, the copy is not scaled: it gives the
  // same bytes, and its fully transparent parts, which would leave the view as it is, are skipped.
  const SDL_Rect pixels = Pixels(box);
  const bool fitted = stretchesOnCopy_ && pixels.w > 0 && pixels.h > 0 && Uncut(renderer_, pixels);
  const int w = fitted ? pixels.w : p.surface->w, h = fitted ? pixels.h : p.surface->h;
  if (!p.texture || p.w != w || p.h != h) Fit(p, w, h);
  if (!p.texture) return;
  SDL_SetTextureColorMod(p.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(p.texture, alpha);
  if (!fitted) {
    SDL_RenderCopyF(renderer_, p.texture, nullptr, &box);
    return;
  }
  for (const SDL_Rect& ink : p.ink) {
    const SDL_Rect dst{pixels.x + ink.x, pixels.y + ink.y, ink.w, ink.h};
    SDL_RenderCopy(renderer_, p.texture, &ink, &dst);
  }
}

float TextPainter::Width(const Line& line, bool bold, int size, float factor, float iconHeight) {
  float w = 0;
  for (const Piece& p : line) {
    if (p.icon) {
      w += iconHeight * ProceduralArt::IconAspect(p.text);
    } else {
      int tw = 0;
      if (TTF_Font* f = Font(bold, size, 0)) TTF_SizeUTF8(f, p.text.c_str(), &tw, nullptr);
      w += static_cast<float>(tw) * factor;
    }
  }
  return w;
}

namespace {

// Words with the spaces after them; spaces that open a run are a word of their own.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    while (j < text.size() && text[j] == ' ') ++j;
    words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

const TextPainter::Layout& TextPainter::LayoutOf(const std::vector<TextLabel::Run>& runs, float maxWidth,
                                                 const Style& style) {
  std::string key = std::to_string(std::lround(style.pixelSize * 8)) + "/" + std::to_string(std::lround(maxWidth)) +
                    (style.bold ? "b" : "r");
  for (const TextLabel::Run& run : runs) key += (run.icon ? "\x01" : "\x02") + run.text;
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }

  Layout layout;
  layout.px = style.pixelSize;
  layout.size = SpriteTextures::Bucket(layout.px);
  const float factor = layout.px / static_cast<float>(layout.size);
  const float iconHeight = layout.px * kIconHeight;
  auto width = [&](const Piece& p) { return Width({p}, style.bold, layout.size, factor, iconHeight); };

  // Explicit lines, as words and icons.
  std::vector<Line> given(1);
  for (const TextLabel::Run& run : runs) {
    if (run.icon) {
      given.back().push_back({true, run.text});
      continue;
    }
    size_t from = 0;
    while (from <= run.text.size()) {
      const size_t nl = run.text.find('\n', from);
      for (std::string& w : Words(run.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from)))
        given.back().push_back({false, std::move(w)});
      if (nl == std::string::npos) break;
      given.emplace_back();
      from = nl + 1;
    }
  }
  // Wrapped greedily at the box's width; a line's trailing spaces are dropped, its words rejoined.
  for (const Line& words : given) {
    Line line;
    float used = 0;
    auto finish = [&] {
      while (!line.empty() && !line.back().icon && Blank(line.back().text)) line.pop_back();
      if (!line.empty() && !line.back().icon) line.back().text.erase(line.back().text.find_last_not_of(' ') + 1);
      Line joined;
      for (Piece& p : line) {
        if (!p.icon && !joined.empty() && !joined.back().icon)
          joined.back().text += p.text;
        else
          joined.push_back(std::move(p));
      }
      layout.lines.push_back(std::move(joined));
      line.clear();
      used = 0;
    };
    for (const Piece& word : words) {
      const float w = width(word);
      if (!line.empty() && used + w > maxWidth) {
        finish();
        if (!word.icon && Blank(word.text)) continue;
      }
      line.push_back(word);
      used += w;
    }
    finish();
  }
  float widest = 0;
  for (const Line& l : layout.lines) {
    layout.widths.push_back(Width(l, style.bold, layout.size, factor, iconHeight));
    widest = std::max(widest, layout.widths.back());
  }
  if (widest > maxWidth && widest > 0) {  // a single word wider than the box: measured again smaller
    layout.px *= maxWidth / widest;
    layout.size = SpriteTextures::Bucket(layout.px);
    const float f = layout.px / static_cast<float>(layout.size);
    layout.widths.clear();
    for (const Line& l : layout.lines) layout.widths.push_back(Width(l, style.bold, layout.size, f, layout.px * kIconHeight));
  }
  layout.lastUsed = frame_;
  return layouts_[key] = std::move(layout);
}

void TextPainter::Draw(const std::vector<TextLabel::Run>& runs, const SDL_FRect& box, const Style& style) {
  if (style.pixelSize < 2 || style.color.a <= 0) return;
  const Layout& layout = LayoutOf(runs, box.w * kFitWidth, style);
  if (layout.px < 2) return;
  const float factor = layout.px / static_cast<float>(layout.size);
  TTF_Font* font = Font(style.bold, layout.size, 0);
  if (!font) return;
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) * factor;
  const float textHeight = static_cast<float>(TTF_FontHeight(font)) * factor;
  const float iconHeight = layout.px * kIconHeight;

  const Color& c = style.color;
  const bool darkText = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.45f;
  const SDL_Color edge = darkText ? SDL_Color{255, 244, 220, 255} : SDL_Color{59, 36, 20, 255};
  const Uint8 alpha = Byte(c.a);

  float y = box.y + box.h / 2 - lineHeight * static_cast<float>(layout.lines.size()) / 2;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    float x = box.x + box.w / 2 - layout.widths[i] / 2;
    const float middle = y + lineHeight / 2;
    for (const Piece& p : layout.lines[i]) {
      if (p.icon) {
        const float w = iconHeight * ProceduralArt::IconAspect(p.text);
        if (SDL_Texture* t = icons_.Get(p.text, {}, w, iconHeight).texture) {
          SDL_FRect dst{x, middle - iconHeight / 2, w, iconHeight};
          SDL_SetTextureAlphaMod(t, alpha);
          SDL_SetTextureColorMod(t, 255, 255, 255);
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_RenderCopyF(renderer_, t, nullptr, &dst);
        }
        x += w;
        continue;
      }
      Rendered* r = Render(p.text, style.bold, layout.size);
      if (!r) continue;
      const float top = middle - textHeight / 2;
      if (const SDL_Surface* o = r->outline.surface) {
        const float at = static_cast<float>(r->outlinePx) * factor;
        Copy(r->outline, {x - at, top - at, static_cast<float>(o->w) * factor, static_cast<float>(o->h) * factor}, edge,
             alpha);
      }
      const SDL_Surface* f = r->fill.surface;
      Copy(r->fill, {x, top, static_cast<float>(f->w) * factor, static_cast<float>(f->h) * factor},
           {Byte(c.r), Byte(c.g), Byte(c.b), 255}, alpha);
      x += static_cast<float>(f->w) * factor;
    }
    y += lineHeight;
  }
}

void TextPainter::Unseen(const std::vector<TextLabel::Run>& runs, const SDL_FRect& box, const Style& style) {
  if (std::none_of(runs.begin(), runs.end(), [](const TextLabel::Run& r) { return r.icon; })) return;
  if (style.pixelSize < 2 || style.color.a <= 0) return;
  const Layout& layout = LayoutOf(runs, box.w * kFitWidth, style);
  if (layout.px < 2 || !Font(style.bold, layout.size, 0)) return;
  const float iconHeight = layout.px * kIconHeight;
  for (const Line& line : layout.lines)
    for (const Piece& p : line)
      if (p.icon) icons_.Unseen(p.text, {}, iconHeight * ProceduralArt::IconAspect(p.text), iconHeight);
}

void TextPainter::EndFrame() {
  ++frame_;
  if (frame_ % 120 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Release(it->second);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = frame_ - it->second.lastUsed > kKeepFrames ? layouts_.erase(it) : std::next(it);
}

}  // namespace bv::desktop
