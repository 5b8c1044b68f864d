/*
 * Turns saved level progress into attribution events. Each check loads the save record, compares
 * the current level with the thresholds, sends what is newly reached and saves the sent flags once
 * at the end.
 */
#include "attribution/AttributionEventDetector.h"

#include "persist/SaveSystem.h"
#include "platform/config/Settings.h"
#include "platform/log/Log.h"
#include "platform/sdk/AttributionSdk.h"

namespace bv {

void AttributionEventDetector::Check_If_User_Reached_Event() {
  saveData = SaveSystem::Load();
  if (!saveData.eventData) {
    log::Info("AttributionEventDetector : Can't send event, event data is not present in save file");
    return;
  }
  const std::vector<std::int32_t>& thresholds = *saveData.eventData;
  // One flag per threshold; a record that lost some (edited by hand) counts them as not sent.
  std::vector<bool>& sent = saveData.isEventOnce.emplace(saveData.isEventOnce.value_or(std::vector<bool>{}));
  if (sent.size() < thresholds.size()) sent.resize(thresholds.size(), false);
  const std::optional<std::string> key = ApiKey();
  for (std::size_t k = 0; k < thresholds.size(); ++k) {
    // Without a key the flag stays false, so the event goes out at a later check once attribution
    // is on. At level 12 with thresholds 5, 10 and 20, none sent, the first two go out.
    if (saveData.currentLevel < thresholds[k] || sent[k] || !key) continue;
    sdk::AttributionSdk::GetInstance(*key).SendEvent(SendThisMessageToAttributionOnEvent(static_cast<int>(k)),
                                                     std::to_string(saveData.rvWatched));
    sent[k] = true;
    log::Info("AttributionEventDetector : Sent event " + std::to_string(thresholds[k]));
  }
  SaveSystem::Save(saveData);
}

// Needs a loaded record with eventData; at() throws for an index outside the thresholds.
std::string AttributionEventDetector::SendThisMessageToAttributionOnEvent(int eventIndex) const {
  return "KQ_Player_Reached_" + std::to_string(saveData.eventData->at(static_cast<std::size_t>(eventIndex))) + "_Level";
}

std::optional<std::string> AttributionEventDetector::ApiKey() {
  const Settings& settings = Settings::Current();
  if (!settings.attributionAllowed) return std::nullopt;
  return settings.attributionApiKey;
}

}  // namespace bv
