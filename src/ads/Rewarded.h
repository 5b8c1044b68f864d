#pragma once

#include "platform/engine/Behaviour.h"

namespace bv {

// Rewarded advertisements and the rewards they grant.
class Rewarded : public Behaviour {
 public:
  // True while the run may still be revived by an advertisement; cleared when a revive is granted.
  static bool reviveAdOnce;
};

}  // namespace bv
