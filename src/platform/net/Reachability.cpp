/*
 * Answers from an atomic override while one is set, otherwise by listing the system's network
 * interfaces afresh on each call.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>

namespace bv::net {
namespace {
// -1: ask the device; 0 or 1: the override.
std::atomic<int> override_{-1};
}  // namespace

bool IsReachable() {
  if (int o = override_.load(); o >= 0) return o == 1;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    // Loopback is normally up even with no network, so counting it would hide being offline.
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

void SetReachableOverride(std::optional<bool> reachable) { override_ = reachable ? (*reachable ? 1 : 0) : -1; }

}  // namespace bv::net
