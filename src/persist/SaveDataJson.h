#pragma once

#include "persist/SaveData.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The save record as JSON, for the command line and the headless trace: an object with the 13
// field names as keys in declared order; a null array is null.
namespace bv {

nlohmann::ordered_json SaveDataToJson(const SaveData& data);

// The strict reverse: every field present with its JSON type, integers within 32 bits, no other
// keys, and isEventOnce with one flag per entry of eventData (the game indexes one by the other).
// Returns nullopt with a one-line reason that starts with the field's name in `error`.
std::optional<SaveData> SaveDataFromJson(const nlohmann::ordered_json& json, std::string* error);

}  // namespace bv
