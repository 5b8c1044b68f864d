#pragma once

struct SDL_Window;

namespace bv::desktop {

// Whether a window manager carries out the window's full screen. On an X server without one SDL
// keeps the window at its size while drawing for the whole screen, so the game lays the window
// over the screen itself.
bool WindowManaged(SDL_Window* window);

}  // namespace bv::desktop
