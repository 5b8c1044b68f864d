#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"

#include <optional>
#include <string>

namespace bv {

// Reports the player's progress to the attribution SDK: after each completed level, one event
// per level threshold now reached and not reported before. The thresholds and their sent flags
// are in the save record, so each event goes once per installation.
class AttributionEventDetector : public Behaviour {
 public:
  // Called right after a completed level has been saved.
  void Check_If_User_Reached_Event();
  // "KQ_Player_Reached_<threshold>_Level" for entry `eventIndex` of the saved thresholds.
  std::string SendThisMessageToAttributionOnEvent(int eventIndex) const;

  // The attribution SDK's API key from the settings; nullopt while attribution is off.
  static std::optional<std::string> ApiKey();

 private:
  SaveData saveData;
};

}  // namespace bv
