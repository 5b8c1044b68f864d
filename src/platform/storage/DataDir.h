#pragma once

#include <string>

// The app's persistent data directory: $XDG_DATA_HOME/brimvale, else ~/.local/share/brimvale.
// BRIMVALE_DATA_DIR overrides both, and the command line's --data-dir overrides everything.
namespace bv::storage {

// The directory, created on first use if missing. Never empty.
const std::string& PersistentDataPath();

// Replaces the directory for the rest of the process (command line, tests).
void SetPersistentDataPath(std::string path);

}  // namespace bv::storage
