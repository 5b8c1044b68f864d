#include "persist/NewJSONReader.h"

#include "ads/ADS.h"
#include "ads/CMPManager.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/storage/ShippedFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

namespace bv {
namespace {

using Json = nlohmann::json;

// A key the record has; absent keys leave the field at its default, other keys are ignored.
const Json* Field(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

int Int32(const Json& v, const std::string& what) {
  if (!v.is_number_integer()) throw std::runtime_error(what + " is not a whole number");
  auto n = v.get<std::int64_t>();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    throw std::runtime_error(what + " is out of range");
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw std::runtime_error(what + " is out of range");
  return static_cast<int>(n);
}

NewJSONReader::AdConfigurations Row(const Json& j, const std::string& what) {
  if (!j.is_object()) throw std::runtime_error(what + " is not an object");
  NewJSONReader::AdConfigurations row;
  if (const Json* name = Field(j, "name")) {
    if (!name->is_string()) throw std::runtime_error(what + ": \"name\" is not a string");
    row.name = name->get<std::string>();
  }
  if (const Json* values = Field(j, "Values")) {
    if (!values->is_array()) throw std::runtime_error(what + ": \"Values\" is not an array");
    for (const Json& v : *values) {
      if (!v.is_string()) throw std::runtime_error(what + ": \"Values\" holds something that is not a string");
      row.Values.push_back(v.get<std::string>());
    }
  }
  if (const Json* freq = Field(j, "interFreq")) row.interFreq = Int32(*freq, what + ": \"interFreq\"");
  return row;
}

}  // namespace

void NewJSONReader::ADSWebGet() {
  // The shipped document answers on the next frame, as a web response would at the earliest.
  auto sent = std::make_shared<bool>(false);
  StartRoutine([this, sent] {
    if (!*sent) {
      *sent = true;
      return true;
    }
    std::string error;
    std::optional<std::string> body = storage::ReadShippedFile(kShippedAdsDocument, &error);
    AdsResponseReceived(body.has_value(), body.value_or(""), error);
    return false;
  });
}

void NewJSONReader::AdsResponseReceived(bool succeeded, const std::string& body, const std::string& errorText) {
  jsonResponseAds = body;
  if (succeeded) {
    log::Info("Success: " + body);
    isJsonAdsConnected = true;
  } else {
    log::Info("Failed: " + errorText);
  }
  std::optional<AdData> parsed;
  std::string reason;
  try {
    log::Info("Success: " + body);
    parsed = ParseAdData(body, &reason);
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (!parsed) {
    log::Error(object().name() + "Could not parse response " + body);
    log::Error("NewJSONReader : the ads document was not applied: " + reason);
    return;
  }
  ApplyAdData(*parsed);
}

std::optional<NewJSONReader::AdData> NewJSONReader::ParseAdData(const std::string& body, std::string* error) {
  try {
    Json doc = Json::parse(body);
    if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
    AdData data;
    if (const Json* rows = Field(doc, "AdConfigurations")) {
      if (!rows->is_array()) throw std::runtime_error("\"AdConfigurations\" is not an array");
      for (size_t i = 0; i < rows->size(); ++i) data.AdConfigurations.push_back(Row((*rows)[i], "row " + std::to_string(i)));
    }
    // Rows carry their meaning by position: 0 the frequency, 1 banners, 2 interstitials, 3 to 6
    // the rewarded units. Without all of them nothing is applied, so nothing is half set.
    if (data.AdConfigurations.size() < 7)
      throw std::runtime_error("it has " + std::to_string(data.AdConfigurations.size()) + " rows, not the 7 it needs");
    for (size_t i = 1; i <= 6; ++i)
      if (data.AdConfigurations[i].Values.empty())
        throw std::runtime_error("row " + std::to_string(i) + " has no ad unit in \"Values\"");
    return data;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

void NewJSONReader::ApplyAdData(const AdData& data) {
  adData = data;
  const auto& rows = adData.AdConfigurations;
  GameManager::gamesTillInterCounter = rows[0].interFreq;
  ADS::bannerAdUnits = std::vector<std::string>(rows[1].Values);
  Interstitial::interAdUnits = std::vector<std::string>(rows[2].Values);
  Rewarded::rewardedAdUnitId_Triple = rows[3].Values[0];
  Rewarded::rewardedAdUnitId_Revive = rows[4].Values[0];
  Rewarded::rewardedAdUnitId_Cheese = rows[5].Values[0];
  Rewarded::rewardedAdUnitId_Powerup = rows[6].Values[0];

  log::Info(std::string("ADSWebGet data recieved : ") + "Till Count - " +
            std::to_string(GameManager::gamesTillInterCounter) + "." + "bannerAdUnits - " + ADS::bannerAdUnits[0] +
            ".Inter unit  - " + Interstitial::interAdUnits[0] + ".triple unit - " + Rewarded::rewardedAdUnitId_Triple +
            ".revive unit - " + Rewarded::rewardedAdUnitId_Revive + "cheese unit - " +
            Rewarded::rewardedAdUnitId_Cheese + "powerup unit - " + Rewarded::rewardedAdUnitId_Powerup);

  if (CMPManager* cmp = CMPManager::Instance()) cmp->InitializeCMP();
  else log::Error("NewJSONReader : there is no CMPManager in the scene; advertising does not start");
}

}  // namespace bv
