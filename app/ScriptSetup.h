#pragma once

#include "SimScript.h"

#include <string>

namespace bv::app {

// Sets a run up the way a script's first lines ask, before its scene loads: `seed` seeds the
// shared generator, `sandbox` sets the sandbox SDKs' options (over the command line's, so apply
// it after those), `offline` takes the device's network away, `save` puts the record into the
// data directory. A record only goes into a
// directory the command line named; otherwise the run gets a fresh temporary one, removed when
// the setup goes, so replaying someone's recording never overwrites the player's own save; its
// files are never flushed to the disk (storage::SetThrowawayFolder), since they go with it.
class ScriptSetup {
 public:
  ScriptSetup() = default;
  ScriptSetup(const ScriptSetup&) = delete;
  ScriptSetup& operator=(const ScriptSetup&) = delete;
  ~ScriptSetup();

  // False with a reason when the temporary directory cannot be made.
  bool Apply(const ScriptStart& start, bool dataDirGiven, std::string* error);

 private:
  std::string tempDir_;
};

}  // namespace bv::app
