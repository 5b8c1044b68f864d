#pragma once

#include "persist/SaveData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The save file's byte format: an MS-NRBF (.NET Remoting Binary Format) stream of one SaveData
// object, as the .NET binary formatter writes it, so files move between builds of the game.
//
// The decoder reads only that one shape. It never resolves a type by name, checks every length
// against the bytes that are left (so nothing is allocated beyond what the file holds), and
// rejects unknown record kinds, any other class layout, duplicate or dangling object ids,
// malformed length prefixes and trailing bytes. It accepts any library name, since other builds
// of the game name their code library differently, and array records in any order.
class NrbfCodec {
 public:
  // The library name this build writes into the stream.
  static constexpr std::string_view kLibraryName =
      "Brimvale, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  static std::vector<std::uint8_t> Encode(const SaveData& data);

  // Returns the record, or nullopt with the reason (byte offset, record and field) in `error`.
  static std::optional<SaveData> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace bv
