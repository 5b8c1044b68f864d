#pragma once

namespace bv {

class World;

// Builds the one game scene: menus, overlays and the run's screens, the game manager (inactive
// until released), the sound bank and the music, the shop, and the level world. Every object
// named after a field it fills is listed in docs/scene.md.
void BuildGameScene(World& world);

}  // namespace bv
