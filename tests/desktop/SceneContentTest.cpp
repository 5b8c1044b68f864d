// The desktop paints and plays what the game scene names: every sprite a renderer, an image, a
// text's inline icon or a behaviour's sprite field names, and every clip of a sound source,
// including those of template copies that only appear during a run.
#include "ProceduralArt.h"
#include "SoundSynth.h"

#include "support/GameSceneFixture.h"

#include "level/CheeseSpawner.h"
#include "level/FallingCheeseSpawner.h"
#include "level/LevelSpawner.h"
#include "level/ObstacleSpawnerBase.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"
#include "progress/PowerupManager.h"

#include <set>

namespace bv::testing {
namespace {

using desktop::ProceduralArt;
using desktop::SoundSynth;

class DesktopSceneContent : public GameSceneFixture {
 protected:
  // Places a copy of every template the scene's behaviours hold (platforms, cheese, rain,
  // pickups, the safe platform, and the hazards the platforms' spawners hold), far off the course.
  void PlaceEveryTemplate() {
    std::vector<Template> todo;
    auto add = [&](const Template& t) {
      if (t) todo.push_back(t);
    };
    auto addAll = [&](const std::vector<Template>& ts) {
      for (const Template& t : ts) add(t);
    };
    for (const auto& o : world->objects()) {
      if (auto* l = o->GetComponent<LevelSpawner>()) {
        for (const auto* family : {&l->cleans, &l->easyObsticle, &l->hardObstacle, &l->cleanMove,
                                   &l->easyMoveObstacle, &l->hardMoveOnstacle, &l->breakables})
          addAll(*family);
        add(l->WinPlatform);
      }
      if (auto* c = o->GetComponent<CheeseSpawner>()) add(c->cheese);
      if (auto* f = o->GetComponent<FallingCheeseSpawner>()) add(f->fallingCheese);
      if (auto* p = o->GetComponent<PowerupManager>()) addAll(p->powerups);
      if (auto* p = o->GetComponent<PlayerEngine>()) add(p->safePlatform);
    }
    std::set<const TemplateDef*> placed;
    while (!todo.empty()) {
      Template t = todo.back();
      todo.pop_back();
      if (!placed.insert(t.get()).second) continue;
      SceneObject& copy = world->Place(t, {100, 100 + 10.f * static_cast<float>(placed.size()), 0});
      std::vector<ObstacleSpawnerBase*> spawners;
      copy.GetComponentsInChildren(spawners, true);
      for (auto* s : spawners) addAll(s->obstacles);
    }
    ASSERT_GE(placed.size(), 30u);  // seven families of four, and the rest
  }
};

TEST_F(DesktopSceneContent, EverySpriteTheSceneNamesIsPainted) {
  PlaceEveryTemplate();
  std::set<std::string> names;
  for (const auto& o : world->objects()) {
    if (auto* r = o->GetComponent<SpriteRenderer>()) names.insert(r->sprite);
    if (auto* i = o->GetComponent<UiImage>(); i && !i->sprite.empty()) names.insert(i->sprite);
    if (auto* l = o->GetComponent<TextLabel>())
      for (const auto& run : l->runs())
        if (run.icon) names.insert(run.text);
    if (auto* s = o->GetComponent<SoundManager>()) names.insert({s->soundOnsprite, s->soundOffsprite});
    if (auto* p = o->GetComponent<PlayerEngine>()) names.insert(p->skins.begin(), p->skins.end());
  }
  // Texts the game writes at run time carry icons too.
  Press("shopButton");
  for (const auto& o : world->objects())
    if (auto* l = o->GetComponent<TextLabel>())
      for (const auto& run : l->runs())
        if (run.icon) names.insert(run.text);

  for (const char* expected : {"Chef", "PlatformClean", "PlatformMoving", "Gear", "BreakablePiece", "WinPlatform",
                               "Cheese", "FallingCheese", "Knife", "PickupShield", "EquipShield", "CheeseCurrency",
                               "KeyTextSprite", "KitchenBackground", "SoundOff"})
    EXPECT_TRUE(names.count(expected)) << expected << " was expected among the scene's sprites";
  for (const std::string& name : names) EXPECT_TRUE(ProceduralArt::Knows(name)) << "no painter for \"" << name << "\"";
}

TEST_F(DesktopSceneContent, EveryClipTheSceneNamesIsSynthesised) {
  PlaceEveryTemplate();
  std::set<std::string> clips;
  for (const auto& o : world->objects())
    if (auto* s = o->GetComponent<SoundSource>()) clips.insert(s->clip);
  EXPECT_GE(clips.size(), 20u);
  EXPECT_TRUE(clips.count("music"));
  for (const std::string& clip : clips) EXPECT_TRUE(SoundSynth::Knows(clip)) << "no sound for \"" << clip << "\"";
}

}  // namespace
}  // namespace bv::testing
