/*
 * Returns the first regular file among the ShareDirs() candidates, noting each miss for the error
 * text.
 */
#include "platform/storage/ShippedFiles.h"

#include "platform/storage/ShareDirs.h"

#include <filesystem>

namespace bv::storage {

std::optional<std::string> FindShippedFile(const std::string& relative, std::string* error) {
  std::string looked;
  for (const auto& dir : ShareDirs()) {
    std::error_code ec;
    auto path = dir / relative;
    // With `ec` this does not throw: a folder that cannot be examined counts as a miss.
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
    looked += "\n  " + path.string();
  }
  if (error) *error = "cannot find the game's file " + relative + "; looked at:" + (looked.empty() ? " (nowhere)" : looked);
  return std::nullopt;
}

}  // namespace bv::storage
