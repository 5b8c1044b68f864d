/*
 * Turns two downloaded JSON documents into game settings. Each response handler passes its body
 * through a parser, and an accepted record goes to an apply step: the main one into the save file,
 * the ads one into static ad fields, followed by the consent flow. The parsers check row counts,
 * sizes and ranges, so the apply steps index rows without tests of their own and need a record
 * that a parser accepted. A refusal leaves the parser as text and is thrown again inside the
 * callback.
 */
#include "persist/NewJSONReader.h"

#include "ads/ADS.h"
#include "ads/CMPManager.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "game/GameManager.h"
#include "persist/RemoteDocument.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/json/JsonRecord.h"
#include "platform/log/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace bv {

// These overloads stay in the namespace of the record types, where argument-dependent lookup can
// find them from a template.
void ReadFields(const nlohmann::json& o, NewJSONReader::customEvents& r) {
  json::Field(o, "name", r.name);
  json::Field(o, "Values", r.Values);
}
void ReadFields(const nlohmann::json& o, NewJSONReader::CEList& r) { json::Field(o, "Events", r.Events); }
void ReadFields(const nlohmann::json& o, NewJSONReader::AdConfigurations& r) {
  json::Field(o, "name", r.name);
  json::Field(o, "Values", r.Values);
  json::Field(o, "interFreq", r.interFreq);
}
void ReadFields(const nlohmann::json& o, NewJSONReader::AdData& r) { json::Field(o, "AdConfigurations", r.AdConfigurations); }

namespace {

// A remote number as a whole number, truncated toward zero; one that does not fit refuses the
// document, since truncating it would be undefined.
bool FitsInt32(float v) { return std::trunc(v) >= -2147483648.0 && std::trunc(v) <= 2147483647.0; }
// The cast is defined only for values in range, so callers test first: 3.9 gives 3 and -3.9 gives
// -3.
std::int32_t Truncate(float v) { return static_cast<std::int32_t>(v); }

// Both documents are rows of values; a document of more rows, or a row of more values, than any
// use of it needs is refused rather than read at a cost that it sets.
template <class Row>
void CheckSize(const std::vector<Row>& rows) {
  // The limits themselves pass: 16 rows are accepted and 17 are refused, and likewise 32 and 33
  // values in a row.
  if (rows.size() > NewJSONReader::kMaxRows)
    throw json::ReadError("it has " + std::to_string(rows.size()) + " rows, more than the " +
                          std::to_string(NewJSONReader::kMaxRows) + " a document may have");
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Values.size() > NewJSONReader::kMaxRowValues)
      throw json::ReadError("row " + std::to_string(i) + " has " + std::to_string(rows[i].Values.size()) +
                            " entries in \"Values\", more than the " + std::to_string(NewJSONReader::kMaxRowValues) +
                            " a row may have");
}

