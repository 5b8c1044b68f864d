#include "FrameLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <utility>

namespace bv::desktop {
namespace {

std::function<bool()> next;
// Where the stack stood when the loop began. Leaving for the browser's loop unwinds through
// calls that reset the stack pointer to above the caller's objects, which the frames would then
// overwrite; each frame therefore runs on the stack below them.
std::uintptr_t kept = 0;

// clang-format off
EM_JS(void, SetStackPointer, (std::uintptr_t sp), { stackRestore(sp); });
// clang-format on

void Frame() {
  const std::uintptr_t entry = emscripten_stack_get_current();
  SetStackPointer(kept);
  next();
  SetStackPointer(entry);
}

}  // namespace

void RunFramesInBrowser(std::function<bool()> frame) {
  next = std::move(frame);
  kept = emscripten_stack_get_current();
  emscripten_set_main_loop(Frame, 0, 1);
  __builtin_unreachable();
}

}  // namespace bv::desktop
