#include "SpriteTextures.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace bv::desktop {
namespace {

constexpr int kExactBelow = 16;
constexpr int kExactAbove = 320;
constexpr float kStep = 1.08f;
constexpr long kKeepFrames = 600;
// Pictures are painted in bands of rows on several threads side by side, a band for every
// kBandPixels pixels, of kBandRows rows at least, and at most kMostBands of them; by the thread
// that asks and at most kHelpers others.
constexpr long kBandPixels = 4 * 1024;
constexpr int kBandRows = 4;
constexpr long kMostBands = 128;
constexpr unsigned kHelpers = 7;
// Pictures up to this many pixels are turned into textures of their own. Each whole degree is a
// pass over the pixels, so larger ones (a panel swinging) are left to the renderer to turn.
constexpr long kTurnedAtMost = 256 * 256;

// `src` (`w` × `h`, RGBA) mirrored as `turn` asks, then turned `degrees` clockwise about its
// centre, into a picture of `tw` × `th` with the same centre (each side grown by whole pixels at
// both ends, so the centre stays on the same pixel grid). Sampled bilinearly on premultiplied
// colour, so transparent neighbours do not darken the edges.
std::vector<std::uint8_t> TurnPixels(const std::vector<std::uint8_t>& src, int w, int h, int degrees,
                                     const SpriteTurn& turn, int& tw, int& th) {
  const double radians = degrees * 3.14159265358979323846 / 180;
  const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
  const float boxW = static_cast<float>(w) * std::fabs(c) + static_cast<float>(h) * std::fabs(s);
  const float boxH = static_cast<float>(w) * std::fabs(s) + static_cast<float>(h) * std::fabs(c);
  tw = std::max(1, w + 2 * static_cast<int>(std::ceil((boxW - static_cast<float>(w)) / 2 - 1e-3f)));
  th = std::max(1, h + 2 * static_cast<int>(std::ceil((boxH - static_cast<float>(h)) / 2 - 1e-3f)));
  std::vector<std::uint8_t> out(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4, 0);
  const float outCx = static_cast<float>(tw) / 2, outCy = static_cast<float>(th) / 2;
  const float srcCx = static_cast<float>(w) / 2, srcCy = static_cast<float>(h) / 2;
  for (int j = 0; j < th; ++j) {
    for (int i = 0; i < tw; ++i) {
      const float dx = static_cast<float>(i) + 0.5f - outCx, dy = static_cast<float>(j) + 0.5f - outCy;
      // Back through the turn, then the mirror, to a point of the source (pixel centres at .5).
      float u = dx * c + dy * s, v = -dx * s + dy * c;
      if (turn.flipX) u = -u;
      if (turn.flipY) v = -v;
      const float fx = u + srcCx - 0.5f, fy = v + srcCy - 0.5f;
      const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) continue;
      const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < 4; ++k) {
        const int x = x0 + (k & 1), y = y0 + (k >> 1);
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const std::uint8_t* p = &src[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        const float weight = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay) * p[3];
        r += weight * p[0], g += weight * p[1], b += weight * p[2], a += weight;
      }
      if (a <= 0) continue;
      std::uint8_t* q = &out[(static_cast<size_t>(j) * static_cast<size_t>(tw) + static_cast<size_t>(i)) * 4];
      q[0] = static_cast<std::uint8_t>(std::lround(std::min(r / a, 255.f)));
      q[1] = static_cast<std::uint8_t>(std::lround(std::min(g / a, 255.f)));
      q[2] = static_cast<std::uint8_t>(std::lround(std::min(b / a, 255.f)));
      q[3] = static_cast<std::uint8_t>(std::lround(std::min(a, 255.f)));
    }
  }
  return out;
}

