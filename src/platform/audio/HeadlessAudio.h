#pragma once

#include "platform/audio/AudioBackend.h"

#include <string>
#include <vector>

namespace bv {

// Records what played and whether it was muted. Plays nothing.
class HeadlessAudio : public AudioBackend {
 public:
  struct Played {
    std::string object;  // the source's object name
    std::string clip;
    bool muted;
  };

  void Play(const SoundSource& source) override;
  void Stop(const SoundSource&) override {}
  void SetMute(const SoundSource&, bool) override {}
  void Forget(const SoundSource&) override {}

  // The process-wide recorder that AudioBackend::Current() falls back to.
  static HeadlessAudio& Shared();

  std::vector<Played> played;
};

}  // namespace bv
