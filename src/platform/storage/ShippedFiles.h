#pragma once

#include <optional>
#include <string>

namespace bv::storage {

// Files the game ships with, under share/brimvale/: found beside the executable's install prefix
// (<prefix>/bin/../share/brimvale) or beside the build (<build>/share/brimvale, also from the
// build's tests/ folder). Returns the full path of `relative`, or nullopt with the places looked
// at in `error`. The remote documents among them are read as file:// URLs (net::Get).
std::optional<std::string> FindShippedFile(const std::string& relative, std::string* error);

}  // namespace bv::storage
