#include "platform/storage/Preferences.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"

#include <nlohmann/json.hpp>

#include <map>

namespace bv::storage {
namespace {

constexpr const char* kFileName = "prefs.json";
// Preferences are a handful of short strings; a file far larger than that is not ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

struct Store {
  std::string path;  // the file the values came from; a new data directory means a new store
  std::map<std::string, std::string> values;
  bool unreadableInPlace = false;  // an unreadable file could not be moved aside: never write over it
};

Store& store() {
  static Store s;
  return s;
}

StaticReset resetStatics([] { store() = Store{}; });

// Reads prefs.json: a JSON object whose values are all strings. A missing file is an empty store.
// False with the reason otherwise.
bool ReadFile(const std::string& path, std::map<std::string, std::string>& out, std::string* reason) {
  FileRead file = ReadSmallFile(path, kMaxFileSize);
  if (file.outcome == ReadOutcome::Missing) return true;
  if (file.outcome != ReadOutcome::Ok) {
    *reason = file.reason;
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *reason = "it is not a JSON object";
    return false;
  }
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      *reason = "the value of \"" + key + "\" is not a string";
      return false;
    }
    out[key] = value.get<std::string>();
  }
  return true;
}

Store& Loaded() {
  Store& s = store();
  std::string path = PersistentDataPath() + "/" + kFileName;
  if (s.path == path) return s;
  s = Store{path, {}};
  std::string reason;
  std::map<std::string, std::string> values;
  if (ReadFile(path, values, &reason)) {
    s.values = std::move(values);
    return s;
  }
  std::string error;
  if (auto aside = SetAside(path, &error))
    log::Error("Preferences : " + path + " cannot be used: " + reason + "; moved it to " + *aside +
               " and started with empty preferences");
  else {
    s.unreadableInPlace = true;
    log::Error("Preferences : " + path + " cannot be used: " + reason + "; " + error +
               "; starting with empty preferences, which are not saved over it");
  }
  return s;
}

}  // namespace

std::optional<std::string> Preferences::GetString(const std::string& key) {
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Loaded().values[key] = value;
  trace::Emit({{"prefs", key}, {"value", value}});
}

void Preferences::DeleteKey(const std::string& key) {
  Loaded().values.erase(key);
  trace::Emit({{"prefs", key}, {"value", nullptr}});
}

bool Preferences::Save() {
  Store& s = Loaded();
  if (s.unreadableInPlace) {
    log::Error("Preferences : not saving over the unreadable " + s.path + "; move it away to keep preferences");
    return false;
  }
  nlohmann::json doc(s.values);
  std::string text = doc.dump(2) + "\n";
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::string error;
  if (ReplaceFile(s.path, bytes, false, &error)) return true;
  log::Error("Preferences : could not save " + s.path + " (" + error + "); the previous file is kept");
  return false;
}

}  // namespace bv::storage
