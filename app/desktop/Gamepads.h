#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

namespace bv::desktop {

// Gamepads through SDL's game controller API, plugged in and out while the game runs. A pad's
// buttons become the keyboard's keys, so a pad does exactly what they do: the left stick and the
// d-pad's left and right are Left and Right (steering), the d-pad's up and down are Up and Down
// (moving the focus), A is Enter, B is Escape and Start is Pause. A way held on several pads
// (or on a pad's stick and its d-pad at once) is one held key, let go when the last lets go.
class Gamepads {
 public:
  Gamepads() = default;
  // Closes the pads, and SDL's game controller subsystem when Open started it.
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller subsystem. Its scan of the devices takes a few milliseconds, so
  // the window calls this once its first frame is on screen; the pads plugged in already then
  // arrive as plugged-in events, as later ones do. Logs the reason when there are no gamepads.
  void Open();
  // Handles one of SDL's events. A pad plugged in is opened, one pulled out closed (with the
  // keys it held let go). Appends the key events that stand for the event to `keys`; true when
  // the event was a pad's.
  bool Translate(const SDL_Event& event, std::vector<SDL_Event>& keys);
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  enum Way { kLeft, kRight, kUp, kDown, kWays };
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool dpad[kWays] = {};
    bool stick[kWays] = {};
  };
  // Calls `change` on the pad with the id, then appends a key event for each way whose held
  // state (over all pads) changed.
  template <typename Change>
  void Update(SDL_JoystickID id, std::vector<SDL_Event>& keys, Change change);
  bool Held(Way way) const;

  std::vector<Pad> pads_;
  bool open_ = false;
};

}  // namespace bv::desktop
