/*
 * Checks that an object carrying DontDestroyOnLoadScript survives scene reloads as a single copy.
 * The recipe puts a tagged object under a parent, the scene is loaded once directly and then twice
 * through the driver, and after each reload the first pointer must still be the sole holder of the
 * tag and the owner of the static instance.
 */
#include "presentation/DontDestroyOnLoadScript.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace bv {
namespace {

TEST(DontDestroyOnLoadScript, TheFirstCopyOutlivesEveryReloadAndTheNewCopiesAreGone) {
  StaticReset::RunAll();
  World world;
  world.SetSceneRecipe([](World& w) {
    SceneObject& audio = w.CreateObject("Audio");
    SceneObject& music = w.CreateObject("Music", &audio);
    music.SetTag("BGM");
    music.AddComponent<DontDestroyOnLoadScript>();
    w.CreateObject("Scenery");
  });
  world.LoadSceneNow();
  SceneObject* kept = world.FindWithTag("BGM");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->parent(), nullptr) << "kept objects live at the root";
  EXPECT_EQ(DontDestroyOnLoadScript::instance.get(), kept->GetComponent<DontDestroyOnLoadScript>());
  // A Ref turns false once its object is destroyed, which tells the first Scenery from a later one
  // of the same name.
  Ref<SceneObject> firstScenery = world.FindByName("Scenery");

  HeadlessDriver driver(world, {});
  for (int reload = 0; reload < 2; ++reload) {
    world.LoadScene();
    driver.Advance(2);
    EXPECT_EQ(world.FindAllWithTag("BGM"), std::vector<SceneObject*>{kept}) << "reload " << reload;
    EXPECT_EQ(DontDestroyOnLoadScript::instance.get(), kept->GetComponent<DontDestroyOnLoadScript>());
  }
  EXPECT_FALSE(firstScenery) << "the rest of the scene was replaced";
  EXPECT_NE(world.FindByName("Scenery"), nullptr);
}

}  // namespace
}  // namespace bv
