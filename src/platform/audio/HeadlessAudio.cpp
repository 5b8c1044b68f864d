/*
 * Appends each play to a list, copying name, clip and mute state, so entries stay readable after
 * the source is freed or changed.
 */
#include "platform/audio/HeadlessAudio.h"

#include "platform/audio/SoundSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"

namespace bv {

void HeadlessAudio::Play(const SoundSource& source) {
  played.push_back({source.object().name(), source.clip, source.mute()});
}

HeadlessAudio& HeadlessAudio::Shared() {
  static HeadlessAudio recorder;
  return recorder;
}

// A fresh process has heard nothing yet.
static StaticReset resetRecorder([] { HeadlessAudio::Shared().played.clear(); });

}  // namespace bv
