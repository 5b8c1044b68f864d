#include "platform/storage/Preferences.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/PendingWrites.h"

#include <nlohmann/json.hpp>

#include <map>

namespace bv::storage {
namespace {

constexpr const char* kFileName = "prefs.json";

struct Store {
  std::string path;  // the name the values came from; a new data directory means a new store
  std::string file;  // what is read and replaced: the target when the name is a link, as for the save file
  std::map<std::string, std::string> values;
  // Why the file must not be written over (it could not be read, and could not be moved aside or
  // may read well later); empty when saves may go ahead.
  std::string keep;
  bool refusalLogged = false;
};

Store& store() {
  static Store s;
  return s;
}

StaticReset resetStatics([] { store() = Store{}; });

// Reads prefs.json: a JSON object whose values are all strings. Missing: an empty store.
// NotUsable (the content is bad) and Failed (it could not be read now) come with the reason.
ReadOutcome ReadFile(const std::string& path, std::map<std::string, std::string>& out, std::string* reason) {
  FileRead file = ReadSmallFile(path, Preferences::kMaxFileBytes);
  if (file.outcome != ReadOutcome::Ok) {
    *reason = file.reason;
    return file.outcome;
  }
  nlohmann::json doc = nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *reason = "it is not a JSON object";
    return ReadOutcome::NotUsable;
  }
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      *reason = "the value of \"" + key + "\" is not a string";
      return ReadOutcome::NotUsable;
    }
    out[key] = value.get<std::string>();
  }
  return ReadOutcome::Ok;
}

Store& Loaded() {
  Store& s = store();
  std::string path = PersistentDataPath() + "/" + kFileName;
  if (s.path == path) return s;
  s = Store{path, FollowLinks(path), {}, {}, false};
  std::string reason;
  std::map<std::string, std::string> values;
  switch (ReadFile(s.file, values, &reason)) {
    case ReadOutcome::Ok:
      s.values = std::move(values);
      return s;
    case ReadOutcome::Missing:
      return s;
    case ReadOutcome::Failed:  // as for the save file: what it holds may read well next time
      s.keep = "it could not be read at the start";
      log::Error("Preferences : cannot read " + s.file + " now (" + reason +
                 "); it is left as it is and not saved over in this run, which starts with empty preferences");
      return s;
    case ReadOutcome::NotUsable:
      break;
  }
  std::string error;
  if (auto aside = SetAside(s.file, &error)) {
    log::Error("Preferences : " + s.file + " cannot be used: " + reason + "; moved it to " + *aside +
               " and started with empty preferences");
  } else {
    s.keep = "it cannot be used and is still in place; move it away to keep preferences";
    log::Error("Preferences : " + s.file + " cannot be used: " + reason + "; " + error +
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
  if (!s.keep.empty()) {
    if (!s.refusalLogged) log::Error("Preferences : not saving over " + s.file + ": " + s.keep);
    s.refusalLogged = true;
    return false;
  }
  nlohmann::json doc(s.values);
  std::string text = doc.dump(2) + "\n";
  std::string error;
  if (ReplaceSoon(s.file, {text.begin(), text.end()}, false, "Preferences", &error) != WriteOutcome::Failed) return true;
  log::Error("Preferences : could not save " + s.file + " (" + error + "); the previous file is kept");
  return false;
}

}  // namespace bv::storage
