#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class Body2D;
class SceneObject;

// Breaks a breakable platform when the falling chef touches it: its pieces, which hang with their
// vertical position frozen, are released, each with a random downward kick and spin, and the
// breakable sound plays. Every such contact does it again.
class BreakablePlaytformEngine : public Behaviour {
 public:
  BreakablePlaytformEngine() = default;

  Ref<Body2D> breakableParentRb;  // the root piece; its object and descendants hold the pieces
  Ref<SceneObject> player;        // the chef, found by tag on the first frame
  float maxForce = 10;            // largest downward impulse per piece
  float maxTorque = 5;            // largest angular impulse per piece, either way

 protected:
  void OnFirstFrame() override;
  void OnTriggerEntered(SceneObject& other) override;

 private:
  void Break();
};

}  // namespace bv
