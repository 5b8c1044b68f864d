#pragma once

#include "Canvas.h"
#include "ChefArt.h"

#include <string>
#include <vector>

namespace bv::desktop {

// What besides its name decides how a sprite looks (only the chef has looks and poses).
struct ArtLook {
  int skin = 0;
  ChefPose pose = ChefPose::Idle;
  bool operator==(const ArtLook&) const = default;
};

// Paints every named sprite of the game in code, in one warm kitchen style: rounded shapes, a
// dark brown outline on things that move, soft gradients. Each painting fills the canvas it is
// given, whatever its size and aspect; the drawer multiplies it by its renderer's colour.
class ProceduralArt {
 public:
  // The names it knows, UI and world.
  static const std::vector<std::string>& Names();
  static bool Knows(const std::string& sprite);
  // Paints `sprite` into `canvas`. An unknown name gets a neutral rounded box (light grey, so a
  // renderer's colour shows through) and the result is false.
  static bool Paint(const std::string& sprite, const ArtLook& look, Canvas& canvas);
  // Whether the sprite's look depends on ArtLook (so the drawer keys its cache on it).
  static bool HasLooks(const std::string& sprite);
  // A full-screen picture that a screen shows behind the world rather than over it.
  static bool IsBackdrop(const std::string& sprite);
  // Whether `sprite` covers every pixel of its picture at any size (a screen's panel): drawn
  // untinted over the whole view, it hides all under it.
  static bool IsOpaque(const std::string& sprite);
  // Width over height of the picture inside the canvas, for icons set inline in text.
  static float IconAspect(const std::string& sprite);
};

}  // namespace bv::desktop
