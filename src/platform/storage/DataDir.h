#pragma once

#include <string>

// The app's persistent data directory: $XDG_DATA_HOME/brimvale, else ~/.local/share/brimvale.
// BRIMVALE_DATA_DIR overrides both, and the command line's --data-dir overrides everything.
namespace bv::storage {

// The directory, created on first use if missing. Never empty.
const std::string& PersistentDataPath();

// The same path without creating anything, for readers that must leave the disk as it is.
const std::string& PersistentDataPathAsIs();

// Replaces the directory for the rest of the process (command line, tests). Nothing is created
// until PersistentDataPath is asked for. Never pass an empty path.
void SetPersistentDataPath(std::string path);

}  // namespace bv::storage
