#pragma once

#include <string>

namespace bv {
class HeadlessDriver;
}

namespace bv::app {

// A finger press and release at the centre of the active UI element named `name`, through the
// normal touch routing, taking two frames. False (and no frames run) when no active element has
// that name.
bool HeadlessPress(HeadlessDriver& driver, const std::string& name);

}  // namespace bv::app
