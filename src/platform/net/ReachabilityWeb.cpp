// Reachability in the browser: navigator.onLine, which the browser keeps current with its online
// and offline events. Under node, which has no such flag, the device counts as reachable.
#include "platform/net/Reachability.h"

#include <emscripten/emscripten.h>

#include <atomic>

namespace bv::net {
namespace {
// -1: ask the browser; 0 or 1: the override.
std::atomic<int> override_{-1};

// clang-format off
EM_JS(int, BrowserOnline, (), {
  return (typeof navigator === 'object' && typeof navigator.onLine === 'boolean') ? (navigator.onLine ? 1 : 0) : 1;
});
// clang-format on
}  // namespace

bool IsReachable() {
  if (int o = override_.load(); o >= 0) return o == 1;
  return BrowserOnline() == 1;
}

void SetReachableOverride(std::optional<bool> reachable) { override_ = reachable ? (*reachable ? 1 : 0) : -1; }

}  // namespace bv::net