// Reads the record and lets `check` refuse it by throwing, so malformed text and unusable content
// leave through the same catch. `error` may be null; exceptions of other types pass through to the
// caller.
template <class Record>
std::optional<Record> Parse(const std::string& body, std::string* error, void (*check)(const Record&)) {
  try {
    Record r = json::Read<Record>(body);
    check(r);
    return r;
  } catch (const json::ReadError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace

void NewJSONReader::WebGet() {
  FetchRemoteDocument(*this, RemoteHost() + "/Brimvale/Brimvale.json",
                      [this](bool ok, const std::string& body, const std::string& error) {
                        MainResponseReceived(ok, body, error);
                      });
}

void NewJSONReader::ADSWebGet() {
  FetchRemoteDocument(*this, RemoteHost() + "/Brimvale/BrimvaleADS.json",
                      [this](bool ok, const std::string& body, const std::string& error) {
                        AdsResponseReceived(ok, body, error);
                      });
}

void NewJSONReader::MainResponseReceived(bool succeeded, const std::string& body, const std::string& errorText) {
  // Stored before the outcome is looked at, so a failed request replaces the earlier text too.
  jsonResponse = body;
  if (succeeded) isJsonConnected = true;
  ApplyRemoteResponse(*this, succeeded, body, errorText, [this](const std::string& text) {
    std::string reason;
    std::optional<CEList> parsed = ParseCEList(text, &reason);
    // Thrown before myCEList or the save record is touched, so a refused document changes neither.
    if (!parsed) throw json::ReadError(reason);
    myCEList = std::move(*parsed);
    // Loaded afresh because the whole record is written back: an older copy would undo progress
    // saved while the request was under way.
    saveData = SaveSystem::Load();
    ConvertJsonToSaveData();
  });
}

void NewJSONReader::AdsResponseReceived(bool succeeded, const std::string& body, const std::string& errorText) {
  jsonResponseAds = body;
  if (succeeded) isJsonAdsConnected = true;
  ApplyRemoteResponse(*this, succeeded, body, errorText, [this](const std::string& text) {
    std::string reason;
    std::optional<AdData> parsed = ParseAdData(text, &reason);
    // Leaves the callback before ApplyAdData, so the static ad fields keep their former values.
    if (!parsed) throw json::ReadError(reason);
    ApplyAdData(*parsed);
  });
}

void NewJSONReader::ConvertJsonToSaveData() {
  const auto& rows = myCEList.Events;
  // Thresholds and flags are set together, which gives one flag per threshold: values 2.7 and 5
  // become thresholds 2 and 5 with two false flags. An empty row 0 stores an empty list, which
  // still counts as present here.
  if (!saveData.eventData) {
    std::vector<std::int32_t> thresholds;
    for (float v : rows[0].Values) thresholds.push_back(Truncate(v));
    saveData.isEventOnce = std::vector<bool>(thresholds.size(), false);
    saveData.eventData = std::move(thresholds);
  }
  saveData.perLevelPlatformMultiplier = Truncate(rows[1].Values[0]);
  SaveSystem::Save(saveData);
}

std::optional<NewJSONReader::CEList> NewJSONReader::ParseCEList(const std::string& body, std::string* error) {
  return Parse<CEList>(body, error, [](const CEList& d) {
    CheckSize(d.Events);
    // Row 0 gives the thresholds and row 1 the multiplier; without them nothing is applied.
    if (d.Events.size() < 2)
      throw json::ReadError("it has " + std::to_string(d.Events.size()) + " rows in \"Events\", not the 2 it needs");
    if (d.Events[1].Values.empty()) throw json::ReadError("row 1 has no number in \"Values\"");
    for (float v : d.Events[0].Values)
      if (!FitsInt32(v)) throw json::ReadError("a threshold of row 0 is outside the range of a whole number");
    // Every course of every later launch is built from it, as the save record keeps it.
    const float multiplier = std::trunc(d.Events[1].Values[0]);
    // The negated form also refuses NaN, for which both comparisons are false. Truncation has come
    // first, so 100.9 counts as 100 and passes, -0.5 counts as 0 and passes, and 101 is refused.
    if (!(multiplier >= kMinMultiplier && multiplier <= kMaxMultiplier))
      throw json::ReadError("the multiplier of row 1 is outside " + std::to_string(kMinMultiplier) + " to " +
                            std::to_string(kMaxMultiplier));
  });
}

std::optional<NewJSONReader::AdData> NewJSONReader::ParseAdData(const std::string& body, std::string* error) {
  return Parse<AdData>(body, error, [](const AdData& d) {
    CheckSize(d.AdConfigurations);
    // Rows carry their meaning by position: 0 the frequency, 1 banners, 2 interstitials, 3 to 6
    // the rewarded units. Without all of them nothing is applied, so nothing is half set.
    if (d.AdConfigurations.size() < 7)
      throw json::ReadError("it has " + std::to_string(d.AdConfigurations.size()) + " rows, not the 7 it needs");
    // ApplyAdData takes the first unit of each of these rows. Row 0 supplies just interFreq, so
    // its Values may be empty.
    for (size_t i = 1; i <= 6; ++i)
      if (d.AdConfigurations[i].Values.empty())
        throw json::ReadError("row " + std::to_string(i) + " has no ad unit in \"Values\"");
  });
}

void NewJSONReader::ApplyAdData(const AdData& data) {
  adData = data;
  const auto& rows = adData.AdConfigurations;
  GameManager::gamesTillInterCounter = rows[0].interFreq;
  // Banners and interstitials keep their whole unit list, while each rewarded row gives its first
  // unit.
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

  // Comes last because the consent flow leads on to advertising, which needs the units in place.
  if (CMPManager* cmp = CMPManager::Instance()) cmp->InitializeCMP();
  else log::Error("NewJSONReader : there is no CMPManager in the scene; advertising does not start");
}

}  // namespace bv