// `n` bytes of R, G, B, A (or B, G, R, A) pixels with `tint` in them as SDL's software blitters
// modulate a copy: each colour channel times the tint's, divided by 255 and rounded down. Alpha is
// kept.
void BakeTint(std::uint8_t* pixels, size_t n, SDL_Color tint, bool bgra) {
  // Alpha times 255 over 255 is itself, so every channel takes the same sum: in runs of a fixed
  // length, which the compiler makes vector code.
  const std::uint16_t mods[4] = {bgra ? tint.b : tint.r, tint.g, bgra ? tint.r : tint.b, 255};
  constexpr size_t kRun = 64;
  std::uint16_t mod[kRun];
  for (size_t k = 0; k < kRun; ++k) mod[k] = mods[k % 4];
  size_t i = 0;
  for (; i + kRun <= n; i += kRun)
    for (size_t k = 0; k < kRun; ++k) {
      // At most 255 × 255: sixteen bits, so eight channels go in each vector.
      const std::uint16_t product = static_cast<std::uint16_t>(pixels[i + k] * mod[k]);
      pixels[i + k] = static_cast<std::uint8_t>(product / 255);
    }
  for (; i < n; ++i) pixels[i] = static_cast<std::uint8_t>(static_cast<unsigned>(pixels[i]) * mods[i % 4] / 255);
}

bool AllOpaque(const std::uint8_t* pixels, size_t n) {
  for (size_t i = 3; i < n; i += 4)
    if (pixels[i] != 255) return false;
  return true;
}

// A picture painted in bands of rows by whichever threads get to them first: the one that asks
// and the helpers. A helper that starts late finds no band left and does nothing, so the picture
// never waits for a thread the machine is slow to run.
struct BandJob {
  std::string sprite;
  ArtLook look;
  int w, h, bands;
  bool bgra;
  std::optional<SDL_Color> tint;
  std::uint8_t* out;  // w × h × 4 bytes, row after row
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int done = 0;

  // Paints bands until none is left to take, each into the same canvas and from there straight
  // into its rows of the picture.
  void Work() {
    std::optional<Canvas> canvas;
    for (int band; (band = next.fetch_add(1)) < bands;) {
      try {
        const int first = h * band / bands, end = h * (band + 1) / bands;
        if (canvas)
          canvas->MoveBand(first, end - first);
        else
          canvas = Canvas::Band(w, h, first, end - first);
        ProceduralArt::Paint(sprite, look, *canvas);
        std::uint8_t* rows = out + static_cast<size_t>(first) * static_cast<size_t>(w) * 4;
        canvas->ToRgba8(rows, bgra);
        if (tint) BakeTint(rows, static_cast<size_t>(end - first) * static_cast<size_t>(w) * 4, *tint, bgra);
      } catch (const std::exception& e) {  // the band stays clear; the picture is still made
        log::Error("cannot paint the sprite \"" + sprite + "\": " + e.what());
      }
      std::lock_guard lock(mutex);
      if (++done == bands) finished.notify_all();
    }
  }
};

}  // namespace

// `sprite` at `w` × `h` into `out` as RGBA bytes (BGRA with `bgra`), with `tint` in it if given.
// A large picture (a full-screen panel) is painted in bands, this thread and the helpers side by
// side.
void SpriteTextures::PaintPixels(std::uint8_t* out, const std::string& sprite, const ArtLook& look, int w, int h,
                                 const SDL_Color* tint) {
  const long pixels = static_cast<long>(w) * h;
  const int bands = helpers_.empty() ? 1
                                     : static_cast<int>(std::clamp(std::min(pixels / kBandPixels, static_cast<long>(h / kBandRows)),
                                                                   1L, kMostBands));
  auto job = std::make_shared<BandJob>();
  job->sprite = sprite, job->look = look, job->w = w, job->h = h, job->bands = bands, job->bgra = bgra_;
  if (tint) job->tint = *tint;
  job->out = out;
  for (size_t i = 0; i + 1 < static_cast<size_t>(bands) && i < helpers_.size(); ++i) helpers_[i]->Post([job] { job->Work(); });
  job->Work();
  std::unique_lock lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done == bands; });
}

