#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The platform log. Game code writes its fixed texts here at information or error level.
// Safe to call from any thread: every sink is called under one lock, one line at a time.
namespace bv::log {

enum class Level { Info, Error };

void Info(std::string_view text);
void Error(std::string_view text);
// What concerns this machine rather than the game (it has no sound device): information for the
// terminal and the log file only, not for the sinks, so that a trace reads the same on any machine.
void MachineInfo(std::string_view text);

// Standard error and the log file get each line with its control characters escaped
// (log::OneLine), so that outside text in it cannot forge a line or reach a terminal as an escape
// code. A sink receives every line as it was written, after it is added (the trace's JSON escapes
// it itself). Sinks are process-wide.
using Sink = std::function<void(Level, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Standard error is on by default; the desktop game and the command line may turn it off
// (for example when standard error carries a trace).
void SetStderrEnabled(bool enabled);
// Appends every line to a file (e.g. brimvale.log in the data directory). An empty path closes it.
// Returns false, with the reason in `error`, when the file cannot be opened. A line that would
// take the file past `maxBytes` first moves it to `path`.1 (replacing the older copy), so the log
// never takes more than twice that on disk, however long the game runs.
constexpr std::size_t kLogFileMaxBytes = 4 * 1024 * 1024;
bool SetLogFile(const std::string& path, std::string* error = nullptr, std::size_t maxBytes = kLogFileMaxBytes);

const char* LevelName(Level level);

}  // namespace bv::log
