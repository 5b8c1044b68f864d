#pragma once

#include "persist/SaveData.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The save record as JSON, for the command line and the headless trace: an object with the 13
// field names as keys in declared order; a null array is null.
namespace bv {

nlohmann::ordered_json SaveDataToJson(const SaveData& data);

// The strict reverse: every field present with its JSON type (each array may be null), integers
// within 32 bits, no other keys. It takes every record the save file can hold, so a dump written
// back gives the same file; eventData and isEventOnce may differ in length, as in a file.
// Returns nullopt with a one-line reason that starts with the field's name in `error`.
std::optional<SaveData> SaveDataFromJson(const nlohmann::ordered_json& json, std::string* error);

}  // namespace bv
