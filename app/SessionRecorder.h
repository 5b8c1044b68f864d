#pragma once

#include "persist/SaveData.h"
#include "platform/engine/WorldObserver.h"
#include "platform/math/Vec.h"

#include <cstdint>
#include <ostream>

namespace bv {
class World;
}

namespace bv::app {

// Writes a session as a script of `brimvale sim`'s language that replays it exactly: first the
// seed, the save record and the sandbox SDKs' options it started from (and `offline` when the
// device had no network), then, frame by frame, the finger as the game saw it (the steering
// keys move it too), the UI keys, every focus change, and what the sandbox SDKs were told between
// frames: an answer in the consent dialog, an ad closed or watched to its end. Runs of frames of
// the regular length fold into `frames N`; a frame of another length (the window fell behind) is
// written as `frame S`. Numbers are written so that they read back bit for bit. What is recorded
// reaches the file within a second, so a session that ends in a crash is still there to replay.
class SessionRecorder : public WorldObserver {
 public:
  SessionRecorder(World& world, std::ostream& out, std::uint64_t seed, const SaveData& start, float frameSeconds);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  void OnFrameBegin() override;
  void OnFocusChanged(bool focused) override;

 private:
  void FlushFrames();
  void Touch(const char* what, bool withPosition);
  // A command that takes effect before the coming frame.
  void Command(const char* line);

  World& world_;
  std::ostream& out_;
  const float frameSeconds_;
  long pendingFrames_ = 0;
  Vec2 position_;  // the finger as the last recorded frame saw it
};

}  // namespace bv::app
