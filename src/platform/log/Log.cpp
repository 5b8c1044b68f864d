#include "platform/log/Log.h"

#include "platform/log/Quoted.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <filesystem>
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
  std::string filePath;
  std::size_t fileBytes = 0;  // what the file holds, as far as we wrote it
  std::size_t fileMaxBytes = 0;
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

std::shared_ptr<spdlog::logger> OpenFileLogger(const std::string& path, bool truncate) {
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, truncate);
  auto logger = std::make_shared<spdlog::logger>("brimvale-file", sink);
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  return logger;
}

// Moves the full file to its one older copy and starts an empty one. Called under the lock.
void RotateLogFile(State& s) {
  s.fileLogger.reset();
  std::error_code ec;
  std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
  s.fileBytes = 0;
  try {
    s.fileLogger = OpenFileLogger(s.filePath, true);
  } catch (const spdlog::spdlog_ex&) {
    // The disk refused a new file: the log goes on without one rather than grow the old one.
  }
}

void Write(Level level, std::string_view text, bool toSinks = true) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto spdLevel = level == Level::Info ? spdlog::level::info : spdlog::level::err;
  // A line may carry outside text (a document's body, a server's error): the terminal and the
  // file get it one record a line and without control characters, whoever wrote the line.
  const std::string line = s.stderrEnabled || s.fileLogger ? OneLine(text) : std::string();
  if (s.stderrEnabled) {
    if (!s.stderrLogger) s.stderrLogger = MakeStderrLogger();
    s.stderrLogger->log(spdLevel, "{}", line);
  }
  if (s.fileLogger) {
    // The file's line: the time stamp, the level and the text, and the newline.
    const std::size_t lineBytes = 23 + 4 + std::strlen(LevelName(level)) + line.size() + 1;
    if (s.fileBytes > 0 && s.fileBytes + lineBytes > s.fileMaxBytes) RotateLogFile(s);
    if (s.fileLogger) {
      s.fileLogger->log(spdLevel, "{}", line);
      s.fileLogger->flush();
      s.fileBytes += lineBytes;
    }
  }
  if (toSinks)
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

}  // namespace

void Info(std::string_view text) { Write(Level::Info, text); }
void Error(std::string_view text) { Write(Level::Error, text); }
void MachineInfo(std::string_view text) { Write(Level::Info, text, false); }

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

bool SetLogFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fileLogger.reset();
  if (path.empty()) return true;
  try {
    s.fileLogger = OpenFileLogger(path, false);
    s.filePath = path;
    s.fileMaxBytes = maxBytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : static_cast<std::size_t>(size);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    if (error) *error = e.what();
    return false;
  }
}

const char* LevelName(Level level) { return level == Level::Info ? "info" : "error"; }

}  // namespace bv::log
