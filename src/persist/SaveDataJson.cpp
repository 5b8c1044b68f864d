/*
 * Converts the save record to a JSON object and back, refusing anything that is not exactly that
 * record. Reading first checks the set of keys against one name table, then pulls the fields
 * through a reader that remembers its first failure. The reads can therefore run in a row with a
 * single check at the end, and a half-filled record is never returned.
 */
#include "persist/SaveDataJson.h"

#include "platform/log/Quoted.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace bv {
namespace {

using Json = nlohmann::ordered_json;

// SaveDataFromJson checks keys against this list in both directions. A field written by
// SaveDataToJson but absent here would make its own dump fail as unknown.
constexpr std::array<std::string_view, 13> kFieldNames{
    "eventData",   "isEventOnce",    "rvWatched",        "firstGameLaunch",           "userSoundMutePrefrence",
    "currentLevel", "totalCheese",   "purchasedSkins",   "currentSkinIndex",          "lastAvailableSelectedSkin",
    "skinPrices",  "keys",           "perLevelPlatformMultiplier"};

// Reads the fields of one object; the first problem found is kept and later reads do nothing.
class FieldReader {
 public:
  FieldReader(const Json& object, std::string* error) : object_(object), error_(error) {}

  bool ok() const { return ok_; }

  void Int(std::string_view name, std::int32_t& out) {
    if (const Json* v = Find(name)) ToInt(name, *v, out);
  }
  void Bool(std::string_view name, bool& out) {
    if (const Json* v = Find(name)) ToBool(name, *v, out);
  }
  // A null clears the target, which matters for skinPrices because its default is not null.
  // Otherwise emplace drops the old contents and Elements fills a new vector, which may stay
  // partly filled after a failure.
  template <class T>
  void NullableArray(std::string_view name, std::optional<std::vector<T>>& out) {
    const Json* v = Find(name);
    if (!v) return;
    if (v->is_null()) {
      out.reset();
      return;
    }
    const char* wanted = std::is_same_v<T, bool> ? "null or an array of booleans" : "null or an array of integers";
    if (IsArray(name, *v, wanted)) Elements(name, *v, out.emplace());
  }

  // Keeps only the first message, since that one names the real cause. Returns false so that
  // callers can fail and return in one statement.
  bool Fail(std::string_view name, const std::string& message) {
    if (ok_ && error_) *error_ = std::string(name) + ": " + message;
    ok_ = false;
    return false;
  }

 private:
  // Returns null both after an earlier failure and for a missing key, so callers simply skip the
  // read and leave their target alone.
  const Json* Find(std::string_view name) {
    if (!ok_) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end()) {
      Fail(name, "missing");
      return nullptr;
    }
    return &*it;
  }

  bool IsArray(std::string_view name, const Json& v, const char* wanted) {
    if (v.is_array()) return true;
    return Fail(name, std::string("must be ") + wanted + ", found " + v.type_name());
  }

  bool ToInt(std::string_view name, const Json& v, std::int32_t& out) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The unsigned test comes first because the library also reports unsigned values as integers.
    // Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass the range check.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(kMax)) return Fail(name, std::to_string(u) + " does not fit in 32 bits");
      out = static_cast<std::int32_t>(u);
      return true;
    }
    if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i < kMin || i > kMax) return Fail(name, std::to_string(i) + " does not fit in 32 bits");
      out = static_cast<std::int32_t>(i);
      return true;
    }
    // The JSON type decides, not the value, so 3.0 is refused as well.
    if (v.is_number_float()) return Fail(name, "must be a whole number, found " + v.dump());
    return Fail(name, std::string("must be an integer, found ") + v.type_name());
  }

  bool ToBool(std::string_view name, const Json& v, bool& out) {
    if (!v.is_boolean()) return Fail(name, std::string("must be true or false, found ") + v.type_name());
    out = v.get<bool>();
    return true;
  }

  template <class T>
  void Elements(std::string_view name, const Json& array, std::vector<T>& out) {
    out.clear();
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size() && ok_; ++i) {
      // A local value is needed because std::vector<bool> packs its elements and cannot give out a
      // bool reference.
      T value{};
      bool good = false;
      if constexpr (std::is_same_v<T, bool>) {
        good = ToBool(name, array[i], value);
      } else {
        good = ToInt(name, array[i], value);
      }
      if (good) {
        out.push_back(value);
      } else if (error_) {  // the element's index is named only once it fails: arrays can be long
        // Fail has just written a message that begins with the name, as the loop runs only while
        // no failure is recorded. Replacing that prefix turns "skinPrices: must be..." into
        // "skinPrices[2]: must be...".
        error_->replace(0, name.size(), std::string(name) + "[" + std::to_string(i) + "]");
      }
    }
  }

  const Json& object_;
  std::string* error_;
  bool ok_ = true;
};

}  // namespace

