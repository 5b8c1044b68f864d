#include "platform/sdk/AttributionSdk.h"

#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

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

// Appends one line and waits until it is on the disk.
bool AppendDurably(const std::string& path, const std::string& line, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  bool ok = true;
  while (written < line.size()) {
    const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) error = std::strerror(errno);
  ::close(fd);
  return ok;
}

}  // namespace

AttributionSdk& AttributionSdk::GetInstance(const std::string& apiKey) {
  auto& slot = instances()[apiKey];
  if (!slot) slot = std::make_unique<AttributionSdk>();
  return *slot;
}

void AttributionSdk::SendEvent(const std::string& name, const std::string& value) {
  const nlohmann::ordered_json line = {{"time", UtcNow()}, {"name", name}, {"value", value}};
  const std::string path = storage::PersistentDataPath() + "/attribution-events.jsonl";
  std::string error;
  if (!AppendDurably(path, line.dump() + "\n", error))
    log::Error("attribution: cannot record the event " + name + " in " + path + ": " + error);
  trace::Emit({{"attribution", "send"}, {"name", name}, {"value", value}});
}

}  // namespace bv::sdk
