#include "platform/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <mutex>

namespace bv::log {
namespace {

struct State {
  std::mutex mutex;
  std::map<int, Sink> sinks;
  int nextId = 1;
  bool stderrEnabled = true;
  std::shared_ptr<spdlog::logger> stderrLogger;
  std::shared_ptr<spdlog::logger> fileLogger;
};

State& state() {
  static State s;
  return s;
}

std::shared_ptr<spdlog::logger> MakeStderrLogger() {
  auto sink = std::make_shared<spdlog::sinks::stderr_sink_st>();
  auto logger = std::make_shared<spdlog::logger>("brimvale", sink);
  logger->set_pattern("[%l] %v");
  logger->set_level(spdlog::level::info);
  return logger;
}

void Write(Level level, std::string_view text) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto spdLevel = level == Level::Info ? spdlog::level::info : spdlog::level::err;
  if (s.stderrEnabled) {
    if (!s.stderrLogger) s.stderrLogger = MakeStderrLogger();
    s.stderrLogger->log(spdLevel, "{}", text);
  }
  if (s.fileLogger) {
    s.fileLogger->log(spdLevel, "{}", text);
    s.fileLogger->flush();
  }
  for (auto& [id, sink] : s.sinks) sink(level, text);
}

}  // namespace

void Info(std::string_view text) { Write(Level::Info, text); }
void Error(std::string_view text) { Write(Level::Error, text); }

int AddSink(Sink sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void SetStderrEnabled(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

bool SetLogFile(const std::string& path, std::string* error) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fileLogger.reset();
  if (path.empty()) return true;
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path);
    s.fileLogger = std::make_shared<spdlog::logger>("brimvale-file", sink);
    s.fileLogger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    if (error) *error = e.what();
    return false;
  }
}

const char* LevelName(Level level) { return level == Level::Info ? "info" : "error"; }

}  // namespace bv::log
