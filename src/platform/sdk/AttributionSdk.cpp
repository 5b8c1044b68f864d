/*
 * Keeps one instance per API key and records each event twice, first as a JSON line in a file,
 * then in the trace. Sending reads nothing from the instance, so events sent under different keys
 * land in the same file with no mark of which key they came from.
 */
#include "platform/sdk/AttributionSdk.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DurableFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace bv::sdk {
namespace {

std::map<std::string, std::unique_ptr<AttributionSdk>>& instances() {
  static std::map<std::string, std::unique_ptr<AttributionSdk>> all;
  return all;
}

// A fresh process has no instances.
StaticReset resetInstances([] { instances().clear(); });

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

AttributionSdk& AttributionSdk::GetInstance(const std::string& apiKey) {
  auto& slot = instances()[apiKey];
  // A key seen for the first time gets a null slot from the map, which is filled here; later calls
  // find the same object.
  if (!slot) slot = std::make_unique<AttributionSdk>();
  return *slot;
}

void AttributionSdk::SendEvent(const std::string& name, const std::string& value) {
  // The ordered type keeps time, name and value in this order in the written line.
  const nlohmann::ordered_json line = {{"time", UtcNow()}, {"name", name}, {"value", value}};
  const std::string path = storage::PersistentDataPath() + "/attribution-events.jsonl";
  std::string error;
  // A failed append is only logged, and the trace event still goes out.
  if (!storage::AppendToFile(path, line.dump() + "\n", &error))
    log::Error("attribution: cannot record the event " + name + " in " + path + ": " + error);
  trace::Emit({{"attribution", "send"}, {"name", name}, {"value", value}});
}

}  // namespace bv::sdk
