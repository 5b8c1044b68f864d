#include "Gamepads.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace bv::desktop {
namespace {

// The stick counts as pushed past half way and as let go back inside a third: a stick resting
// near the edge of the first does not flicker the key.
constexpr int kStickPushed = 16384, kStickReleased = 10923;

constexpr SDL_Keycode kWayKeys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};

SDL_Event KeyEvent(SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return e;
}

}  // namespace

Gamepads::~Gamepads() {
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open() {
  if (open_) return;
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // About this machine, not the game: kept out of traces, as the missing sound device is.
  if (!open_) log::MachineInfo(std::string("no gamepads: ") + SDL_GetError());
}

bool Gamepads::Held(Way way) const {
  return std::any_of(pads_.begin(), pads_.end(), [way](const Pad& p) { return p.dpad[way] || p.stick[way]; });
}

template <typename Change>
void Gamepads::Update(SDL_JoystickID id, std::vector<SDL_Event>& keys, Change change) {
  auto pad = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (pad == pads_.end()) return;
  bool before[kWays];
  for (int w = 0; w < kWays; ++w) before[w] = Held(static_cast<Way>(w));
  change(pad);
  for (int w = 0; w < kWays; ++w)
    if (const bool now = Held(static_cast<Way>(w)); now != before[w]) keys.push_back(KeyEvent(kWayKeys[w], now));
}

bool Gamepads::Translate(const SDL_Event& e, std::vector<SDL_Event>& keys) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) {
        log::Info(std::string("a gamepad was plugged in but cannot be opened: ") + SDL_GetError());
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // Opening a pad that is open already hands back the same one: it is kept once.
      if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) {
        SDL_GameControllerClose(controller);
        return true;
      }
      pads_.push_back({.controller = controller, .id = id});
      const char* name = SDL_GameControllerName(controller);
      log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      Update(e.cdevice.which, keys, [this](auto pad) {
        SDL_GameControllerClose(pad->controller);
        pads_.erase(pad);
        log::Info("gamepad disconnected");
      });
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: keys.push_back(KeyEvent(SDLK_RETURN, down)); break;
        case SDL_CONTROLLER_BUTTON_B: keys.push_back(KeyEvent(SDLK_ESCAPE, down)); break;
        case SDL_CONTROLLER_BUTTON_START: keys.push_back(KeyEvent(SDLK_PAUSE, down)); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Update(e.cbutton.which, keys, [&](auto pad) { pad->dpad[kLeft] = down; }); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Update(e.cbutton.which, keys, [&](auto pad) { pad->dpad[kRight] = down; }); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Update(e.cbutton.which, keys, [&](auto pad) { pad->dpad[kUp] = down; }); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Update(e.cbutton.which, keys, [&](auto pad) { pad->dpad[kDown] = down; }); break;
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      // The stick steers only: a push a little off straight must not also move the focus.
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
      Update(e.caxis.which, keys, [&](auto pad) {
        const int v = e.caxis.value;
        pad->stick[kLeft] = v < -(pad->stick[kLeft] ? kStickReleased : kStickPushed);
        pad->stick[kRight] = v > (pad->stick[kRight] ? kStickReleased : kStickPushed);
      });
      return true;
    default: return false;
  }
}

}  // namespace bv::desktop
