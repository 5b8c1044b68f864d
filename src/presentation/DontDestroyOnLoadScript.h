#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

// Keeps its object alive across scene loads. The first one ever created wins; the copy that
// each later scene load brings along destroys its own object on creation.
class DontDestroyOnLoadScript : public Behaviour {
 public:
  // The behaviour whose object is being kept; empty until the first is created.
  static Ref<DontDestroyOnLoadScript> instance;

 protected:
  void OnCreate() override;
};

}  // namespace bv
