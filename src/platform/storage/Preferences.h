#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace bv::storage {

// The app's key-value preferences: strings under keys, kept in prefs.json in the persistent data
// directory. Set changes the value in memory; Save writes the whole store to disk at once,
// atomically and durably, and without waiting on another process's lock (like the save file, and
// like it through a link to the file). A file whose content cannot be used (not a JSON object of
// strings, not a regular file, too large) is moved aside (prefs.json.unreadable-<n>), the reason
// is logged and the store starts empty. A file that cannot be read at the moment (permissions, a
// disk error) is left as it is: the store starts empty and is not saved over it for the rest of
// the process, so the answers it holds come back at the next start. Main thread only.
class Preferences {
 public:
  Preferences() = delete;

  // Preferences are a handful of short strings; a file far larger than this is not ours.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  static std::optional<std::string> GetString(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  // Writes the store (or keeps it to be written once another process lets go of the lock);
  // false, with an error logged, when the file could not be replaced.
  static bool Save();
};

}  // namespace bv::storage
