#pragma once

#include "persist/NrbfCodec.h"

#include <cstdint>
#include <span>
#include <string>

namespace bv {

// What must hold for any bytes handed to the save decoder: it fails with a reason, or what it
// decodes encodes to bytes that decode to the same record. Returns the broken rule, or "".
inline std::string CheckSaveDecode(std::span<const std::uint8_t> bytes) {
  std::string error;
  std::optional<SaveData> record = NrbfCodec::Decode(bytes, &error);
  if (!record) return error.empty() ? "a decode failed without a reason" : "";
  std::vector<std::uint8_t> again = NrbfCodec::Encode(*record);
  std::optional<SaveData> back = NrbfCodec::Decode(again, &error);
  if (!back) return "a decoded record does not decode after encoding: " + error;
  if (!(*back == *record)) return "a decoded record changes through encoding";
  return "";
}

}  // namespace bv
