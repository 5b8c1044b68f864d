#pragma once

#include "SpriteTextures.h"
#include "Viewport.h"

#include "platform/engine/Ref.h"
#include "platform/engine/WorldObserver.h"
#include "platform/math/Vec.h"

#include <vector>

struct SDL_Renderer;

namespace bv {
class Camera;
class SceneObject;
class World;
}  // namespace bv

namespace bv::desktop {

class TextPainter;

// The game's answers to the player, drawn and nothing else: a "+1" rising from each caught cheese,
// dust and a short squash of the chef at each landing, a knock of the chef when a hazard stops the
// run, and a flash of a run counter (cheese, keys, level) whose number changed. It hears of these
// as an observer of the world (the sounds the game plays, the texts it gives its counters) and
// changes nothing there, so a run goes exactly as without it. Effects run on the unscaled clock:
// the knock plays while the revive offer holds the game still. With reduced motion only the
// flashes are made.
class Feedback : public WorldObserver {
 public:
  enum class Kind { Catch, Landing, Knock, Flash };
  struct Effect {
    Kind kind;
    double start;             // the world's unscaled seconds
    Vec2 at;                  // world units: the cheese caught, the chef's feet, the chef
    Ref<const SceneObject> label;  // a flash's counter
  };
  static double Duration(Kind kind);

  explicit Feedback(World& world);
  ~Feedback() override;
  Feedback(const Feedback&) = delete;
  Feedback& operator=(const Feedback&) = delete;

  // The effects under way; each ends its Duration after its start.
  const std::vector<Effect>& effects() const { return effects_; }

  // How the chef's picture is drawn now, centred at `at` (output pixels) in a `w` × `h` box:
  // squashed onto its feet after a landing, shaken and tilted by a knock. `ppu`: pixels per unit.
  void ShapeChef(Vec2& at, float& w, float& h, SpriteTurn& turn, float ppu) const;
  // How much of the knocked chef shows over the screens (0 to 1): all of it at first, as the
  // revive offer opens under it, fading into the offer as the knock ends.
  float KnockShown() const;
  // The dust and the "+1"s, over the world's sprites.
  void DrawWorld(SDL_Renderer* renderer, SpriteTextures& sprites, TextPainter* text, const Viewport& viewport,
                 const Camera& camera) const;
  // The counters' flashes, over the screens.
  void DrawHud(TextPainter* text, const Viewport& viewport) const;

  void OnSoundPlayed(const SceneObject& object, bool muted) override;
  void OnLabelText(const SceneObject& object, const std::string& text) override;
  void OnFrameBegin() override;
  void OnSceneLoaded() override;

 private:
  void Add(Kind kind, Vec2 at, Ref<const SceneObject> label = {});
  // 0 at the effect's start, 1 at its end.
  double Progress(const Effect& e) const;

  World& world_;
  std::vector<Effect> effects_;
};

}  // namespace bv::desktop
