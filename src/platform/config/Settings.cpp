/*
 * Builds the settings from built-in defaults overlaid with the valid keys of settings.json. Load
 * never stops at a bad value: it keeps the default, adds an error line and clears the flag for
 * advertising, attribution or both. Current caches the result by path and logs the errors once per
 * load.
 */
#include "platform/config/Settings.h"

#include "platform/engine/StaticReset.h"
#include "platform/json/JsonRecord.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>

namespace bv {
namespace {

struct Cached {
  std::string path;
  Settings settings;
};

std::unique_ptr<Cached>& cached() {
  static std::unique_ptr<Cached> c;
  return c;
}

StaticReset resetStatics([] { cached().reset(); });

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool KeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

bool IsAdSdkKey(const std::string& v) {
  if (v.size() != 86) return false;
  for (char c : v)
    if (!KeyChar(c)) return false;
  return true;
}

bool IsAttributionKey(const std::string& v) {
  if (v.size() != 32) return false;
  for (char c : v)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'Z')) return false;
  return true;
}

bool IsPublisherCode(const std::string& v) {
  // 15 characters are the two of "p-" and the 13 checked below.
  if (v.size() != 15 || v.rfind("p-", 0) != 0) return false;
  for (size_t i = 2; i < v.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(v[i]))) return false;
  return true;
}

}  // namespace

Settings Settings::Defaults() {
  Settings s;
  // The sandbox network accepts any key of the right form; these are placeholders of that form.
  s.adSdkKey = std::string(86, 'x');
  // Every seventh character becomes a digit: index 7 gives '7', index 14 gives '4'. The length
  // stays 86, so the form still holds.
  for (size_t i = 0; i < s.adSdkKey.size(); i += 7) s.adSdkKey[i] = '0' + static_cast<char>(i % 10);
  s.consentPublisherCode = "p-sandbox000000";
  s.cmpId = 300;
  s.cmpVersion = 1;
  s.attributionApiKey = "SANDBOXATTRIBUTIONKEY00000000000";
  return s;
}

Settings Settings::Load(const std::string& path) {
  Settings s = Defaults();
  // Turns off advertising only; callers that also lose the attribution key clear that flag
  // themselves.
  auto problem = [&](const std::string& line) {
    s.errors.push_back("settings: " + line + "; advertising stays off");
    s.advertisingAllowed = false;
  };
  // A link is followed to a regular file only (the user may keep the file elsewhere).
  storage::FileRead file = storage::ReadSmallFile(storage::FollowLinks(path), kMaxFileBytes);
  // Having no file is normal: the defaults are returned without an error.
  if (file.outcome == storage::ReadOutcome::Missing) return s;
  if (file.outcome != storage::ReadOutcome::Ok) {
    // Whatever it holds is unknown, the attribution key included.
    s.errors.push_back("settings: cannot read " + path + " (" + file.reason +
                       "); advertising and level-progress events stay off");
    s.advertisingAllowed = s.attributionAllowed = false;
    return s;
  }
  nlohmann::json doc;
  try {
    doc = json::ParseObject(std::string(file.bytes.begin(), file.bytes.end()));
  } catch (const json::ReadError& e) {
    problem(path + " cannot be used: " + e.what());
    s.attributionAllowed = false;  // the key in it cannot be known either
    return s;
  }
  // An absent key keeps its default silently. The error names the key and the form wanted, not the
  // value found, so a mistyped key is not logged.
  auto text_ = [&](const char* key, std::string& field, bool (*valid)(const std::string&), const char* form) {
    if (!doc.contains(key)) return;
    const auto& v = doc[key];
    if (v.is_string() && valid(v.get_ref<const std::string&>())) field = v.get<std::string>();
    else problem(std::string("\"") + key + "\" in " + path + " must be " + form);
  };
  auto number = [&](const char* key, int& field, int low, int high) {
    if (!doc.contains(key)) return;
    const auto& v = doc[key];
    // The range is checked as long long before narrowing, so 4294967596 is refused instead of
    // wrapping to 300. A value written 300.0 is not an integer and is refused too.
    if (v.is_number_integer() && v.get<long long>() >= low && v.get<long long>() <= high) field = v.get<int>();
    else problem(std::string("\"") + key + "\" in " + path + " must be a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
  };
  text_("adSdkKey", s.adSdkKey, IsAdSdkKey, "86 letters, digits, '-' or '_'");
  text_("consentPublisherCode", s.consentPublisherCode, IsPublisherCode, "\"p-\" followed by 13 letters or digits");
  number("cmpId", s.cmpId, 2, 4095);
  number("cmpVersion", s.cmpVersion, 1, 4095);
  // Kept apart from text_, whose failure would turn off advertising; a bad key here stops only the
  // level-progress events.
  if (doc.contains("attributionApiKey")) {
    const auto& v = doc["attributionApiKey"];
    if (v.is_string() && IsAttributionKey(v.get_ref<const std::string&>())) {
      s.attributionApiKey = v.get<std::string>();
    } else {
      s.errors.push_back("settings: \"attributionApiKey\" in " + path +
                         " must be 32 upper-case letters or digits; level-progress events stay off");
      s.attributionAllowed = false;
    }
  }
  return s;
}

const Settings& Settings::Current() {
  std::string path = storage::PersistentDataPath() + "/settings.json";
  auto& c = cached();
  // Edits to the file go unseen until the path changes or the cache is reset. A reload replaces
  // the cached object, so references returned earlier must not be kept across it.
  if (!c || c->path != path) {
    c = std::make_unique<Cached>(Cached{path, Load(path)});
    for (const std::string& line : c->settings.errors) log::Error(line);
  }
  return c->settings;
}

}  // namespace bv
