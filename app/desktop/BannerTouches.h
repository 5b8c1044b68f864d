#pragma once

#include "DesktopInput.h"

#include <SDL_events.h>

#include <set>

namespace bv::desktop {

// Which presses in the window belong to the sandbox banner rather than the game. A press that
// starts on the banner is the banner's up to its release, as a phone gives a touch to the view it
// began on: the game hears none of it, and the banner opens nothing. A press begun in the game
// stays the game's when it slides over the banner. A full-screen ad or the consent dialog takes
// every touch first (SandboxOverlay::Covers), so no press starts on the banner then.
class BannerTouches {
 public:
  // True when `e` is the banner's, to be kept from the game.
  bool Take(const SDL_Event& e, const DesktopInput::Geometry& g);

 private:
  bool mouse_ = false;
  std::set<SDL_FingerID> fingers_;
};

}  // namespace bv::desktop