int SpriteTextures::Bucket(float pixels) {
  if (!(pixels > 0)) return 0;
  if (pixels <= kExactBelow || pixels > kExactAbove) return std::min(static_cast<int>(std::ceil(pixels - 1e-3f)), kLargest);
  const float steps = std::ceil(std::log(pixels / kExactBelow) / std::log(kStep) - 1e-4f);
  const int size = static_cast<int>(std::ceil(kExactBelow * std::pow(kStep, steps) - 1e-3f));
  return std::min(std::max(size, static_cast<int>(std::ceil(pixels))), kLargest);
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer), format_(SDL_PIXELFORMAT_RGBA32) {
  SDL_RendererInfo info;
  const bool known = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0;
  if (known && info.num_texture_formats > 0 && SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
      SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
    format_ = info.texture_formats[0];
  bgra_ = format_ == SDL_PIXELFORMAT_BGRA32;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
  // Started now, so they are running by the time the first frame's pictures are painted.
  const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, kHelpers);
  try {
    while (helpers_.size() < helpers) helpers_.push_back(std::make_unique<TaskThread>());
  } catch (const std::system_error&) {  // fewer threads to be had: fewer helpers
  }
}

SpriteTextures::~SpriteTextures() {
  for (auto& [key, entry] : cache_)
    if (entry.painted.texture) SDL_DestroyTexture(entry.painted.texture);
}

SpriteTextures::Painted SpriteTextures::Get(const std::string& sprite, const ArtLook& look, float width, float height,
                                            const SpriteTurn& turn, SDL_Color tint) {
  return Serve(sprite, look, width, height, turn, tint, true);
}

void SpriteTextures::Unseen(const std::string& sprite, const ArtLook& look, float width, float height) {
  Serve(sprite, look, width, height, {}, {255, 255, 255, 255}, false);
}

SpriteTextures::Painted SpriteTextures::Serve(const std::string& sprite, const ArtLook& look, float width, float height,
                                              const SpriteTurn& turn, SDL_Color tint, bool paint) {
  if (!(width >= 0.5f) || !(height >= 0.5f)) return {};
  std::string name = sprite;
  if (ProceduralArt::HasLooks(sprite))
    name += "#" + std::to_string(look.skin) + "." + std::to_string(static_cast<int>(look.pose));
  auto keyOf = [&](int w, int h) { return name + "@" + std::to_string(w) + "x" + std::to_string(h); };

  const int w = std::min(static_cast<int>(std::lround(width)), kLargest);
  const int h = std::min(static_cast<int>(std::lround(height)), kLargest);
  const std::string exact = keyOf(w, h);
  if (!cache_.count(exact)) {
    // A size asked for in the frame before as well is held: worth painting exactly. So is the
    // first size of a sprite not seen before: most (a screen's panels and buttons) keep it, and
    // a window's first frame would otherwise paint them all twice, a step larger and then exactly.
    const bool firstSight = seen_.insert(name).second;
    auto [asked, fresh] = asked_.try_emplace(exact, frame_);
    if (!firstSight && (fresh || asked->second != frame_ - 1)) {
      asked->second = frame_;
      const int bw = Bucket(width), bh = Bucket(height);
      const Entry* passing = Cached(keyOf(bw, bh), sprite, look, bw, bh, paint);
      return passing ? passing->painted : Painted{};
    }
    asked_.erase(asked);
  }
  const double angle = std::isfinite(turn.degrees) ? turn.degrees : 0;
  const int degrees = static_cast<int>(std::lround(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0))) % 360;
  const bool upright = degrees == 0 && !turn.flipX && !turn.flipY;
  // An opaque picture copied unscaled and unblended in a colour: the colour goes into its texture.
  if (paint && software_ && upright && tint.a == 255 && (tint.r & tint.g & tint.b) != 255 && ProceduralArt::IsOpaque(sprite)) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "~%02x%02x%02x", tint.r, tint.g, tint.b);
    Entry* tinted = Cached(exact + colour, sprite, look, w, h, paint, &tint);
    if (!tinted) return {};
    tinted->painted.tinted = true;
    return tinted->painted;
  }
  const Entry* plain = Cached(exact, sprite, look, w, h, paint);
  if (!plain || !paint) return {};
  if (upright) return plain->painted;
  if (static_cast<long>(w) * h > kTurnedAtMost) return plain->painted;
  const std::string key =
      exact + "/" + std::to_string(degrees) + (turn.flipX ? "x" : "") + (turn.flipY ? "y" : "");
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.painted;
  }
  int tw = 0, th = 0;
  const std::vector<std::uint8_t> pixels = TurnPixels(plain->pixels, w, h, degrees, turn, tw, th);
  Entry* turned = Store(key, sprite, pixels, tw, th);
  if (!turned) return {};
  turned->painted.turned = true;
  return turned->painted;
}

