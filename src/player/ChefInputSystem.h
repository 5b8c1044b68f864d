#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class Animator;
class Body2D;
class SpriteRenderer;

// The chef's renderer, animator and body in one place for the scene; it does nothing itself.
class ChefInputSystem : public Behaviour {
 public:
  Ref<SpriteRenderer> spriteRenderer;
  Ref<Animator> playerAnim;
  Ref<Body2D> rb;
};

}  // namespace bv
