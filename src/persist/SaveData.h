#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bv {

// The one record that survives between runs and launches. The field order is the save file's
// member order, and the names are the file's member names, so neither may change.
struct SaveData {
  // Level thresholds of the attribution events; null until the remote main document arrives.
  std::optional<std::vector<std::int32_t>> eventData;
  // One "already sent" flag per entry of eventData; created all false together with it. A file
  // from elsewhere may hold it null or of another length: a threshold without a flag counts as
  // not yet sent, and a flag without a threshold is ignored.
  std::optional<std::vector<bool>> isEventOnce;
  std::int32_t rvWatched = 0;  // rewarded ads that granted a reward
  bool firstGameLaunch = true;
  bool userSoundMutePrefrence = false;  // true: every sound muted
  std::int32_t currentLevel = 1;
  std::int32_t totalCheese = 0;
  std::int32_t purchasedSkins = 1;  // one more than the shop skins bought, in shop order
  std::int32_t currentSkinIndex = 0;
  std::int32_t lastAvailableSelectedSkin = 0;  // kept with the record; nothing uses it
  // Kept with the record; the shop has its own table. Null when a file holds it null.
  std::optional<std::vector<std::int32_t>> skinPrices{std::vector<std::int32_t>{0, 1000, 2000, 3000, 4000}};
  std::int32_t keys = 0;
  std::int32_t perLevelPlatformMultiplier = 3;

  friend bool operator==(const SaveData&, const SaveData&) = default;
};

}  // namespace bv
