#pragma once

#include "platform/engine/WorldObserver.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <ostream>

namespace bv {
class World;
}

namespace bv::app {

// Writes what happens in a World as JSON lines, each with "frame" and "t" (real seconds since
// start): log lines, sounds, active-flag changes, time-scale changes, label texts, placed copies
// and scene loads; the platform services' events (HTTP requests, ad, consent and attribution SDK
// calls and notifications, preference writes); and changes of the window's secure flag. Log lines
// and the secure flag may come from other threads: those are kept and written on the main thread
// at the next frame's pump step, which alone reads the world's clock.
class TraceWriter : public WorldObserver {
 public:
  TraceWriter(World& world, std::ostream& out);
  ~TraceWriter() override;

  // Main thread only, as are the observer calls below.
  void Write(nlohmann::ordered_json event);
  // Hands the lines so far on to the stream. False, with the reason in `error`, from the first
  // line the stream refused (a full disk) on; the lines after it are dropped.
  bool Flush(std::string* error);
  // Waits for the window's UI thread and writes the secure-flag changes it has made, and the log
  // lines other threads wrote, since the last call (each frame's pump step, and before a run's
  // last line).
  void FlushOffThreadEvents();

  void OnActiveChanged(const SceneObject& object, bool active) override;
  void OnTimeScaleChanged(float scale) override;
  void OnPlaced(const SceneObject& copy) override;
  void OnSceneLoaded() override;
  void OnSoundPlayed(const SceneObject& object, bool muted) override;
  void OnLabelText(const SceneObject& object, const std::string& text) override;

 private:
  // A line's start, `{"frame":…,"t":…`, in line_, and its end: the closing brace, written out.
  std::string& BeginLine();
  void EndLine();
  // Keeps the reason of the stream's first refusal, from errno. Called under mutex_.
  void NoteRefusal();

  World& world_;
  std::ostream& out_;
  std::mutex mutex_;
  int logSink_;
  int eventSink_;
  int pump_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::vector<bool> secureChanges_;                  // under mutex_
  std::vector<nlohmann::ordered_json> offThread_;  // log lines of other threads, under mutex_
  std::string writeError_;                         // under mutex_
  // Main thread only: the line being written (its room kept for the next) and the start that the
  // lines of one frame share, `{"frame":…,"t":…`, with the clock it was written for.
  std::string line_;
  std::string head_;
  long headFrame_ = 0;
  double headTime_ = 0;
};

}  // namespace bv::app
