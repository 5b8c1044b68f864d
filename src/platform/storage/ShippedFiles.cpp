#include "platform/storage/ShippedFiles.h"

#include <filesystem>
#include <vector>

namespace bv::storage {
namespace {

std::vector<std::filesystem::path> ShareDirs() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path dir = exe.parent_path();
  return {dir / "share/brimvale", dir.parent_path() / "share/brimvale"};
}

}  // namespace

std::optional<std::string> FindShippedFile(const std::string& relative, std::string* error) {
  std::string looked;
  for (const auto& dir : ShareDirs()) {
    std::error_code ec;
    auto path = dir / relative;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
    looked += "\n  " + path.string();
  }
  if (error) *error = "cannot find the game's file " + relative + "; looked at:" + (looked.empty() ? " (nowhere)" : looked);
  return std::nullopt;
}

}  // namespace bv::storage
