#pragma once

#include <string>

namespace bv::storage {

// Claims a data folder for this process until it exits (an advisory lock on
// <dir>/brimvale.lock). False when another process holds it: two games on one folder would
// overwrite each other's progress and log. Tools that only save through the save file's own
// lock (`brimvale save`, `brimvale sim`) need no claim.
bool ClaimDataDir(const std::string& dir, std::string* error);

}  // namespace bv::storage
