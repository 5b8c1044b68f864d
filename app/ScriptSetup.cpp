/*
 * Puts a script's starting settings into process-wide state before the run, changing only those
 * the script gives. A save record needs a data directory: the caller's if one was given, else a
 * temporary one that Apply creates. The object owns that folder through tempDir_ and deletes it
 * when destroyed, so it must outlive the run.
 */
#include "ScriptSetup.h"

#include "persist/SaveDataJson.h"
#include "persist/SaveSystem.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"
#include "platform/engine/Random.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bv::app {

ScriptSetup::~ScriptSetup() {
  // Empty unless Apply made a folder, so a directory the caller gave is never deleted.
  if (tempDir_.empty()) return;
  storage::SetThrowawayFolder({});
  std::error_code ec;
  // The error_code overload reports failure without throwing filesystem_error out of the
  // destructor.
  std::filesystem::remove_all(tempDir_, ec);
}

bool ScriptSetup::Apply(const ScriptStart& start, bool dataDirGiven, std::string* error) {
  if (start.seed) Random::Seed(*start.seed);
  if (start.consent) SandboxCmp::Shared().SetMode(*start.consent);
  SandboxAdNetwork::Options& ads = SandboxAdNetwork::Shared().options();
  if (start.adFill) ads.fillRate = *start.adFill;
  if (start.adLatency) ads.latency = *start.adLatency;
  if (start.adLength) ads.adLength = ads.rewardedLength = *start.adLength;
  if (start.offline) net::SetReachableOverride(false);
  if (!start.save) return true;
  if (!dataDirGiven) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "brimvale-replay-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` then holds the real path.
    if (ec || !::mkdtemp(pattern.data())) {
      if (error) *error = std::string("cannot make a data directory for the run: ") + std::strerror(errno);
      return false;
    }
    tempDir_ = pattern;
    storage::SetPersistentDataPath(tempDir_);
    // Removed when the run ends, so nothing in it needs to survive a crash.
    storage::SetThrowawayFolder(tempDir_);
  }
  // The parser checked the record.
  SaveSystem::Save(*SaveDataFromJson(*start.save, nullptr));
  return true;
}

}  // namespace bv::app
