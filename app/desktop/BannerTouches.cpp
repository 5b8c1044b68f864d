/*
 * Sorts SDL mouse and finger events between the sandbox banner and the game. Ownership is settled
 * once, at the press, and kept in mouse_ or fingers_; later moves and releases only look it up,
 * wherever the pointer is by then.
 */
#include "BannerTouches.h"

#include "SandboxOverlay.h"

namespace bv::desktop {
namespace {

bool StartsOnBanner(float windowX, float windowY, const DesktopInput::Geometry& g) {
  return !SandboxOverlay::Covers() && SandboxOverlay::OnBanner(DesktopInput::ToReference(windowX, windowY, g));
}

// The mouse's left button; SDL's copies of touches come as finger events too.
bool LeftMouse(const SDL_MouseButtonEvent& b) { return b.which != SDL_TOUCH_MOUSEID && b.button == SDL_BUTTON_LEFT; }

}  // namespace

bool BannerTouches::Take(const SDL_Event& e, const DesktopInput::Geometry& g) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!LeftMouse(e.button)) return false;
      // Assigned on a miss too, so a new press in the game clears a hold whose release was never
      // seen.
      mouse_ = StartsOnBanner(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g);
      return mouse_;
    case SDL_MOUSEMOTION: return e.motion.which != SDL_TOUCH_MOUSEID && mouse_;
    case SDL_MOUSEBUTTONUP:
      if (!LeftMouse(e.button) || !mouse_) return false;
      mouse_ = false;
      return true;
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide becomes
      // 400, the mouse's units.
      if (!StartsOnBanner(e.tfinger.x * static_cast<float>(g.windowWidth), e.tfinger.y * static_cast<float>(g.windowHeight), g))
        return false;
      fingers_.insert(e.tfinger.fingerId);
      return true;
    case SDL_FINGERMOTION: return fingers_.contains(e.tfinger.fingerId);
    case SDL_FINGERUP: return fingers_.erase(e.tfinger.fingerId) > 0;
    default: return false;
  }
}

}  // namespace bv::desktop
