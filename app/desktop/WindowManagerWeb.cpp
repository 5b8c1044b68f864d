#include "WindowManager.h"

namespace bv::desktop {

// In a page the browser carries out full screen itself.
bool WindowManaged(SDL_Window*) { return true; }

}  // namespace bv::desktop
