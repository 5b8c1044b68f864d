#include "TraceWriter.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/log/TraceEvents.h"
#include "platform/engine/FramePump.h"
#include "platform/window/Activity.h"

#include <cmath>

namespace bv::app {
namespace {

// Positions and times are rounded so that traces compare across builds.
// Dividing by the power of ten (rather than multiplying by its inverse) gives the shortest decimal.
double Round(double v) { return std::round(v * 1e4) / 1e4; }

}  // namespace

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
  nlohmann::ordered_json line;
  line["frame"] = world_.time().frameCount;
  line["t"] = Round(world_.time().unscaledTime);
  for (auto& [key, value] : event.items()) line[key] = value;
  std::lock_guard lock(mutex_);
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void TraceWriter::OnActiveChanged(const SceneObject& object, bool active) {
  Write({{"active", object.name()}, {"value", active}});
}

void TraceWriter::OnTimeScaleChanged(float scale) { Write({{"timeScale", scale}}); }

void TraceWriter::OnPlaced(const SceneObject& copy) {
  Vec3 p = copy.position();
  Write({{"spawn", copy.name()}, {"tag", copy.tag()}, {"x", Round(p.x)}, {"y", Round(p.y)}});
}

void TraceWriter::OnSceneLoaded() { Write({{"scene", "loaded"}}); }

void TraceWriter::OnSoundPlayed(const SceneObject& object, bool muted) {
  Write({{"sound", object.name()}, {"muted", muted}});
}

void TraceWriter::OnLabelText(const SceneObject& object, const std::string& text) {
  Write({{"label", object.name()}, {"text", text}});
}

}  // namespace bv::app
