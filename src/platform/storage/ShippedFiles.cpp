#include "platform/storage/ShippedFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace bv::storage {
namespace {

// A shipped document is a few kilobytes; anything far larger is not one of ours.
constexpr std::streamoff kMaxShippedSize = 1 << 20;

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

std::optional<std::string> ReadShippedFile(const std::string& relative, std::string* error) {
  std::optional<std::string> path = FindShippedFile(relative, error);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || text.tellp() > kMaxShippedSize) {
    if (error) *error = "cannot read the game's file " + *path;
    return std::nullopt;
  }
  return text.str();
}

}  // namespace bv::storage
