#pragma once

#include <optional>

// Internet reachability: whether the device has any connection at all (a network interface other
// than loopback that is up and running). Whether a particular host answers is not tested.
namespace bv::net {

bool IsReachable();

// Replaces the device's answer for the rest of the process: false for --offline, either value for
// a headless script's `network on|off`; nullopt asks the device again.
void SetReachableOverride(std::optional<bool> reachable);

}  // namespace bv::net
