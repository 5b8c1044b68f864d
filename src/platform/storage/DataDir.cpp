#include "platform/storage/DataDir.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace bv::storage {
namespace {

std::optional<std::string>& overridden() {
  static std::optional<std::string> path;
  return path;
}

std::string DefaultPath() {
  if (const char* dir = std::getenv("BRIMVALE_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brimvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brimvale";
  return "./brimvale-data";
}

void Ensure(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) log::Error("cannot create the data directory " + path + ": " + ec.message());
}

}  // namespace

const std::string& PersistentDataPath() {
  auto& path = overridden();
  if (!path) {
    path = DefaultPath();
    Ensure(*path);
  }
  return *path;
}

void SetPersistentDataPath(std::string path) {
  Ensure(path);
  overridden() = std::move(path);
}

}  // namespace bv::storage
