#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace bv {

// Full-screen advertisements shown between runs.
class Interstitial : public Behaviour {
 public:
  static Interstitial* Instance() { return instance.get(); }
  static Ref<Interstitial> instance;
  // The ad units, from the ads document; empty until it has arrived.
  static std::vector<std::string> interAdUnits;

  // Whether an interstitial can be shown now. A plain no while there are no ad units.
  bool IsInterReady() const;
  // Shows one; does nothing while there are no ad units.
  void ShowInter();

 protected:
  void OnCreate() override { instance = this; }
};

}  // namespace bv