// The ordered JSON type keeps keys as inserted, so the order of these assignments is the order in
// the output.
Json SaveDataToJson(const SaveData& data) {
  Json j = Json::object();
  j["eventData"] = data.eventData ? Json(*data.eventData) : Json(nullptr);
  j["isEventOnce"] = data.isEventOnce ? Json(*data.isEventOnce) : Json(nullptr);
  j["rvWatched"] = data.rvWatched;
  j["firstGameLaunch"] = data.firstGameLaunch;
  j["userSoundMutePrefrence"] = data.userSoundMutePrefrence;
  j["currentLevel"] = data.currentLevel;
  j["totalCheese"] = data.totalCheese;
  j["purchasedSkins"] = data.purchasedSkins;
  j["currentSkinIndex"] = data.currentSkinIndex;
  j["lastAvailableSelectedSkin"] = data.lastAvailableSelectedSkin;
  j["skinPrices"] = data.skinPrices ? Json(*data.skinPrices) : Json(nullptr);
  j["keys"] = data.keys;
  j["perLevelPlatformMultiplier"] = data.perLevelPlatformMultiplier;
  return j;
}

// Unknown keys are reported before missing ones, and both before any wrong value. `error` may be
// null.
std::optional<SaveData> SaveDataFromJson(const Json& json, std::string* error) {
  if (!json.is_object()) {
    if (error) *error = std::string("the save record must be a JSON object, found ") + json.type_name();
    return std::nullopt;
  }
  FieldReader in(json, error);
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    for (std::string_view name : kFieldNames) known = known || name == key;
    if (!known) {
      in.Fail(log::Quoted(key), "unknown field");
      return std::nullopt;
    }
  }

  // Gathers all absent names into one message, such as "rvWatched, keys: missing", where the
  // reader alone would stop at the first.
  std::string missing;
  for (std::string_view name : kFieldNames) {
    if (json.find(name) != json.end()) continue;
    if (!missing.empty()) missing += ", ";
    missing += name;
  }
  if (!missing.empty()) {
    in.Fail(missing, "missing");
    return std::nullopt;
  }

  SaveData d;
  in.NullableArray("eventData", d.eventData);
  in.NullableArray("isEventOnce", d.isEventOnce);
  in.Int("rvWatched", d.rvWatched);
  in.Bool("firstGameLaunch", d.firstGameLaunch);
  in.Bool("userSoundMutePrefrence", d.userSoundMutePrefrence);
  in.Int("currentLevel", d.currentLevel);
  in.Int("totalCheese", d.totalCheese);
  in.Int("purchasedSkins", d.purchasedSkins);
  in.Int("currentSkinIndex", d.currentSkinIndex);
  in.Int("lastAvailableSelectedSkin", d.lastAvailableSelectedSkin);
  in.NullableArray("skinPrices", d.skinPrices);
  in.Int("keys", d.keys);
  in.Int("perLevelPlatformMultiplier", d.perLevelPlatformMultiplier);
  // One check covers all the reads above, because each does nothing once an earlier one has
  // failed.
  if (!in.ok()) return std::nullopt;

  return d;
}

}  // namespace bv
