#pragma once

#include "Canvas.h"

#include <string>

namespace bv::desktop {

// The chef's pose, from its animator's last trigger.
enum class ChefPose { Idle, Jump, Fall };

// Paints the chef: five looks (0 the classic whites, 1 to 4 the shop skins), each in three poses,
// facing right, as a sticker with a dark outline so it reads on any background.
class ChefArt {
 public:
  static constexpr int kSkins = 5;

  // Into the square of side `side` whose top-left corner is (x, y), in canvas units.
  static void Paint(Canvas& canvas, int skin, ChefPose pose, float x, float y, float side);
  // "Jump" and "Fall" name their poses; anything else is the idle pose.
  static ChefPose PoseFromState(const std::string& state);
  // The jacket colour of a look, the colour that covers most of the chef.
  static Rgba JacketColour(int skin);
};

}  // namespace bv::desktop
