#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bv {

// The game's configuration that is not scene content, from settings.json in the persistent data
// directory (see README.md). Every setting has a built-in default; the file overrides some.
// A value out of form is reported once as a one-line error naming the setting (never its value),
// and what it serves (advertising, or attribution for the attribution key) stays off for the
// process; the game goes on. A file that cannot be read (not a regular file, larger than
// kMaxFileBytes, no permission) is reported the same way and turns both off. The keys and the
// consent publisher code are secrets of the publisher: they are never logged, traced or drawn.
struct Settings {
  std::string adSdkKey;              // 86 of letters, digits, '-' and '_'
  std::string consentPublisherCode;  // "p-" and 13 letters or digits
  int cmpId = 0;                     // the consent SDK's registered id, 2 to 4095
  int cmpVersion = 0;                // 1 to 4095
  std::string attributionApiKey;     // 32 of A-Z and 0-9
  bool advertisingAllowed = true;    // false when an advertising setting was out of form
  bool attributionAllowed = true;    // false when the attribution key was out of form
  std::vector<std::string> errors;   // one line per problem found

  // A settings file is a few short values; anything much larger is not one.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // The built-in defaults (the sandbox's values).
  static Settings Defaults();
  // Reads a settings file over the defaults. A missing file is no error.
  static Settings Load(const std::string& path);
  // The settings of the current data directory, loaded on first use (errors are logged then, so
  // the first use comes once the log reaches the trace and the log file).
  static const Settings& Current();
};

}  // namespace bv