SpriteTextures::Entry* SpriteTextures::Cached(const std::string& key, const std::string& sprite, const ArtLook& look,
                                              int w, int h, bool paint, const SDL_Color* tint) {
  if (auto it = cache_.find(key); it != cache_.end() && (it->second.painted.texture || !paint)) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (!paint) {  // owed: painted when it first shows
    Entry& owed = cache_[key];
    owed.lastUsed = frame_;
    return &owed;
  }
  ++painted_;
  const bool opaque = ProceduralArt::IsOpaque(sprite);
  const bool turnable = !tint && static_cast<long>(w) * h <= kTurnedAtMost;  // only upright ones are tinted
  // A picture that is not kept for turning is painted, on the software renderer, straight into its
  // texture's own pixels: no picture of its own to fill, copy over and free.
  if (!turnable && software_ && (format_ == SDL_PIXELFORMAT_RGBA32 || bgra_)) {
    SDL_Texture* texture = MakeTexture(sprite, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return nullptr;
    void* at = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &at, &pitch) == 0 && pitch == w * 4) {
      auto* bytes = static_cast<std::uint8_t*>(at);
      PaintPixels(bytes, sprite, look, w, h, tint);
      const bool covered = opaque || AllOpaque(bytes, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      SDL_UnlockTexture(texture);
      return Keep(key, texture, w, h, covered);
    }
    SDL_DestroyTexture(texture);
  }
  std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  PaintPixels(pixels.data(), sprite, look, w, h, tint);
  Entry* entry = Store(key, sprite, pixels, w, h, opaque);
  if (entry && turnable) entry->pixels = std::move(pixels);
  return entry;
}

SDL_Texture* SpriteTextures::MakeTexture(const std::string& sprite, int access, int w, int h) {
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format_, access, w, h);
  if (!texture) log::Error(std::string("cannot make a texture for the sprite \"") + sprite + "\": " + SDL_GetError());
  return texture;
}

SpriteTextures::Entry* SpriteTextures::Keep(const std::string& key, SDL_Texture* texture, int w, int h, bool opaque) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  Entry& entry = cache_[key];
  entry = {Painted{texture, w, h, opaque}, frame_, {}};
  return &entry;
}

SpriteTextures::Entry* SpriteTextures::Store(const std::string& key, const std::string& sprite,
                                             const std::vector<std::uint8_t>& pixels, int w, int h, bool opaque) {
  SDL_Texture* texture = MakeTexture(sprite, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  if (format_ == SDL_PIXELFORMAT_RGBA32 || bgra_) {
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
  } else {
    std::vector<std::uint8_t> converted(pixels.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4, format_, converted.data(), w * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), w * 4);
  }
  return Keep(key, texture, w, h, opaque || AllOpaque(pixels.data(), pixels.size()));
}

void SpriteTextures::EndFrame() {
  ++frame_;
  if (frame_ % 120 != 0) return;
  for (auto it = asked_.begin(); it != asked_.end();) it = it->second < frame_ - 1 ? asked_.erase(it) : std::next(it);
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.painted.texture) SDL_DestroyTexture(it->second.painted.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bv::desktop
