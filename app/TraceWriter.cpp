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
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bv::app {
namespace {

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

// Positions and times are rounded to 1/10,000 so that traces compare across builds. Dividing by the
// power of ten (rather than multiplying by its inverse) gives the double nearest to that decimal,
// and for one of moderate size the library's shortest digits are that decimal itself, so it is
// written out from the whole number of ten-thousandths. The library's digit search works in a
// range a hair (under a percent) narrower than what rounds to the double: a decimal that lies
// near that range's edge goes through the library itself.
void AppendRounded(std::string& out, double v) {
  const double units = std::round(v * 1e4);
  const double rounded = units / 1e4;
  if (!(std::fabs(rounded) < 1e9)) return AppendNumber(out, rounded);  // not finite, or exponent form
  if (units != 0) {
    // The distance to the next double towards zero: the narrower side of what rounds to this one.
    const double size = std::fabs(rounded);
    const double gap = size - std::nextafter(size, 0.0);
    // The decimal's distance from the double, times 10,000, exactly: both are multiples of its last bit.
    const double off = std::fma(rounded, 1e4, -units);
    if (std::fabs(off) >= 0.45e4 * gap) return AppendNumber(out, rounded);
  }
  // Written into a buffer and appended once, rather than piece by piece.
  char text[32];
  char* at = text;
  if (std::signbit(units)) *at++ = '-';
  const auto whole = static_cast<unsigned long>(std::fabs(units));
  at = std::to_chars(at, text + sizeof text, whole / 10000).ptr;
  *at++ = '.';
  unsigned fraction = static_cast<unsigned>(whole % 10000);
  int width = 4;
  for (; width > 1 && fraction % 10 == 0; fraction /= 10) --width;
  for (int i = width - 1; i >= 0; --i, fraction /= 10) at[i] = static_cast<char>('0' + fraction % 10);
  out.append(text, static_cast<size_t>(at + width - text));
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

std::string& TraceWriter::BeginLine() {
  const auto& time = world_.time();
  // Most lines of a frame share its start: it is written once.
  if (time.frameCount != headFrame_ || time.unscaledTime != headTime_ || head_.empty()) {
    headFrame_ = time.frameCount;
    headTime_ = time.unscaledTime;
    head_.assign("{\"frame\":");
    AppendNumber(head_, headFrame_);
    head_ += ",\"t\":";
    AppendRounded(head_, headTime_);
  }
  line_.assign(head_);
  return line_;
}

void TraceWriter::EndLine() {
  line_ += "}\n";
  std::lock_guard lock(mutex_);
  errno = 0;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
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
  std::string& line = BeginLine();
  for (auto& [key, value] : event.items()) {
    line += ',';
    AppendString(line, key);
    line += ':';
    line += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  EndLine();
}

void TraceWriter::OnActiveChanged(const SceneObject& object, bool active) {
  std::string& line = BeginLine();
  line += ",\"active\":";
  AppendString(line, object.name());
  line += active ? ",\"value\":true" : ",\"value\":false";
  EndLine();
}

void TraceWriter::OnTimeScaleChanged(float scale) {
  std::string& line = BeginLine();
  line += ",\"timeScale\":";
  AppendNumber(line, static_cast<double>(scale));
  EndLine();
}

void TraceWriter::OnPlaced(const SceneObject& copy) {
  const Vec3 p = copy.position();
  std::string& line = BeginLine();
  line += ",\"spawn\":";
  AppendString(line, copy.name());
  line += ",\"tag\":";
  AppendString(line, copy.tag());
  line += ",\"x\":";
  AppendRounded(line, p.x);
  line += ",\"y\":";
  AppendRounded(line, p.y);
  EndLine();
}

void TraceWriter::OnSceneLoaded() {
  std::string& line = BeginLine();
  line += ",\"scene\":\"loaded\"";
  EndLine();
}

void TraceWriter::OnSoundPlayed(const SceneObject& object, bool muted) {
  std::string& line = BeginLine();
  line += ",\"sound\":";
  AppendString(line, object.name());
  line += muted ? ",\"muted\":true" : ",\"muted\":false";
  EndLine();
}

void TraceWriter::OnLabelText(const SceneObject& object, const std::string& text) {
  std::string& line = BeginLine();
  line += ",\"label\":";
  AppendString(line, object.name());
  line += ",\"text\":";
  AppendString(line, text);
  EndLine();
}

}  // namespace bv::app
