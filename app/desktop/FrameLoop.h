#pragma once

#include <functional>

namespace bv::desktop {

// The browser's frame loop: `frame` runs once per display refresh (requestAnimationFrame) for
// as long as the page lives. It never returns, and what its caller holds on the stack stays
// valid for the frames to come. Browser build only (FrameLoopWeb.cpp).
[[noreturn]] void RunFramesInBrowser(std::function<bool()> frame);

}  // namespace bv::desktop
