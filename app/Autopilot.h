#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

#include <unordered_map>
#include <vector>

namespace bv {
class HeadlessDriver;
class SceneObject;
}

namespace bv::app {

// A finger for demos, end-to-end tests and balance checks. It knows the game only as a player
// does, from what is on screen: the chef, the platforms with their hazards, the decline buttons.
// Each frame it steers the primary pointer toward a safe landing spot on the best platform in
// reach, and presses the decline button of a power-up or revive offer once it shows, so that no
// run stalls; a finished ad it closes with the ad's close button. The game does not know it is there.
class Autopilot {
 public:
  // A collider's extent in world units.
  struct Box {
    float left, right, bottom, top;
  };

  static constexpr int kDeclineButtonCount = 6;

  explicit Autopilot(HeadlessDriver& driver) : driver_(driver) {}

  // Call once before each frame while the autopilot is on.
  void BeforeFrame();
  // Lifts the finger; the next BeforeFrame starts a new touch.
  void Release();

 private:
  bool PressDeclineButton();
  // The object named `name`, looked up once and kept until its scene is unloaded.
  SceneObject* Named(Ref<SceneObject>& cached, const char* name) const;
  void Steer(SceneObject& chef);
  // The hazards a chef falling from `apex` onto `deck` passes.
  std::vector<Box> HazardsOnTheWay(const Box& deck, float apex) const;
  // The landing spot on `deck` nearest `chefX` that keeps clear of `hazards`; NaN if none.
  float LandingX(const Box& deck, const std::vector<Box>& hazards, float chefX) const;
  void SetFinger(float velocity);

  HeadlessDriver& driver_;
  bool touching_ = false;
  bool releasingButton_ = false;
  float lagging_ = 0;   // where the chef's steering believes the finger rests
  float fingerX_ = 0;
  Vec2 lastChef_;
  bool haveLastChef_ = false;
  // Looked up by name once, not every frame: a walk over every object of a long course is not free.
  Ref<SceneObject> playScreen_;
  Ref<SceneObject> declineButtons_[kDeclineButtonCount];
  // Deck positions of the last frame, to see which way a deck slides. Keys are only compared.
  std::unordered_map<const SceneObject*, float> lastDeckX_;
};

}  // namespace bv::app
