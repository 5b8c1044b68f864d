#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace bv {

// One playable sound. Playing starts it from the beginning. A muted source still plays, silently,
// and becomes audible if unmuted while it plays.
class SoundSource : public Component {
 public:
  explicit SoundSource(std::string clip = "", bool loop = false, float volume = 1)
      : clip(std::move(clip)), loop(loop), volume(volume) {}

  std::string clip;  // the clip's name in the audio backend's bank
  bool loop;
  float volume;

  void Play();
  void Stop();
  bool mute() const { return mute_; }
  void SetMute(bool mute);

 protected:
  void OnFreed() override;

 private:
  bool mute_ = false;
};

}  // namespace bv
