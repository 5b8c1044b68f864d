// The desktop paints and plays what the game scene names: every sprite a renderer, an image, a
// text's inline icon or a behaviour's sprite field names, and every clip of a sound source,
// including those of template copies that only appear during a run.
#include "ProceduralArt.h"
#include "SceneDrawer.h"
#include "SoundSynth.h"
#include "SpriteTextures.h"
#include "TextPainter.h"

#include "support/GameSceneFixture.h"

#include "level/CheeseSpawner.h"
#include "level/FallingCheeseSpawner.h"
#include "level/LevelSpawner.h"
#include "level/ObstacleSpawnerBase.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"
#include "progress/PowerupManager.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <optional>
#include <set>

namespace bv::testing {
namespace {

using desktop::ProceduralArt;
using desktop::SceneDrawer;
using desktop::SpriteTextures;
using desktop::TextPainter;
using desktop::SoundSynth;

class DesktopSceneContent : public GameSceneFixture {
 protected:
  // Places a copy of every template the scene's behaviours hold (platforms, cheese, rain,
  // pickups, the safe platform, and the hazards the platforms' spawners hold), far off the course.
  void PlaceEveryTemplate() {
    std::vector<Template> todo;
    auto add = [&](const Template& t) {
      if (t) todo.push_back(t);
    };
    auto addAll = [&](const std::vector<Template>& ts) {
      for (const Template& t : ts) add(t);
    };
    for (const auto& o : world->objects()) {
      if (auto* l = o->GetComponent<LevelSpawner>()) {
        for (const auto* family : {&l->cleans, &l->easyObsticle, &l->hardObstacle, &l->cleanMove,
                                   &l->easyMoveObstacle, &l->hardMoveOnstacle, &l->breakables})
          addAll(*family);
        add(l->WinPlatform);
      }
      if (auto* c = o->GetComponent<CheeseSpawner>()) add(c->cheese);
      if (auto* f = o->GetComponent<FallingCheeseSpawner>()) add(f->fallingCheese);
      if (auto* p = o->GetComponent<PowerupManager>()) addAll(p->powerups);
      if (auto* p = o->GetComponent<PlayerEngine>()) add(p->safePlatform);
    }
    std::set<const TemplateDef*> placed;
    while (!todo.empty()) {
      Template t = todo.back();
      todo.pop_back();
      if (!placed.insert(t.get()).second) continue;
      SceneObject& copy = world->Place(t, {100, 100 + 10.f * static_cast<float>(placed.size()), 0});
      std::vector<ObstacleSpawnerBase*> spawners;
      copy.GetComponentsInChildren(spawners, true);
      for (auto* s : spawners) addAll(s->obstacles);
    }
    ASSERT_GE(placed.size(), 30u);  // seven families of four, and the rest
  }
};

TEST_F(DesktopSceneContent, EverySpriteTheSceneNamesIsPainted) {
  PlaceEveryTemplate();
  std::set<std::string> names;
  for (const auto& o : world->objects()) {
    if (auto* r = o->GetComponent<SpriteRenderer>()) names.insert(r->sprite);
    if (auto* i = o->GetComponent<UiImage>(); i && !i->sprite.empty()) names.insert(i->sprite);
    if (auto* l = o->GetComponent<TextLabel>())
      for (const auto& run : l->runs())
        if (run.icon) names.insert(run.text);
    if (auto* s = o->GetComponent<SoundManager>()) names.insert({s->soundOnsprite, s->soundOffsprite});
    if (auto* p = o->GetComponent<PlayerEngine>()) names.insert(p->skins.begin(), p->skins.end());
  }
  // Texts the game writes at run time carry icons too.
  Press("shopButton");
  for (const auto& o : world->objects())
    if (auto* l = o->GetComponent<TextLabel>())
      for (const auto& run : l->runs())
        if (run.icon) names.insert(run.text);

  for (const char* expected : {"Chef", "PlatformClean", "PlatformMoving", "Gear", "BreakablePiece", "WinPlatform",
                               "Cheese", "FallingCheese", "Knife", "PickupShield", "EquipShield", "CheeseCurrency",
                               "KeyTextSprite", "KitchenBackground", "SoundOff"})
    EXPECT_TRUE(names.count(expected)) << expected << " was expected among the scene's sprites";
  for (const std::string& name : names) EXPECT_TRUE(ProceduralArt::Knows(name)) << "no painter for \"" << name << "\"";
}

TEST_F(DesktopSceneContent, EveryClipTheSceneNamesIsSynthesised) {
  PlaceEveryTemplate();
  std::set<std::string> clips;
  for (const auto& o : world->objects())
    if (auto* s = o->GetComponent<SoundSource>()) clips.insert(s->clip);
  EXPECT_GE(clips.size(), 20u);
  EXPECT_TRUE(clips.count("music"));
  for (const std::string& clip : clips) EXPECT_TRUE(SoundSynth::Knows(clip)) << "no sound for \"" << clip << "\"";
}

// Where a text's ink falls when the drawer paints it alone in a box, at the smallest window
// (540 × 960), over black: output pixels, and the box there.
struct Ink {
  SDL_Rect box, ink;
};

// The renderer's scale quality (SDL_HINT_RENDER_SCALE_QUALITY) while it lives.
class ScaleQuality {
 public:
  explicit ScaleQuality(const char* quality) {
    if (const char* was = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) kept_ = was;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality);
  }
  ~ScaleQuality() {
    if (kept_)
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, kept_->c_str());
    else
      SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  }

