#include "WindowManager.h"

#include <SDL_syswm.h>

namespace bv::desktop {

// Asks the X server for the standard property a running window manager sets on the root window.
bool WindowManaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* x = info.info.x11.display;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(x, XDefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                        &left, &data) == Success &&
                     items == 1;
  if (data) XFree(data);
  return found;
}

}  // namespace bv::desktop
