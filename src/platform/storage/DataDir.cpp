/*
 * Settles the data directory's path at the first request and keeps it until another is set.
 * Creating the directory is a separate step that only PersistentDataPath takes.
 */
#include "platform/storage/DataDir.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace bv::storage {
namespace {

struct Chosen {
  std::optional<std::string> path;
  bool created = false;
};

Chosen& chosen() {
  static Chosen c;
  return c;
}

std::string DefaultPath() {
  // A variable that is set but empty counts as unset, so the next choice is tried.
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

const std::string& PersistentDataPathAsIs() {
  auto& c = chosen();
  if (!c.path) c.path = DefaultPath();
  return *c.path;
}

const std::string& PersistentDataPath() {
  const std::string& path = PersistentDataPathAsIs();
  if (!chosen().created) {
    // Marked before the attempt, so a failure is logged once and not retried on later calls.
    chosen().created = true;
    Ensure(path);
  }
  return path;
}

// Resetting the flag lets the new directory be created in its turn.
void SetPersistentDataPath(std::string path) { chosen() = {std::move(path), false}; }

}  // namespace bv::storage