 private:
  std::optional<std::string> kept_;
};

class PaintedText {
 public:
  // `scaling`: the renderer's scale quality when the painter starts, which tells it how the
  // renderer scales.
  explicit PaintedText(const char* scaling = nullptr) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_ || (!TTF_WasInit() && TTF_Init() != 0)) return;
    sprites_ = std::make_unique<SpriteTextures>(renderer_);
    std::optional<ScaleQuality> quality;
    if (scaling) quality.emplace(scaling);
    text_ = TextPainter::Open(renderer_, *sprites_, &error_);
  }
  ~PaintedText() {
    text_.reset();
    sprites_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ready() const { return text_ != nullptr; }
  const std::string& error() const { return error_; }
  // The whole output as the last Paint left it.
  std::vector<Uint8> Pixels() const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels);
    return {p, p + static_cast<size_t>(surface_->pitch) * surface_->h};
  }

  // Draws `text` straight with the painter over a background of every shade, twice (the second
  // time from its caches), and returns the whole output.
  std::vector<Uint8> Draw(const std::string& text, const SDL_FRect& box, const TextPainter::Style& style,
                          const std::optional<SDL_Rect>& clip) {
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < surface_->w; ++x)
        static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] =
            0xff000000u | static_cast<Uint32>((x * 7 + y) & 255) << 16 | static_cast<Uint32>((x * y) & 255) << 8 |
            static_cast<Uint32>((y * 5 - x) & 255);
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    for (int pass = 0; pass < 2; ++pass) {
      text_->Draw({{false, text}}, box, style);
      SDL_RenderFlush(renderer_);
      text_->EndFrame();
    }
    return Pixels();
  }

  Ink Paint(Vec2 size, const std::string& text, float fontSize) {
    World world;
    SceneObject& o = world.CreateObject("text");
    o.SetPosition({540, 960, 0});
    o.AddComponent<UiRect>(size, false);
    o.AddComponent<TextLabel>(text, fontSize);
    SceneDrawer drawer(renderer_, *sprites_, text_.get());
    drawer.Render(world);
    SDL_RenderFlush(renderer_);
    const int w = static_cast<int>(size.x / 2), h = static_cast<int>(size.y / 2);
    Ink result{{270 - w / 2, 480 - h / 2, w, h}, {540, 960, 0, 0}};
    int right = -1, bottom = -1;
    for (int y = 0; y < 960; ++y) {
      const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
      for (int x = 0; x < 540; ++x)
        if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] > 90) {
          result.ink.x = std::min(result.ink.x, x), result.ink.y = std::min(result.ink.y, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
    }
    result.ink.w = right - result.ink.x + 1, result.ink.h = bottom - result.ink.y + 1;
    return result;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteTextures> sprites_;
  std::unique_ptr<TextPainter> text_;
  std::string error_ = "no renderer or no font library";
};

