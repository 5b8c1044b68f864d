#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bv {

// Fetches the remote documents and applies them. The main document (the attribution level
// thresholds and the platforms added per level) goes into the save record. The ads document
// (the interstitial frequency and the ad units) goes into the ad components' class-level fields
// and then starts the consent flow, which starts advertising. Each document has a parse step
// (body text to record; a document that cannot be applied whole is refused there) and an apply
// step.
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

  // Start the main-document and the ads-document routines and return at once.
  void WebGet();
  void ADSWebGet();

  // The routines from their response on: keep the body, log, parse, apply. `succeeded` is
  // whether the request completed without a connection or HTTP error.
  void MainResponseReceived(bool succeeded, const std::string& body, const std::string& errorText);
  void AdsResponseReceived(bool succeeded, const std::string& body, const std::string& errorText);

  // Applies myCEList to saveData and saves it: the thresholds only when the record has none yet
  // (truncated toward zero, all flags false), the platform multiplier every time.
  void ConvertJsonToSaveData();

  // What a document may hold beyond what every JSON document may (src/platform/json): more
  // refuses it whole. Each threshold sends at most one event, with a write to disk, and several
  // may fall due at the same level-up, in the same frame.
  static constexpr std::size_t kMaxRows = 16;
  static constexpr std::size_t kMaxRowValues = 32;  // the thresholds of row 0, the units of a row
  // The platforms a level adds (row 1 of the main document). At 100, level 500 already has the
  // longest course there is (LevelSpawner::kMaxPlatforms).
  static constexpr int kMinMultiplier = 0, kMaxMultiplier = 100;

  // Body text to record; nullopt with the reason when the body is not a document that can be
  // applied whole (main: two rows, numbers of row 0 within the range of a whole number, the first
  // of row 1 within kMinMultiplier to kMaxMultiplier; ads: seven rows, units in rows 1 to 6; both:
  // within the bounds above).
  static std::optional<CEList> ParseCEList(const std::string& body, std::string* error);
  static std::optional<AdData> ParseAdData(const std::string& body, std::string* error);
  // Sets the interstitial frequency and the units, logs them, starts the consent flow.
  void ApplyAdData(const AdData& data);
};

}  // namespace bv
