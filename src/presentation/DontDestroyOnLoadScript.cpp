/*
 * One static reference decides, as each copy is created, whether its object survives scene loads
 * or is destroyed.
 */
#include "presentation/DontDestroyOnLoadScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"

namespace bv {

Ref<DontDestroyOnLoadScript> DontDestroyOnLoadScript::instance;

static StaticReset resetKeptObject([] { DontDestroyOnLoadScript::instance = nullptr; });

void DontDestroyOnLoadScript::OnCreate() {
  if (DontDestroyOnLoadScript* kept = instance.get(); kept && kept != this) {
    object().Destroy();
    // Leaves before the assignment, so `instance` still refers to the kept behaviour.
    return;
  }
  instance = this;
  object().SurviveSceneLoads();
}

}  // namespace bv
