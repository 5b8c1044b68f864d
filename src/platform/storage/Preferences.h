#pragma once

#include <optional>
#include <string>

namespace bv::storage {

// The app's key-value preferences: strings under keys, kept in prefs.json in the persistent data
// directory. Set changes the value in memory; Save writes the whole store to disk at once,
// atomically and durably (like the save file). A file that cannot be read is moved aside
// (prefs.json.unreadable-<n>), the reason is logged and the store starts empty; it is never
// overwritten. Main thread only.
class Preferences {
 public:
  Preferences() = delete;

  static std::optional<std::string> GetString(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  // Writes the store; false (and an error logged) when the file could not be replaced.
  static bool Save();
};

}  // namespace bv::storage