// Every button's caption, in each of the texts the game gives it (every steering and motion
// setting), stands clear of the button's rounded ends and inside its height; each line the privacy
// choice can show fits on one line, so no word is left alone on a second.
TEST_F(DesktopSceneContent, CaptionsStandClearOfTheirButtonsEnds) {
  PaintedText painter;
  ASSERT_TRUE(painter.ready()) << painter.error();

  Press("menuSettingsButton");
  struct Caption {
    std::string name, text;
    Vec2 size;
    float fontSize;
  };
  std::vector<Caption> captions;
  std::set<std::string> seen;
  auto collect = [&] {
    for (const auto& o : world->objects())
      if (const auto* label = o->GetComponent<TextLabel>(); label && o->GetComponent<UiButton>())
        if (seen.insert(o->name() + "\n" + label->text()).second)
          captions.push_back({o->name(), label->text(), o->GetComponent<UiRect>()->size, label->fontSize});
  };
  collect();
  Press("menuMotionButton");
  for (int i = 0; i < 4; ++i) {
    Press("menuSteeringButton");
    collect();
  }
  for (const Caption& c : captions) {
    if (c.text.empty()) continue;
    SCOPED_TRACE(c.name + ": " + c.text);
    const Ink ink = painter.Paint(c.size, c.text, c.fontSize);
    const int clear = ink.box.h / 5;  // a fifth of the height: off the rounded ends
    EXPECT_GE(ink.ink.x - ink.box.x, clear);
    EXPECT_GE(ink.box.x + ink.box.w - (ink.ink.x + ink.ink.w), clear);
    EXPECT_GE(ink.ink.y, ink.box.y);
    EXPECT_LE(ink.ink.y + ink.ink.h, ink.box.y + ink.box.h);
  }

  const auto& status = Get<TextLabel>("consentStatusText");
  const Vec2 box = Get<UiRect>("consentStatusText").size;
  for (const char* line : {"Ads: not personalised (you rejected all)", "Ads: personalised (you accepted all)",
                           "Ads: partly personalised (9 of 10 purposes)", "Ads: the privacy choice cannot be read"}) {
    SCOPED_TRACE(line);
    const Ink ink = painter.Paint(box, line, status.fontSize);
    EXPECT_LT(ink.ink.h, status.fontSize / 2 * 1.6f);  // one line of the font's height, not two
    EXPECT_GE(ink.ink.x, ink.box.x);
    EXPECT_LE(ink.ink.x + ink.ink.w, ink.box.x + ink.box.w);
  }
}

// The painter shares its font objects between sizes and outlines: a text comes out the same
// whatever was drawn before it (texts of several lines are in the regular weight).
TEST(DesktopTextPainter, ATextLooksTheSameWhateverWasDrawnBefore) {
  struct Case {
    std::string text;
    float fontSize;
  } cases[] = {{"Your privacy", 80}, {"Accept all", 60}, {"small\nprint", 28},
               {"Your privacy", 144}, {"and more\ntext", 44}, {"Accept all", 60}};
  PaintedText shared;
  ASSERT_TRUE(shared.ready()) << shared.error();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.fontSize));
    shared.Paint({800, 400}, c.text, c.fontSize);
    PaintedText alone;
    ASSERT_TRUE(alone.ready()) << alone.error();
    alone.Paint({800, 400}, c.text, c.fontSize);
    EXPECT_TRUE(shared.Pixels() == alone.Pixels());
  }
}

// On the software renderer the painter keeps each glyph run stretched to the pixels it covers and
// blends only its inked parts: the bytes are those of the renderer's own scaled copies of the
// whole runs, whatever the text's colour, size, place or clip.
TEST(DesktopTextPainter, StretchedAheadItsTextsGiveTheRenderersOwnBytes) {
  // The copies scale linearly, as in the window; the second painter, started while they scaled
  // to the nearest pixel, leaves every scaling to the renderer.
  PaintedText ahead("1"), renderer("0");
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
  const ScaleQuality linear("1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(ahead.Draw(c.text, c.box, c.style, c.clip) == renderer.Draw(c.text, c.box, c.style, c.clip));
  }
}

}  // namespace
}  // namespace bv::testing
