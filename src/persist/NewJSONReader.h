#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"

#include <optional>
#include <string>
#include <vector>

namespace bv {

// Fetches the remote documents and applies them. The ads document (the interstitial frequency
// and the ad units) goes into the ad components' class-level fields and then starts the
// consent flow, which starts advertising. Each document has a parse step (body text to record;
// a document that cannot be applied whole is refused there) and an apply step.
class NewJSONReader : public Behaviour {
 public:
  // The records of the documents; JSON keys are the field names, matched exactly.
  struct customEvents {
    int name = 0;
    std::vector<float> Values;
  };
  struct CEList {
    std::vector<customEvents> Events;
  };
  struct AdConfigurations {
    std::string name;
    std::vector<std::string> Values;
    int interFreq = 0;
  };
  struct AdData {
    std::vector<NewJSONReader::AdConfigurations> AdConfigurations;
  };

  bool isJsonConnected = false;
  bool isJsonAdsConnected = true;
  std::string jsonResponse;
  std::string jsonResponseAds;
  SaveData saveData;
  CEList myCEList;
  AdData adData;

  // Starts the ads-document routine and returns at once.
  void ADSWebGet();

  // The ads routine from its response on: logs, parses, applies. `succeeded` is whether the
  // request completed without a connection or HTTP error.
  void AdsResponseReceived(bool succeeded, const std::string& body, const std::string& errorText);
  // Body text to record; nullopt with the reason when the body is not an ads document that can
  // be applied whole (seven rows; units in rows 1 to 6).
  static std::optional<AdData> ParseAdData(const std::string& body, std::string* error);
  // Sets the interstitial frequency and the units, logs them, starts the consent flow.
  void ApplyAdData(const AdData& data);

  // Where the shipped ads document lives (under share/brimvale/).
  static constexpr const char* kShippedAdsDocument = "remote/Brimvale/BrimvaleADS.json";
};

}  // namespace bv
