#include "TraceWriter.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/engine/FramePump.h"
#include "platform/window/Activity.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace bv::app {
namespace {

// Positions and times are rounded so that traces compare across builds.
// Dividing by the power of ten (rather than multiplying by its inverse) gives the shortest decimal.
double Round(double v) { return std::round(v * 1e4) / 1e4; }

// The frequent lines (spawns, sounds, flags, labels) are written straight into text, in the very
// bytes the JSON library's compact dump gives (its own shortest-digits number format included):
// building a JSON object for each cost more than a frame of the rain they report.
void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char digits[64];
  out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, v));
}

void AppendNumber(std::string& out, long v) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void AppendString(std::string& out, std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {  // escapes, non-ASCII: as the library writes them
      out += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

std::string TraceWriter::BeginLine() const {
  std::string line = "{\"frame\":";
  AppendNumber(line, world_.time().frameCount);
  line += ",\"t\":";
  AppendNumber(line, Round(world_.time().unscaledTime));
  return line;
}

void TraceWriter::EndLine(std::string& line) {
  line += "}\n";
  std::lock_guard lock(mutex_);
  errno = 0;
  out_ << line;
  NoteRefusal();
}

void TraceWriter::NoteRefusal() {
  if (!out_ && writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "the output stream failed";
}

bool TraceWriter::Flush(std::string* error) {
  std::lock_guard lock(mutex_);
  errno = 0;
  out_.flush();
  NoteRefusal();
  if (error) *error = writeError_;
  return writeError_.empty();
}

TraceWriter::TraceWriter(World& world, std::ostream& out) : world_(world), out_(out) {
  world_.AddObserver(this);
  logSink_ = log::AddSink([this](log::Level level, std::string_view text) {
    nlohmann::ordered_json event{{"log", log::LevelName(level)}, {"text", std::string(text)}};
    if (std::this_thread::get_id() == mainThread_) return Write(std::move(event));
    std::lock_guard lock(mutex_);
    offThread_.push_back(std::move(event));
  });
  eventSink_ = trace::AddSink([this](const nlohmann::ordered_json& event) { Write(event); });
  // The window's flag changes on its UI thread; the change is kept and written at the next frame's
  // pump step, so a trace lists it at the same place in every run of the same script.
  Window::SetSecureListener([this](bool secure) {
    std::lock_guard lock(mutex_);
    secureChanges_.push_back(secure);
  });
  pump_ = FramePump::Add([this](double) { FlushOffThreadEvents(); });
}

void TraceWriter::FlushOffThreadEvents() {
  Activity::Current().WaitForUiThread();
  std::vector<bool> changes;
  std::vector<nlohmann::ordered_json> lines;
  {
    std::lock_guard lock(mutex_);
    changes.swap(secureChanges_);
    lines.swap(offThread_);
  }
  for (bool secure : changes) Write({{"secure", secure}});
  for (auto& line : lines) Write(std::move(line));
}

TraceWriter::~TraceWriter() {
  // Window changes still queued on the UI thread belong to this trace.
  FramePump::Remove(pump_);
  FlushOffThreadEvents();
  Window::SetSecureListener({});
  trace::RemoveSink(eventSink_);
  log::RemoveSink(logSink_);
  world_.RemoveObserver(this);
}

void TraceWriter::Write(nlohmann::ordered_json event) {
  std::string line = BeginLine();
  for (auto& [key, value] : event.items()) {
    line += ',';
    AppendString(line, key);
    line += ':';
    line += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  EndLine(line);
}

void TraceWriter::OnActiveChanged(const SceneObject& object, bool active) {
  std::string line = BeginLine();
  line += ",\"active\":";
  AppendString(line, object.name());
  line += active ? ",\"value\":true" : ",\"value\":false";
  EndLine(line);
}

void TraceWriter::OnTimeScaleChanged(float scale) {
  std::string line = BeginLine();
  line += ",\"timeScale\":";
  AppendNumber(line, static_cast<double>(scale));
  EndLine(line);
}

void TraceWriter::OnPlaced(const SceneObject& copy) {
  const Vec3 p = copy.position();
  std::string line = BeginLine();
  line += ",\"spawn\":";
  AppendString(line, copy.name());
  line += ",\"tag\":";
  AppendString(line, copy.tag());
  line += ",\"x\":";
  AppendNumber(line, Round(p.x));
  line += ",\"y\":";
  AppendNumber(line, Round(p.y));
  EndLine(line);
}

void TraceWriter::OnSceneLoaded() {
  std::string line = BeginLine();
  line += ",\"scene\":\"loaded\"";
  EndLine(line);
}

void TraceWriter::OnSoundPlayed(const SceneObject& object, bool muted) {
  std::string line = BeginLine();
  line += ",\"sound\":";
  AppendString(line, object.name());
  line += muted ? ",\"muted\":true" : ",\"muted\":false";
  EndLine(line);
}

void TraceWriter::OnLabelText(const SceneObject& object, const std::string& text) {
  std::string line = BeginLine();
  line += ",\"label\":";
  AppendString(line, object.name());
  line += ",\"text\":";
  AppendString(line, text);
  EndLine(line);
}

}  // namespace bv::app
